// The appropriation of provisions over a synthetic entity against reading
// the same bonds' pay rows once, measured in the same run:
//   appropriation: every bond of the month, as the closing calls it (one
//                  object, statements prepared once), committed once;
//   raw read:      per bond, one prepared select of its pay rows of the
//                  competence with their events, every column read.
// The second round is a rerun, which edits the rows the first wrote.
//
//   bench_apropriacao [N [DIR]]
//       N bonds (default 2000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-" or none: created from schema/)

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"

#include "calculation/Apropriacao.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    entidade::Parametros p;
    p.vinculos = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    QTemporaryDir dir;
    if (!benchentidade::prepararBancos(dir, argc, argv, 2))
        return 1;
    db::ConnectParams cp;
    cp.database = dir.filePath(QStringLiteral("folha.fdb"));
    db::Attachment att = db::Attachment::attach(cp);
    db::Transaction tx;
    tx.start(att);
    entidade::gerar(tx, p);
    // Amounts as a calculation would leave them, so the provisions accrue.
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = COALESCE(BASE_CALCULO, 0) WHERE TIPOPROV = 'P'");
    tx.execute("UPDATE FOLHA SET VL_TOTAL_DSP = COALESCE(BASE_CALCULO, 0) WHERE TIPOPROV = 'D'");
    tx.execute("UPDATE PARAMS_SYSTEM SET HAB_APR = 'S'");
    tx.commitRetaining();

    const int n = p.vinculos;
    for (int round = 1; round <= 2; ++round) {
        auto t0 = benchentidade::Clock::now();
        {
            calculation::Apropriacao a(tx);
            for (int v = 1; v <= n; ++v)
                a.Apropriar(true, entidade::Perfil::matricula(v), p.ano, p.mes, QStringLiteral("N"));
        }
        tx.commitRetaining();
        const double apr = benchentidade::secondsSince(t0);

        t0 = benchentidade::Clock::now();
        std::int64_t linhas = 0;
        {
            db::Query q(tx, QStringLiteral("SELECT F.*, P.TIPO, P.ACUM_13SALARIO, P.ACUM_3FERIAS, P.AC_PMSS, P.INSS "
                                           "FROM FOLHA F LEFT JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE "
                                           "F.MATRICULA = :M AND F.ANO_REF = :A AND F.MES_REF = :MES ORDER BY F.CODIGO"));
            for (int v = 1; v <= n; ++v) {
                q.bind("M", entidade::Perfil::matricula(v)).bind("A", p.ano).bind("MES", p.mes);
                q.execute();
                const int cols = int(q.columns().size());
                while (q.next()) {
                    for (int c = 0; c < cols; ++c)
                        (void)q.value(c);
                    ++linhas;
                }
                q.close();
            }
        }
        const double raw = benchentidade::secondsSince(t0);
        const auto cabs = db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM CAB_APR")).toInt();
        std::printf("round %d%s: appropriation %.3f s (%.0f bonds/s, %lld CAB_APR rows), raw read of %lld pay rows "
                    "%.3f s (%.0f bonds/s); ratio %.2f (target <= 5)\n",
                    round, round == 2 ? " (rerun)" : "", apr, n / apr, static_cast<long long>(cabs),
                    static_cast<long long>(linhas), raw, n / raw, apr / raw);
    }
    return 0;
}
