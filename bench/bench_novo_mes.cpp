// Carrying a new normal month forward over the synthetic entity (steps up to
// the open competence; the calculation is not part of it), then the third's
// row of the vacations paid in the month (one bond in twelve has one), against
// the raw prepared insert of as many pay rows into FOLHA of the same database
// (same triggers, one transaction), measured in the same run.
//
//   bench_novo_mes [N [DIR [--sem-auditoria]]]
//       N bonds (default 50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-": created from schema/); --sem-auditoria deactivates LOG_FOLHA first

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"

#include "calculation/NovoMesNormal.h"
#include "calculation/TercoFeriasFolha.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    entidade::Parametros p;
    if (argc > 1)
        p.vinculos = std::atoi(argv[1]);
    const QString origem = argc > 2 && std::strcmp(argv[2], "-") != 0 ? QString::fromLocal8Bit(argv[2]) : QString();
    const bool semAuditoria = argc > 3 && std::strcmp(argv[3], "--sem-auditoria") == 0;
    QTemporaryDir dir;
    if (!benchentidade::prepareDatabases(origem, dir.path())) {
        std::fprintf(stderr, "could not prepare the databases\n");
        return 1;
    }
    db::Attachment att = semAuditoria ? benchentidade::anexarSemAuditoria(dir) : benchentidade::anexar(dir.path());
    db::Transaction tx(att);
    entidade::gerar(tx, p);
    tx.commitRetaining();

    calculation::ParametrosNovoMes np;
    np.ano = QStringLiteral("2024");
    np.mes = QStringLiteral("06");
    np.anoAnt = p.ano;
    np.mesAnt = p.mes;
    np.usuario = QStringLiteral("BENCH");
    np.hoje = QDate(2024, 6, 3);
    // One bond in twelve has its vacation paid in the new month's normal payroll.
    tx.execute(QStringLiteral("INSERT INTO FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, "
                              "GOZOFIM, ANO_REF, MES_REF, TIPOFOLHA) SELECT GEN_ID(GEN_FERIAS_ID, 1), CD_FUNCIONA, "
                              "MATRICULA, '2022-06-01', '2023-05-31', '2024-06-01', '2024-06-30', '2024', '06', 'N' "
                              "FROM VINCULOS_FUNCIONARIO WHERE MOD(CODIGO, 12) = 0"));
    tx.commitRetaining();
    auto t0 = benchentidade::Clock::now();
    calculation::NovoMesNormal novo(tx, np);
    const auto lista = novo.executar();
    const auto calc = novo.vinculosACalcular(lista);
    tx.commitRetaining();
    const double abrir = benchentidade::secondsSince(t0);
    const long linhas = db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = '2024' AND "
                                                      "MES_REF = '06'")).toInt();
    // The third's row of the month's vacations, as the opening writes it after the carry-forward.
    t0 = benchentidade::Clock::now();
    const auto tercos = calculation::incluirTercosFerias(
        tx, {np.ano, np.mes, QChar('N'), db::scalar(tx, QStringLiteral("SELECT FIRST 1 CODIGO FROM PROVENTOS WHERE "
                                                                       "CPROV = 'UT' ORDER BY CODIGO")).toInt(),
             np.usuario, np.hoje, {}});
    tx.commitRetaining();
    const double terco = benchentidade::secondsSince(t0);

    const benchentidade::Ev ev{1, "SB", true, "M", ""};
    db::Query ins(tx, QString::fromLatin1(benchentidade::kInsert));
    t0 = benchentidade::Clock::now();
    for (long i = 0; i < linhas; ++i)
        benchentidade::inserirLinhas(ins, std::span(&ev, 1), int(i % p.vinculos) + 1,
                                     entidade::Perfil::matricula(int(i % p.vinculos) + 1), "2023", "01");
    tx.commitRetaining();
    const double bruto = benchentidade::secondsSince(t0);

    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("audit LOG_FOLHA: %s\n", semAuditoria ? "inactive" : "active");
    std::printf("carry-forward: %zu bonds, %ld rows left, %zu bonds to calculate, %.2f s (%.0f bonds/s, %.0f rows/s)\n",
                lista.size(), linhas, calc.size(), abrir, lista.size() / abrir, linhas / abrir);
    std::printf("raw FOLHA insert of %ld rows: %.2f s (%.0f rows/s)\n", linhas, bruto, linhas / bruto);
    std::printf("ratio carry-forward/raw: %.2f\n", abrir / bruto);
    std::printf("vacation thirds: %zu rows, %.3f s; ratio thirds/raw insert of as many rows: %.2f\n", tercos.size(),
                terco, tercos.empty() ? 0.0 : terco / (bruto * double(tercos.size()) / double(linhas)));
    std::printf("ratio carry-forward with thirds/raw: %.2f\n", (abrir + terco) / bruto);
    std::printf("peak memory: %ld MiB\n", ru.ru_maxrss / 1024);
    return 0;
}
