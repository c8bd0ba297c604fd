// Writes a remittance-like run (a history row and the file PAGBB.REM) through
// data::gravarComHistorico and kills itself (SIGKILL) at the named point, so a test can look at
// what a crash at that moment leaves:
//   arquivos_gerados_child MAIN FOLDER POINT
// POINT: "antes" (in the confirmation, before the commit), "entre" (after the commit, at the
// rename), "nenhum" (the run ends). Exits 0 when the run ends.
#include "data/ArquivosGerados.h"
#include "data/FuncaoGeralHistorico.h"

#include <QDate>
#include <QDir>
#include <QTime>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "uso: %s PRINCIPAL PASTA PONTO\n", argv[0]);
        return 2;
    }
    const char* ponto = argv[3];
    try {
        db::ConnectParams p;
        p.database = QString::fromLocal8Bit(argv[1]);
        db::Attachment att = db::Attachment::attach(p);
        db::Transaction tx;
        tx.start(att);
        textfile::Output saida;
        saida.setRename([&](const QString& de, const QString& para, QString* erro) {
            if (std::strcmp(ponto, "entre") == 0)
                std::raise(SIGKILL);
            if (std::rename(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) == 0)
                return true;
            *erro = QStringLiteral("falhou");
            return false;
        });
        textfile::Writer& w = saida.open(QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("PAGBB.REM")),
                                         {.lineLength = 10});
        w.write(QStringLiteral("0REMESSA 1"));
        w.write(QStringLiteral("9TRAILER 1"));
        FuncaoGeral::preencheHistoricoRegistros(tx, QStringLiteral("teste"), QStringLiteral("REMESSA"), QStringLiteral("1"),
                                                QStringLiteral("conta"), QStringLiteral("remessa"), QString(),
                                                QTime(10, 0), QDate(2024, 6, 3), FuncaoGeral::Confirmacao::Nenhuma);
        data::gravarComHistorico(saida, tx, nullptr, [&] {
            if (std::strcmp(ponto, "antes") == 0)
                std::raise(SIGKILL);
            tx.commitRetaining();
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
