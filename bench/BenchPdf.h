#pragma once
// A benchmark's PDF after its run: ZZ_BENCH_PDF=FOLDER keeps it there (to compare the
// texts of two versions), else it is removed.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace benchentidade {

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
