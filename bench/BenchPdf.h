#pragma once
// A benchmark's PDF: the entity its page frame shows, the document written (a failure said on
// stderr) and, after the run, ZZ_BENCH_PDF=FOLDER keeps it there (to compare the texts of two
// versions), else it is removed.

#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Painter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>

namespace benchentidade {

// The entity of the page frame, read as the report filters read it.
inline report::EntityInfo entidadeDoRelatorio(db::Transaction& run)
{
    FuncaoGeral::SqlEnv env;
    return data::entidadeRelatorio(FuncaoGeral::DbCtx{run, env}, false);
}

// `doc` written to the PDF `pdf`; false, said on stderr, when it was not.
inline bool escreverPdf(const report::Document& doc, const QString& pdf)
{
    QString erro;
    if (!report::writePdf(doc, pdf, &erro)) {
        std::fprintf(stderr, "PDF not written: %s\n", qPrintable(erro));
        return false;
    }
    return true;
}

inline void guardarPdf(const QString& pdf)
{
    const QString pasta = qEnvironmentVariable("ZZ_BENCH_PDF");
    if (pasta.isEmpty()) {
        QFile::remove(pdf);
        return;
    }
    const QString destino = QDir(pasta).filePath(QFileInfo(pdf).fileName());
    QFile::remove(destino);
    QFile::rename(pdf, destino);
}

} // namespace benchentidade
