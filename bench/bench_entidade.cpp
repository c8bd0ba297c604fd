// Writing the synthetic entity: the time the generator takes for N bonds and
// its rate in rows per second, against the raw prepared insert of as many
// pay rows into FOLHA of the same database, measured in the same run.
//
//   bench_entidade [N [DIR]]
//       N bonds (default 50000); DIR holds folha.fdb and auditoria.fdb to copy
//       (default: created from schema/)

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    entidade::Parametros p;
    if (argc > 1)
        p.vinculos = std::atoi(argv[1]);
    QTemporaryDir dir;
    if (!benchentidade::prepareDatabases(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString(), dir.path())) {
        std::fprintf(stderr, "could not prepare the databases\n");
        return 1;
    }
    db::ConnectParams cp;
    cp.database = dir.filePath(QStringLiteral("folha.fdb"));
    db::Attachment att = db::Attachment::attach(cp);
    db::Transaction tx(att);

    auto t0 = benchentidade::Clock::now();
    const entidade::Resumo r = entidade::gerar(tx, p);
    tx.commitRetaining();
    const double gerar = benchentidade::secondsSince(t0);
    const long linhas = long(r.pessoas) + r.vinculos + r.dependentes + r.concessoes + r.emprestimos + r.afastamentos
                        + r.linhasFolha;

    // The raw rate: as many pay rows of another month by one prepared insert.
    const benchentidade::Ev ev{1, "SB", true, "M", ""};
    db::Query ins(tx, QString::fromLatin1(benchentidade::kInsert));
    t0 = benchentidade::Clock::now();
    for (long i = 0; i < linhas; ++i)
        benchentidade::inserirLinhas(ins, std::span(&ev, 1), int(i % r.vinculos) + 1,
                                     entidade::Perfil::matricula(int(i % r.vinculos) + 1), "2023", "01");
    tx.commitRetaining();
    const double bruto = benchentidade::secondsSince(t0);

    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("entity: %d bonds, %d persons, %d dependants, %d grants, %d loans, %d leaves, %d pay rows\n",
                r.vinculos, r.pessoas, r.dependentes, r.concessoes, r.emprestimos, r.afastamentos, r.linhasFolha);
    std::printf("generator: %ld rows in %.2f s (%.0f rows/s, %.0f bonds/s)\n", linhas, gerar, linhas / gerar,
                r.vinculos / gerar);
    std::printf("raw FOLHA insert: %ld rows in %.2f s (%.0f rows/s)\n", linhas, bruto, linhas / bruto);
    std::printf("ratio generator/raw: %.2f\n", gerar / bruto);
    std::printf("peak memory: %ld MiB\n", ru.ru_maxrss / 1024);
    return 0;
}
