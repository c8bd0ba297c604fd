// Vacations over the synthetic entity, with vacation records and leaves
// without vacation rights added, against the raw Firebird rate measured in
// the same run on the same database:
//   forecast: the analytic vacation forecast of the year by acquisition period
//             (every active bond with each of its records), its due periods and
//             leaves filled in per bond;
//     raw:    plain selects of the same bond/record rows and of the leaves;
//             both after one untimed read of the tables, in three alternating
//             rounds, each side's best round counted;
//   collective vacations: "&Executar" with every bond chosen (the records
//             written for the competence, then the chosen bonds read back),
//             committed;
//     raw:    one prepared insert per FERIAS row, as many rows, one transaction.
// Target: each ratio <= 2.
//
//   bench_ferias [N [DIR]]
//       N bonds (default 50000); DIR holds folha.fdb and auditoria.fdb to copy
//       (default: created from schema/)

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"
#include "leave/FeriasColetivas.h"
#include "leave/PeriodosAquisitivos.h"
#include "leave/reports/PrevisaoFerias.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

const char* const kInsereFerias =
    "INSERT INTO FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, ANO_REF, MES_REF, "
    "TIPOFOLHA) VALUES (GEN_ID(GEN_FERIAS_ID, 1), :P, :MAT, :INI, :FIM, :GI, :GF, :ANO, :MES, 'F')";

struct Vinculo { QString matricula; std::int64_t cdFunciona; QDate admissao; };

std::vector<Vinculo> lerVinculos(db::Transaction& tx)
{
    std::vector<Vinculo> v;
    db::Query q(tx, QStringLiteral("SELECT MATRICULA, CD_FUNCIONA, DAT_ADMISS FROM VINCULOS_FUNCIONARIO ORDER BY MATRICULA"));
    q.execute();
    while (q.next())
        v.push_back({q.value(0).toString(), q.value(1).toInt(), q.value(2).toDate()});
    return v;
}

void bindFerias(db::Query& ins, const Vinculo& b, const leave::PeriodosFerias& p, const char* ano, const char* mes)
{
    ins.bind("P", b.cdFunciona).bind("MAT", b.matricula).bind("INI", p.aquisicaoInicio).bind("FIM", p.aquisicaoFim)
        .bind("GI", p.gozoInicio).bind("GF", p.gozoFim).bind("ANO", ano).bind("MES", mes);
}

// Bond i has its first i % 4 complete acquisition periods taken (one record
// each, enjoyed the month after the period); the leaves of codes 01, 04 and
// 08 (half of them) are without vacation rights. Returns how many records were written.
int acrescentarFerias(db::Transaction& tx, const std::vector<Vinculo>& vinculos)
{
    db::Query ins(tx, QString::fromLatin1(kInsereFerias));
    int n = 0;
    for (std::size_t i = 0; i < vinculos.size(); ++i)
        for (int k = 1; k <= int(i % 4); ++k) {
            const leave::PeriodoAquisitivo per = leave::periodo(vinculos[i].admissao, k);
            const QDate gi = per.fim.addDays(1);
            bindFerias(ins, vinculos[i], {gi, gi.addDays(29), per.inicio, per.fim}, "2000", "01");
            ins.executeUpdate();
            ++n;
        }
    tx.execute("UPDATE AFASTAMENTO SET FERIAS = CASE WHEN COD_AFAST IN ('01', '04', '08') THEN 'N' ELSE 'S' END");
    return n;
}

// Reads every column of every row; returns the rows.
long lerTudo(db::Transaction& tx, const char* sql)
{
    db::Query q(tx, QString::fromLatin1(sql));
    q.execute();
    long n = 0;
    while (q.next()) {
        for (int c = 0; c < int(q.columns().size()); ++c)
            (void)q.value(c).toString();
        ++n;
    }
    return n;
}

void imprimir(const char* nome, long linhas, double s)
{
    std::printf("%-28s %8ld rows in %7.3f s (%.0f rows/s)\n", nome, linhas, s, linhas / s);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    entidade::Parametros p;
    p.linhasDoMes = false;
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
    const std::vector<Vinculo> vinculos = lerVinculos(tx);
    const int registros = acrescentarFerias(tx, vinculos);
    tx.commitRetaining();
    std::printf("entity: %d bonds, %d leaves, %d vacation records (prepared in %.1f s)\n", r.vinculos, r.afastamentos,
                registros, benchentidade::secondsSince(t0));

    // 1. The analytic forecast by acquisition period, with its due periods.
    // The tables were just written: whichever statement first reads them
    // would also clear their old record versions, so one read of each comes
    // first, untimed. Then the forecast and the raw selects take turns, the
    // raw selects first in the first round; each side's best round counts.
    for (const char* t : {"VINCULOS_FUNCIONARIO", "FUNCIONARIO", "FERIAS", "AFASTAMENTO"})
        lerTudo(tx, (QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)).toLatin1().constData());
    const QDate hoje(2024, 5, 31);
    FuncaoGeral::DbCtx ctx{tx, FuncaoGeral::SqlEnv{}};
    leave::reports::EscolhaPrevisao e;
    e.ano = 2024;
    e.analitico = true;
    e.porAquisitivo = true;
    double previsao = 1e30, soLinhas = 0, previsaoBruto = 1e30;
    long nPrevisao = 0, nBruto = 0, nAfast = 0;
    for (int rodada = 1; rodada <= 3; ++rodada) {
        t0 = benchentidade::Clock::now();
        nBruto = lerTudo(tx, "SELECT VF.MATRICULA, FUNC.NOME, VF.DAT_ADMISS, VF.ORGAO, VF.LOTACAO, VF.SETOR, FE.CODIGO, "
                             "FE.INIAQUIS, FE.FIMAQUISI, FE.GOZOINI, FE.GOZOFIM, FE.ANO_REF, FE.MES_REF, FE.TIPOFOLHA "
                             "FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
                             "LEFT JOIN FERIAS FE ON FE.MATRICULA = VF.MATRICULA WHERE VF.ATIVO = 'S'");
        nAfast = lerTudo(tx, "SELECT MATRICULA, DATA_INICIAL, DATA_FINAL, T_AFAST FROM AFASTAMENTO WHERE FERIAS = 'N'");
        const double bruto = benchentidade::secondsSince(t0);

        t0 = benchentidade::Clock::now();
        report::DataSource linhas = leave::reports::linhasPrevisao(ctx, e, data::CondicaoFiltro{});
        const double so = benchentidade::secondsSince(t0);
        leave::reports::preencherAGozar(ctx, linhas, e, hoje);
        const double total = benchentidade::secondsSince(t0);
        nPrevisao = linhas.rowCount();
        std::printf("  round %d: forecast %.3f s (rows %.3f s), raw selects %.3f s, ratio %.2f\n", rodada, total, so,
                    bruto, total / bruto);
        if (total < previsao) {
            previsao = total;
            soLinhas = so;
        }
        previsaoBruto = std::min(previsaoBruto, bruto);
    }

    // 2. "&Executar" with every bond chosen, committed as one unit.
    std::vector<leave::CandidatoColetivo> candidatos;
    for (const Vinculo& b : vinculos) {
        const bool noMes = b.admissao.year() == 2024 && b.admissao.month() == 7;
        candidatos.push_back({b.matricula, QString(), 0, noMes ? QStringLiteral("1") : QStringLiteral("0"), b.cdFunciona});
    }
    leave::ListasFeriasColetivas listas(std::move(candidatos));
    listas.moverTodosParaDestino();
    const leave::PeriodosFerias periodos{QDate(2024, 7, 1), QDate(2024, 7, 30), QDate(2023, 7, 1), QDate(2024, 6, 30)};
    t0 = benchentidade::Clock::now();
    const int gravados = leave::gravarFeriasColetivas(tx, QStringLiteral("2024"), QStringLiteral("07"), listas.destino(),
                                                      periodos);
    const double soGravar = benchentidade::secondsSince(t0);
    tx.commitRetaining();
    const double ateCommit = benchentidade::secondsSince(t0);
    QStringList matriculas;
    for (const leave::CandidatoColetivo& c : listas.destino())
        matriculas << c.matricula;
    const std::size_t lidos = leave::lerVinculosEscolhidos(tx, matriculas).size();
    const double executar = benchentidade::secondsSince(t0);

    db::Query ins(tx, QString::fromLatin1(kInsereFerias));
    t0 = benchentidade::Clock::now();
    for (int i = 0; i < gravados; ++i) {
        bindFerias(ins, vinculos[std::size_t(i) % vinculos.size()], periodos, "2024", "08");
        ins.executeUpdate();
    }
    tx.commitRetaining();
    const double executarBruto = benchentidade::secondsSince(t0);

    imprimir("forecast (rows + due):", nPrevisao, previsao);
    imprimir("raw selects (rows+leaves):", nBruto + nAfast, previsaoBruto);
    std::printf("  (%ld bond/record rows, %ld leaves without vacation rights)\n", nBruto, nAfast);
    std::printf("  (forecast: rows %.3f s, due periods and leaves %.3f s)\n", soLinhas, previsao - soLinhas);
    std::printf("ratio forecast/raw: %.2f (target <= 2)\n", previsao / previsaoBruto);
    imprimir("collective Executar:", gravados, executar);
    std::printf("  (records written %.3f s, commit %.3f s, %zu chosen bonds read back %.3f s)\n", soGravar,
                ateCommit - soGravar, lidos, executar - ateCommit);
    imprimir("raw FERIAS insert:", gravados, executarBruto);
    std::printf("ratio Executar/raw: %.2f (target <= 2)\n", executar / executarBruto);
    return 0;
}
