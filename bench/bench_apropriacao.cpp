// The appropriation of provisions over a synthetic entity against reading
// the same bonds' pay rows once, measured in the same run:
//   appropriation: every bond of the month, as the closing calls it (one
//                  object, statements prepared once, what every bond needs
//                  read at once by carregar(), a bond's writes in one call),
//                  committed once;
//   raw read:      per bond, one prepared select of its pay rows of the
//                  competence with their events, every column read (in key
//                  order by a sort of the bond's rows, as the appropriation
//                  reads them); run twice, the better pass counted.
// The second round is a rerun, which edits the rows the first wrote (and
// leaves alone those that would not change); the third, for comparison,
// reruns bond by bond without carregar() (each bond's own reads).
// The floor of the same rows: after the first round, the CAB_APR and APR rows
// it wrote are inserted again by plain prepared inserts (one per row, in a
// transaction of their own that is then rolled back); the first round is
// also set against the raw read plus that insert.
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
#include <vector>

namespace {

// The CAB_APR and APR rows written so far, inserted again by one plain
// prepared insert per row in a transaction of their own (rolled back after);
// returns the seconds the inserts and their commit-free run took.
double inserirDeNovo(db::Attachment& att, db::Transaction& tx)
{
    struct Linha { std::vector<db::Value> v; };
    std::vector<Linha> cabs, aprs;
    db::Query lc(tx, QStringLiteral("SELECT CODIGO, MATRICULA, CD_TP_CPR, ANO, MES, SALD_ANT_APR, SALD_APR, REM, REF, "
                                    "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO FROM CAB_APR"));
    lc.execute();
    while (lc.next()) {
        Linha l;
        for (int c = 0; c < 16; ++c)
            l.v.push_back(lc.value(c));
        cabs.push_back(std::move(l));
    }
    db::Query la(tx, QStringLiteral("SELECT CD_CAB_APR, VLR_APR, VLR_PG, VLR_BAIXA, TIPOFOLHA FROM APR"));
    la.execute();
    while (la.next()) {
        Linha l;
        for (int c = 0; c < 5; ++c)
            l.v.push_back(la.value(c));
        aprs.push_back(std::move(l));
    }
    db::Transaction outra(att);
    db::Query ic(outra, QStringLiteral(
                            "INSERT INTO CAB_APR (CODIGO, MATRICULA, CD_TP_CPR, ANO, MES, SALD_ANT_APR, SALD_APR, REM, REF, "
                            "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) VALUES (:C0 + 100000000, "
                            ":C1, :C2, :C3, :C4, :C5, :C6, :C7, :C8, :C9, :C10, :C11, :C12, :C13, :C14, :C15)"));
    db::Query ia(outra, QStringLiteral("INSERT INTO APR (CODIGO, CD_CAB_APR, VLR_APR, VLR_PG, VLR_BAIXA, TIPOFOLHA) "
                                       "VALUES (NEXT VALUE FOR GEN_APR_ID, :C0 + 100000000, :C1, :C2, :C3, :C4)"));
    const auto t0 = benchentidade::Clock::now();
    for (const Linha& l : cabs) {
        for (int c = 0; c < 16; ++c)
            ic.bindAt(c, l.v[std::size_t(c)]);
        ic.executeUpdate();
    }
    for (const Linha& l : aprs) {
        for (int c = 0; c < 5; ++c)
            ia.bindAt(c, l.v[std::size_t(c)]);
        ia.executeUpdate();
    }
    const double s = benchentidade::secondsSince(t0);
    outra.rollback();
    return s;
}

} // namespace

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
    benchentidade::valoresComoCalculados(tx); // so the provisions accrue
    tx.execute("UPDATE PARAMS_SYSTEM SET HAB_APR = 'S'");
    tx.commitRetaining();

    const int n = p.vinculos;
    double insercaoBruta = 0;
    std::vector<QString> matriculas;
    for (int v = 1; v <= n; ++v)
        matriculas.push_back(entidade::Perfil::matricula(v));
    for (int round = 1; round <= 3; ++round) {
        double leitura = 0;   // of which the reads of every bond at once
        auto t0 = benchentidade::Clock::now();
        {
            calculation::Apropriacao a(tx);
            if (round < 3) {
                const auto tc = benchentidade::Clock::now();
                a.carregar(matriculas, p.ano, p.mes);
                leitura = benchentidade::secondsSince(tc);
            }
            for (const QString& m : matriculas)
                a.Apropriar(true, m, p.ano, p.mes, QStringLiteral("N"));
        }
        tx.commitRetaining();
        const double apr = benchentidade::secondsSince(t0);

        // The raw read twice, its better pass counted (the machine is shared:
        // a single pass may be slowed by others).
        std::int64_t linhas = 0;
        double raw = 0;
        for (int vez = 0; vez < 2; ++vez) {
            t0 = benchentidade::Clock::now();
            linhas = 0;
            db::Query q(tx, QStringLiteral("SELECT F.*, P.TIPO, P.ACUM_13SALARIO, P.ACUM_3FERIAS, P.AC_PMSS, P.INSS "
                                           "FROM FOLHA F LEFT JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE "
                                           "F.MATRICULA = :M AND F.ANO_REF = :A AND F.MES_REF = :MES ORDER BY F.CODIGO + 0"));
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
            const double s = benchentidade::secondsSince(t0);
            raw = vez == 0 ? s : std::min(raw, s);
        }
        const auto cabs = db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM CAB_APR")).toInt();
        const auto aprs = db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM APR")).toInt();
        if (round == 1)
            insercaoBruta = inserirDeNovo(att, tx);
        std::printf("round %d%s: appropriation %.3f s (%.0f bonds/s, %lld CAB_APR + %lld APR rows), raw read of %lld "
                    "pay rows %.3f s (%.0f bonds/s); ratio to the read %.2f (target <= 5)\n",
                    round, round == 2 ? " (rerun)" : round == 3 ? " (rerun bond by bond, no carregar)" : "", apr, n / apr, static_cast<long long>(cabs),
                    static_cast<long long>(aprs), static_cast<long long>(linhas), raw, n / raw, apr / raw);
        if (round < 3)
            std::printf("  of which reading every bond's needs at once %.3f s (%.2f of the raw read)\n", leitura,
                        leitura / raw);
        if (round == 1)
            std::printf("  raw insert of the same CAB_APR and APR rows %.3f s; ratio to the read plus that insert %.2f\n",
                        insercaoBruta, apr / (raw + insercaoBruta));
    }
    return 0;
}
