// The driver of a benchmark measured at several sizes of the synthetic entity: each
// size's databases are written by one child process ("--gerar N DIR") and measured
// by another ("--medir N DIR"), so that each peak memory is the measurement's own.
//
//   PROGRAM [SIZES [KEEP]]
//       SIZES: bond counts, comma-separated. KEEP: a folder where each size's
//       databases stay (KEEP/N); a later run with the same KEEP measures them
//       again without writing them anew. Without it they go with the run.

#pragma once

#include "BenchEntidade.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace benchentidade {

inline int rodarTamanhos(int argc, char** argv, const char* padrao, const char* programa)
{
    const QList<int> sizes = tamanhos(argc, argv, padrao, programa);
    if (sizes.isEmpty())
        return 2;
    const QString guardar = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    for (int n : sizes) {
        QTemporaryDir temporaria;
        QString pasta = temporaria.path();
        if (!guardar.isEmpty()) {
            pasta = QDir(guardar).filePath(QString::number(n));
            QDir().mkpath(pasta);
        } else if (!temporaria.isValid()) {
            return 1;
        }
        // A size whose writing ended is marked; an unmarked folder is written anew.
        const QString marca = QDir(pasta).filePath(QStringLiteral("gerado"));
        QStringList etapas = {QStringLiteral("--medir")};
        if (!QFile::exists(marca)) {
            for (const char* f : {"folha.fdb", "auditoria.fdb"})
                QFile::remove(QDir(pasta).filePath(QString::fromLatin1(f)));
            etapas.prepend(QStringLiteral("--gerar"));
        }
        for (const QString& etapa : etapas) {
            if (filho({etapa, QString::number(n), pasta}) != 0) {
                std::fprintf(stderr, "%s %d failed\n", qPrintable(etapa), n);
                return 1;
            }
            if (etapa == u"--gerar")
                gravar(pasta, "gerado", "1");
        }
    }
    return 0;
}

} // namespace benchentidade
