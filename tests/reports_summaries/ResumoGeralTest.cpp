// The general payroll summary and the organ general summary of the summary by
// sector: every figure equals its own statement run on the summaries' payroll
// (a normal payroll and a final 13th with its advance, maternity pay across the
// year); the edge cases of their closing lines; the interval's "RESUMO TOTAL" and
// the partial factor; both reports read back from their PDF.

#include "reports/summaries/reports/TRptResFolhaGeral.h"
#include "reports/summaries/ResumoGeralLinhas.h"
#include "reports/summaries/reports/TRptResumosFolha.h"

#include "ResumosFixture.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/Format.h"

#include <gtest/gtest.h>

namespace {
namespace resumo_geral_teste {

using listagem_fixture::M;
using resumos_fixture::kB;
using resumos_fixture::kC;
using resumos_fixture::kSemV;
using resumos_fixture::kT;
using resumos_fixture::pagar;
using resumos_fixture::ResumosTest;
using summaries::ParametrosResumo;
using sys::Currency;

// Finds a closing line by its caption and returns a pointer into the caller's vector, so the
// pointer is good only while that vector lives. The first match wins. A caption that isn't in the
// list gives null, which a caller has to check before it reads the line.
const data::LinhaFechamento* linhaGeralDe(const std::vector<data::LinhaFechamento>& linhas, const char* rotulo)
{
    // The captions carry accents, so the literal is decoded as UTF-8 before the comparison. A
    // Latin-1 reading would never match "Alíquota" or "Líquido".
    for (const data::LinhaFechamento& l : linhas)
        if (l.rotulo == QString::fromUtf8(rotulo))
            return &l;
    return nullptr;
}

// Republishes three fixture members as public, because basePropria is a free function and reaches
// them through a reference to the test.
class ResumoGeralTest : public ResumosTest
{
public:
    using ResumosTest::ctx;
    using ResumosTest::dm;
    using ResumosTest::motor;
};

// The own-scheme base of the rows a statement selects, as the collective base takes it.
Currency basePropria(ResumoGeralTest& t, const QString& sql, const ParametrosResumo& p)
{
    // Runs the given statement and hands its open rows to FuncaoGeral::BaseCalculoPMSSColetiva. A
    // test that compares with this result therefore checks which rows are selected, and takes the
    // arithmetic of the base from that routine.
    ds::Dataset linhas(t.dm.VADIravid);
    linhas.setSql(sql);
    // The filter's parameters are bound only where the statement names them, since a filter may
    // carry a parameter that a given statement doesn't use.
    for (const auto& [nome, x] : p.filtro1.params)
        if (linhas.parameterNames().contains(nome))
            linhas.setParam(nome, x);
    // The parameters have to be set before the dataset is opened, and the dataset has to be open
    // before it is passed on.
    linhas.open();
    return FuncaoGeral::BaseCalculoPMSSColetiva(t.ctx(), t.motor, linhas);
}

// Every figure of the general summary equals its own statement: a normal payroll, a
// final 13th with DESCONTOS_13_PARC1 (bases less the advance, own-scheme charges not)
// and with ABATER_LM13 (a twelfth of the year's maternity pay), ABATER_DT.
TEST_F(ResumoGeralTest, FiguresEqualTheirOwnStatements)
{
    // The payslip split reads the flags kept for the competence: the bonus leaves the net pay there.
    exec("update PROVENTOS_HISTORICOS set ACUM_LIQUIDO = 'N' where CD_PROVENTO = 26");
    // One payroll together with the system settings it runs under. The outer loop runs the whole
    // list twice: first with each figure from its own statement, then with the lines and the
    // payment split summed from one reading of the rows.
    struct Caso
    {
        const char* tipo;
        const char* decimo;
        // In order these drive DESCONTOS_13_PARC1, ABATER_LM13 and ABATER_DT. The last two cases
        // are the same final 13th with opposite settings, so a figure that ignored its setting
        // would fail in one of them.
        bool desc13, abaterLm13, abaterDt;
    };
    // Each case with the lines' and the payment split's own statements, and with both summed from the pass.
    for (const bool daPassagem : {false, true})
    for (const Caso& c : {Caso{"N", "N", true, false, false}, Caso{"D", "F", true, false, true},
                          Caso{"D", "F", false, true, false}}) {
        SCOPED_TRACE(std::string(c.tipo) + (c.desc13 ? " desc13" : "") + (c.abaterLm13 ? " lm13" : "")
                     + (daPassagem ? " pass" : ""));
        // All three settings are written for every case, so nothing is left over from the case
        // before. The update comes ahead of the objects under test, which are built anew for each
        // case.
        exec(QStringLiteral("update PARAMS_SYSTEM set DESCONTOS_13_PARC1 = '%1', ABATER_LM13 = '%2', ABATER_DT = '%3'")
                 .arg(c.desc13 ? "S" : "N", c.abaterLm13 ? "S" : "N", c.abaterDt ? "S" : "N"));
        const ParametrosResumo p = parametros(c.tipo);
        const summaries::PrimeiraLinha primeira{QString::fromLatin1(c.tipo), QString::fromLatin1(c.decimo)};
        // Stays null when the statements are used. The null pointer passed on below is what tells
        // the two ways apart, and since it is declared before the figures, the lines outlive the
        // object that reads them.
        std::unique_ptr<summaries::LinhasGeral> linhas;
        if (daPassagem)
            linhas = std::make_unique<summaries::LinhasGeral>(dm.VADIravid, p);
        // With the lines at hand, an empty first line is passed on purpose. The object then has to
        // work out the payroll type and 13th type for itself, and the two checks that follow prove
        // that it does.
        summaries::FigurasGeral f(dm.VADIravid, p, daPassagem ? summaries::PrimeiraLinha{} : primeira, motor, nullptr,
                                  linhas.get());
        EXPECT_EQ(f.primeira().tipoFolha, primeira.tipoFolha);
        EXPECT_EQ(f.primeira().tipoDecimo, primeira.tipoDecimo);
        if (linhas) {
            // The event lines equal the statement's rows, column by column, in its order.
            const data::CondicaoFiltro sql = summaries::sqlResumoGeral(p);
            db::Query q(dm.VADIravid, sql.sql);
            for (const auto& [nome, valor] : sql.params)
                q.bind(nome, valor);
            q.execute();
            const report::DataSource& l = linhas->linhas();
            // The column names and their order are compared first, because the cells below are
            // compared by position.
            EXPECT_EQ(l.columns(), data::colunasRelatorio(q));
            int n = 0;
            // The counter walks the statement and the summed lines side by side. The assertion on
            // the row stops the test before a cell is read from a row that isn't there.
            for (; q.next(); ++n) {
                ASSERT_TRUE(l.hasRow(n)) << n;
                const std::vector<report::Value> esperada = data::linhaRelatorio(q);
                for (int col = 0; col < l.columns().size(); ++col)
                    EXPECT_EQ(l.value(n, col), esperada[size_t(col)]) << l.columns()[col].toStdString() << " row " << n;
            }
            // The counter now equals the number of rows in the statement, so a row at that index
            // would be one the pass had added.
            EXPECT_FALSE(l.hasRow(n));
            // Keeps the comparison from passing on an empty or one-line payroll.
            EXPECT_GT(n, 1);
        }
        const data::ValoresGrupo g = f.competencia("2026", "03");
        // The tail shared by most statements below: kC followed by the first filter's text. That
        // text is put straight after other conditions, so it has to be empty or begin with " AND".
        const QString cv = QString::fromLatin1(kC) + p.filtro1.sql;
        // Builds and runs a statement from a select list and an extra condition. It always asks
        // for two columns, which is why callers that want a single sum add a literal 0 as the
        // second column and read only the first.
        const auto soma = [&](const char* colunas, const QString& condicao) {
            return linha(QStringLiteral("SELECT %1").arg(QString::fromLatin1(colunas)) + kT + condicao + cv, p, 2);
        };
        // The net of earnings and deductions with the number of distinct registrations. The next
        // list is for events that are only paid, so it leaves the deductions out.
        const char* liquidoQtde = "COALESCE(SUM(VL_TOTAL_PRO),0) - COALESCE(SUM(VL_TOTAL_DSP),0), COUNT(DISTINCT F.MATRICULA)";
        const char* creditoQtde = "COALESCE(SUM(VL_TOTAL_PRO),0), COUNT(DISTINCT F.MATRICULA)";

        // The advance counts only in a 13th payroll with DESCONTOS_13_PARC1 on. In the other cases
        // the figure is still checked, and has to be zero.
        const Currency dt = c.desc13 && c.tipo == std::string("D")
                                ? soma("COALESCE(SUM(VL_TOTAL_DSP),0), 0", QString::fromLatin1(" AND F.CPROV = 'DT'") + kB)[0]
                                : Currency();
        EXPECT_EQ(g.valor("dt"), dt);
        if (c.desc13 && c.tipo == std::string("D")) {
            // Pins the amount, so that the equality above can't pass with zero on each side.
            EXPECT_EQ(dt, M("1000"));
        }
        // An event enters the base through its INSS flag or, without that flag, through the code
        // DP. The net is taken, so a deduction that has the flag lowers the base.
        const auto inss = soma(liquidoQtde, " AND (P.INSS= 'S' OR P.CPROV = 'DP') AND V.DESC_PTR = 'S' AND V.REG_PREV = '1'");
        EXPECT_EQ(g.valor("baseInss"), inss[0]);
        EXPECT_EQ(g.valor("qtdeInss"), inss[1]);
        // The figure baseInss keeps the full base, while the employer's share is worked out after
        // the advance is taken off. With a base of 3800 and an advance of 1000 the share is 20 %
        // of 2800, which is 560.
        EXPECT_EQ(g.valor("patronal"), summaries::percentual(inss[0] - dt, M("20")));
        // The same events as the INSS base, but the bond type is chosen by DESC_RAT instead of
        // DESC_PTR. The two bases and their counts can therefore differ.
        const auto rat = soma(liquidoQtde, " AND (P.INSS= 'S' OR P.CPROV = 'DP') AND V.DESC_RAT = 'S' AND V.REG_PREV = '1'");
        EXPECT_EQ(g.valor("baseRat"), rat[0]);
        EXPECT_EQ(g.valor("qtdeRat"), rat[1]);
        // RAT times the competence's FAP: 2 % × 1,05.
        EXPECT_EQ(g.valor("rat"), summaries::percentual(rat[0] - dt, M("2.1")));
        // The allowances that are plain sums of one event code under one pension scheme. LM under
        // scheme 1 is left out because its amount depends on ABATER_LM13, so it has its own check
        // below.
        for (const auto& [nome, qtde, cprov, regime] :
             {std::tuple{"salfam", "qtdeSalfam", "SF", "1"}, std::tuple{"salfamPm", "qtdeSalfamPm", "SF", "2"},
              std::tuple{"salmatPm", "qtdeSalmatPm", "LM", "2"}}) {
            const auto x = soma(creditoQtde, QStringLiteral(" AND P.CPROV = '%1' AND V.REG_PREV = '%2'").arg(cprov, regime));
            EXPECT_EQ(g.valor(nome), x[0]) << nome;
            EXPECT_EQ(g.valor(qtde), x[1]) << nome;
        }
        // With ABATER_LM13 the inner query gives one row per registration. In a final 13th that
        // row holds a twelfth of the person's LM earnings from the start of the year up to the
        // payroll's month. The condition lets in every scheme 1 registration of a 13th payroll, so
        // the count includes people who had no LM at all. Without the setting, only LM events of
        // the payroll itself are summed and counted.
        const auto lm = c.abaterLm13
            ? linha(QStringLiteral(" select coalesce(SUM(QTDELM),0) QTDELM,coalesce(SUM(TOT_LM),0) TOT_LM FROM (SELECT 1 "
                                   "QTDELM,  CASE WHEN tipofolha = 'D' and tipodecimo = 'F' THEN    (select "
                                   "(COALESCE(SUM(VL_TOTAL_PRO),0))/12      from FOLHA F1 where F1.ano_ref = F.ano_ref and "
                                   "F1.mes_ref <= F.mes_ref and     f1.matricula = F.matricula and F1.cprov = 'LM')  ELSE "
                                   "COALESCE(SUM(VL_TOTAL_PRO),0) END AS TOT_LM")
                        + kT + " AND (P.CPROV = 'LM' OR F.TIPOFOLHA = 'D') AND V.REG_PREV = '1'" + cv
                        + " GROUP BY F.TIPOFOLHA,F.TIPODECIMO,F.ano_ref,F.mes_ref ,F.MATRICULA ) Q ",
                    p, 2)
            : linha(QStringLiteral("SELECT COUNT(DISTINCT F.MATRICULA), COALESCE(SUM(VL_TOTAL_PRO),0)") + kT
                        + " AND P.CPROV = 'LM' AND V.REG_PREV = '1'" + cv
                        + " GROUP BY F.TIPOFOLHA,F.TIPODECIMO,F.ano_ref,F.mes_ref",
                    p, 2);
        EXPECT_EQ(g.valor("qtdeSalmat"), lm[0]);
        EXPECT_EQ(g.valor("salmat"), lm[1]);
        if (c.abaterLm13) {
            EXPECT_EQ(g.valor("salmat"), M("100")) << "a twelfth of bond 6's 1.200,00";
        }
        // The grouping by rate applies each rate to its own base before the amounts are added. For
        // example, 1000 at 8 % and 500 at 2 % give 80 + 10 = 90. One rate on the joint base of
        // 1500 would give another result.
        const auto fgts = linha(QStringLiteral("SELECT sum(QTDEFGTS) QTDEFGTS ,SUM(TOT_FGTS) TOT_FGTS FROM (SELECT "
                                               "COUNT(DISTINCT F.MATRICULA) QTDEFGTS,(COALESCE(SUM(VL_TOTAL_PRO),0) - "
                                               "COALESCE(SUM(VL_TOTAL_DSP),0))*COALESCE(V.ALIQ_FGTS,0)/100  TOT_FGTS")
                                    + kT + " AND P.INSS = 'S' AND V.CALC_FGTS = 'S'" + cv + " GROUP BY V.aliq_fgts)",
                                p, 2);
        EXPECT_EQ(g.valor("qtdeFgts"), fgts[0]);
        EXPECT_EQ(g.valor("fgts"), fgts[1]);
        // Absences are deductions, so they are read from VL_TOTAL_DSP. The 0 only fills the second
        // column that the helper expects.
        EXPECT_EQ(g.valor("faltas"), soma("COALESCE(SUM(VL_TOTAL_DSP),0), 0", " AND P.CPROV = 'FA'")[0]);
        EXPECT_EQ(g.valor("vinculos"), valor(QStringLiteral("SELECT COUNT(DISTINCT(F.MATRICULA))") + kSemV + cv, p));

        // Bank and payslip by the event flags of the competence.
        for (const auto& [nome, qtde, cc] :
             {std::tuple{"banco", "qtdeBanco", "N"}, std::tuple{"contraCheque", "qtdeContraCheque", "S"}}) {
            // The flag that decides whether an event enters the net pay comes from
            // PROVENTOS_HISTORICOS, joined by year, month, payroll type and event. Dropping any of
            // these join conditions could match an event with the flags of another payroll and
            // count its amount more than once.
            const auto x = linha(QStringLiteral("SELECT COALESCE(SUM(F.VL_TOTAL_PRO),0) - COALESCE(SUM(F.VL_TOTAL_DSP),0), "
                                                "COUNT(DISTINCT(F.MATRICULA)) FROM FOLHA F, PROVENTOS P, "
                                                "PROVENTOS_HISTORICOS PH, VINCULOS_FUNCIONARIO VF, LOTACAO L WHERE "
                                                "L.CODIGO = VF.LOTACAO AND P.CODIGO = F.CD_PROVENTO AND VF.MATRICULA = "
                                                "F.MATRICULA AND PH.ANO_REF = F.ANO_REF AND PH.MES_REF = F.MES_REF AND "
                                                "PH.TIPOFOLHA = F.TIPOFOLHA  AND PH.CD_PROVENTO = F.CD_PROVENTO AND "
                                                "PH.ACUM_LIQUIDO = 'S' AND VF.CONTRA_CHEQUE = '")
                                     + cc + "'" + cv,
                                 p, 2);
            EXPECT_EQ(g.valor(nome), x[0]) << nome;
            EXPECT_EQ(g.valor(qtde), x[1]) << nome;
        }
        if (c.tipo == std::string("N")) { // bond 2, paid by payslip, has the bonus: 300,00 less than the event's flag says
            // The same sum taken with the event's present flag still includes the bonus of 300.
            // The difference shows that the split reads the flag kept for the competence. If it
            // read PROVENTOS instead, the two sides would be 300 apart.
            EXPECT_EQ(g.valor("contraCheque"),
                      valor(QStringLiteral("SELECT COALESCE(SUM(F.VL_TOTAL_PRO),0) - COALESCE(SUM(F.VL_TOTAL_DSP),0)")
                                + kSemV + " AND VF.CONTRA_CHEQUE = 'S' AND P.ACUM_LIQUIDO = 'S'" + cv,
                            p) - M("300"));
        }

        // The harmful agent without a competence condition of its own.
        EXPECT_EQ(g.valor("agente"),
                  valor(QStringLiteral(" select sum(valor) vl_agente_nocivo from (") + FuncaoGeral::RetornaSQLVlrAgenteNocivo()
                            + ") f inner join  vinculos_funcionario vf on VF.MATRICULA = F.MATRICULA  where 1 = 1 "
                            + p.filtro1.sql,
                        p));
        // This text goes into the select list, between the sum and the FROM, so the advance is
        // subtracted as a scalar subquery. The subquery uses the aliases F and VF again, because
        // the filter's text refers to tables by those names.
        const QString abate = c.abaterDt ? QStringLiteral(" - (SELECT COALESCE(SUM(VL_TOTAL_DSP),0) FROM FOLHA F, "
                                                          "VINCULOS_FUNCIONARIO VF WHERE F.CPROV = 'DT' AND VF.MATRICULA = "
                                                          "F.MATRICULA ") + p.filtro1.sql + u')'
                                         : QString();
        // Only the budget figure is lowered by the advance, so the extra-budget one gets an empty
        // text. These statements take the filter alone, without kC, and count only positive
        // earnings of events that enter the net pay.
        for (const auto& [nome, cl, sub] : {std::tuple{"orcamentario", "O", abate}, std::tuple{"extraorcamentario", "E", QString()}})
            EXPECT_EQ(g.valor(nome), valor(QStringLiteral("SELECT COALESCE(SUM(VL_TOTAL_PRO),0)") + sub + kT
                                               + " AND P.ACUM_LIQUIDO = 'S' AND COALESCE(VL_TOTAL_PRO,0) > 0 AND "
                                                 "P.CLASSIFICACAO = '" + cl + "'" + p.filtro1.sql,
                                           p))
                << nome;
        // Reads VIEW_DADOS_GPS with the competence and payroll type written out, and uses filtro2
        // where the statements on the payroll use filtro1.
        const auto outras = linha(QStringLiteral(" SELECT COALESCE(SUM(F.VALOR),0) AS TOT_OUTRAS, COUNT(DISTINCT "
                                                 "F.MATRICULA) QUANT_OUTRAS FROM VIEW_DADOS_GPS F , VINCULOS_FUNCIONARIO VF  "
                                                 "WHERE F.MES_REF = '03' AND F.ANO_REF ='2026'  AND F.TIPOFOLHA = '")
                                      + c.tipo + "' AND F.tipo = 'OUTRAS' AND F.matricula = VF.MATRICULA " + p.filtro2.sql,
                                  p, 2);
        EXPECT_EQ(g.valor("outras"), outras[0]);
        EXPECT_EQ(g.valor("qtdeOutras"), outras[1]);
        // The rate travels with the competence's figures, which is where the closing line "Total
        // Outras Entidades" takes it from.
        EXPECT_EQ(g.valor("percOutras"), M("5.8"));

        // The rows that the own-scheme base is built from: bonds under scheme 2, and under scheme
        // 3 only those with OPT_PM. A 13th type of 'R' is handed over as 'N', but the grouping
        // still uses the stored value. A person with rows of both types thus gives two rows, each
        // reading 'N'.
        const Currency pm = basePropria(
            *this,
            QStringLiteral("SELECT F.MATRICULA,F.ANO_REF,F.MES_REF,F.TIPOFOLHA,CASE WHEN F.TIPODECIMO = 'R' THEN 'N' "
                           "else F.TIPODECIMO END AS TIPODECIMO")
                + kT + " AND P.AC_PMSS = 'S' AND V.DESC_PTR = 'S' AND ( (V.REG_PREV = '2') OR ((V.REG_PREV = '3') AND "
                       "(VF.OPT_PM = 'S' )) )" + cv + " GROUP BY F.MATRICULA,F.ANO_REF,F.MES_REF,F.TIPOFOLHA,F.TIPODECIMO",
            p);
        // Keeps the checks of the base and its charges from passing with zero on each side.
        EXPECT_GT(pm, Currency());
        EXPECT_EQ(g.valor("basePm"), pm);
        // The own-scheme charges are not lowered by the advance.
        EXPECT_EQ(g.valor("ptrPm"), summaries::percentual(pm, M("11")));
        // The reserve is worked out on the same full base as the charge above: a base of 1000
        // gives 20 here and 110 there.
        EXPECT_EQ(g.valor("reservaPm"), summaries::percentual(pm, M("2")));
    }
}

// The closing lines of the general summary on figures set by hand.
TEST(ResumoGeralLinhas, EdgeCasesOfTheClosingLines)
{
    // The entity's FAP is left at its default for the first checks and set further down, so the
    // order of these lines matters.
    summaries::TaxasGeral t;
    t.rat = M("2");
    t.inssEmpresa = M("5.5");
    // The RAT caption: entity FAP 0; entity FAP above 0 with the competence's; no competence row.
    EXPECT_EQ(summaries::rotuloRatGeral(t, M("1.05")), QStringLiteral("(2%  )"));
    // The competence's FAP of 1.05 is handed in but has no effect while the entity's is 0: 2 % of
    // 1000 is 20.
    EXPECT_EQ(summaries::valorRatGeral(t, M("1.05"), M("1000")), M("20"));
    // The entity's FAP acts only as a switch here. Its 0.5 appears in none of the results, and the
    // multiplier is the competence's 1.05, so the rate becomes 2 × 1.05 = 2.1.
    t.fapEntidade = M("0.5");
    EXPECT_EQ(summaries::rotuloRatGeral(t, M("1.05")), QStringLiteral("(2% X 1,05 = 2,1%)"));
    EXPECT_EQ(summaries::valorRatGeral(t, M("1.05"), M("1000")), M("21"));
    // The result is kept to four decimal places: 2.1 % of 0.01 is 0.00021, which becomes 0.0002.
    EXPECT_EQ(summaries::valorRatGeral(t, M("1.05"), M("0.01")), M("0.0002"));
    // With no FAP for the competence, caption and amount fall back to the RAT alone, even though
    // the entity's FAP is above 0.
    EXPECT_EQ(summaries::rotuloRatGeral(t, std::nullopt), QStringLiteral("(2%  )"));
    EXPECT_EQ(summaries::valorRatGeral(t, std::nullopt, M("1000")), M("20"));
    // Two forced integer digits of the employer, RAT and payment amounts, one of the base.
    EXPECT_EQ(report::formatNumber(M("5.5"), QStringLiteral("###,###,###,#00.00")), QStringLiteral("05,50"));
    EXPECT_EQ(report::formatNumber(M("0.5"), QStringLiteral("###,###,###,#0.00")), QStringLiteral("0,50"));

    // One closing line with the figures it is worked out from and what is expected of it.
    struct Caso
    {
        const char* rotulo;
        bool decimoFinal;
        // Only the figures named here are set. The others stay undefined, which is how the cases
        // with an empty list test a payroll without such events.
        std::vector<std::pair<const char*, const char*>> figuras;
        bool mostrada;
        // Null means that the amount isn't checked, only whether the line is shown.
        const char* valor;
    };
    // The last two cases differ in how they treat absences. The net line gives 800 - (10 + 20 + 30
    // + 40) = 700 and leaves the 50 of absences alone, because a net amount already has its
    // deductions taken off. The earnings line subtracts them too: 1000 - 150 = 850. The cases also
    // fix when a line is hidden: a base only when it is zero, since a negative one shows, but the
    // harmful agent also when it is negative.
    const std::vector<Caso> casos = {
        // No INSS-scheme events: base, employer and RAT absent, maternity printed with 0,00.
        {"Base de Cálculo p/ Inss", false, {}, false, nullptr},
        {"INSS Empresa", false, {}, false, nullptr},
        {"Alíquota RAT X FAP", false, {}, false, nullptr},
        {"Total Sal. Maternidade INSS", false, {}, true, "0"},
        {"Total Outras Entidades", false, {}, true, "0"},
        // The base less the advance; a negative base shows.
        {"Base de Cálculo p/ Inss", false, {{"baseInss", "3800"}, {"dt", "1000"}}, true, "2800"},
        {"INSS Empresa", false, {{"baseInss", "-1"}}, true, nullptr},
        {"Base p/ Prev. Municipal", false, {{"basePm", "500"}, {"dt", "100"}}, true, "400"},
        // The 13th lines in a final 13th only, with the advance of the lines.
        {"Total Proventos Parc. Final 13º c/Adiant. Deduzido", false, {{"proventos", "6600"}}, false, nullptr},
        {"Total Proventos Parc. Final 13º c/Adiant. Deduzido", true, {{"proventos", "6600"}, {"dtLinhas", "1000"}}, true,
         "5600"},
        {"Total Descontos Parc. Final 13º sem Desc. Adiantamento", true, {{"descontos", "1200"}, {"dtLinhas", "1000"}}, true,
         "200"},
        // FGTS null hidden; the reserve only with an employer value.
        {"Total FGTS", false, {}, false, nullptr},
        {"Fundo Reserva Prev. Municipal", false, {{"reservaPm", "10"}}, false, nullptr},
        {"Fundo Reserva Prev. Municipal", false, {{"reservaPm", "10"}, {"ptrPm", "55"}}, true, "10"},
        {"Pagamento em Contra Cheque:", false, {}, false, nullptr},
        {"Agente Nocivo", false, {{"agente", "-3"}}, false, nullptr},
        {"Total Líquido menos Sal. Fam., Lic. Mat e Faltas", false,
         {{"liquido", "800"}, {"salfam", "10"}, {"salmat", "20"}, {"salfamPm", "30"}, {"salmatPm", "40"}, {"faltas", "50"}},
         true, "700"},
        {"Total Proventos menos Sal. Fam , Lic Mat e Faltas", false,
         {{"proventos", "1000"}, {"salfam", "10"}, {"salmat", "20"}, {"salfamPm", "30"}, {"salmatPm", "40"}, {"faltas", "50"}},
         true, "850"},
    };
    for (const Caso& c : casos) {
        // A new group for each case, so no figure set for an earlier line can decide whether this
        // one is shown.
        data::ValoresGrupo g;
        for (const auto& [n, x] : c.figuras)
            g.definir(QString::fromLatin1(n), M(x));
        // The list has the 13th lines in a normal payroll as well, since the check for null below
        // passes there. What hides them is the line's own condition, not their absence from the
        // list.
        const auto linhas = summaries::linhasResumoGeral(t, c.decimoFinal);
        const data::LinhaFechamento* l = linhaGeralDe(linhas, c.rotulo);
        // Ends the test on an unknown caption, before the pointer is used.
        ASSERT_NE(l, nullptr) << c.rotulo;
        EXPECT_EQ(l->mostrada(g), c.mostrada) << c.rotulo;
        if (c.valor) {
            EXPECT_EQ(l->valor(g), M(c.valor)) << c.rotulo;
        }
    }
    // The other entities' rate comes with the competence.
    data::ValoresGrupo g;
    g.definir("percOutras", M("5.8"));
    // The rates object has no figure for this caption. The text "(5,8%)" is made from the
    // percOutras of the group, so it can change from one competence to the next.
    EXPECT_EQ(linhaGeralDe(summaries::linhasResumoGeral(t, false), "Total Outras Entidades")->taxa(g), QStringLiteral("(5,8%)"));

    // The partial factor: to two places over 100, to two places again.
    for (const auto& [percentual, fator] : {std::pair{"50", "0.5"}, {"33.33", "0.33"}, {"33.333", "0.33"}, {"0", "0"},
                                            {"12.5", "0.13"}})
        EXPECT_EQ(summaries::fatorParcial(M(percentual)), M(fator)) << percentual;
    // The factor 0.33 is what the loop above gives for 33.33 %. The product keeps four decimals,
    // so the result is not rounded to cents at this point.
    EXPECT_EQ(summaries::aplicarFator(M("1000.01"), M("0.33")), M("330.0033"));
    // A factor of zero means that no partial payment was asked for, and the amount comes back
    // whole. Multiplying by it would wipe out every scaled figure of an ordinary run.
    EXPECT_EQ(summaries::aplicarFator(M("1000.01"), Currency()), M("1000.01"));
}

// Interval mode over two competences: the groups, the "RESUMO TOTAL" and its totals,
// with the partial factor at 50 % and ABATER_LM13.
TEST_F(ResumoGeralTest, IntervalModeAndPartialFactor)
{
    // Adds a February payroll for bonds 1, 2 and 6, so that the interval covers two competences
    // with different amounts.
    for (const auto& [n, ev, v] : {std::tuple{1, 1, "2000"}, {1, 6, "180"}, {2, 1, "1500"}, {6, 1, "1800"}, {6, 6, "162"}})
        pagar(dm.VADIravid, n, ev, v, "N", "N", "02");
    // The new rows are committed before the setting is changed and before any figures are read.
    dm.commitRetaining();
    exec("update PARAMS_SYSTEM set ABATER_LM13 = 'S'");
    ParametrosResumo p = parametros();
    // The central filter's selection: payroll type and bond types, the interval in place of the competence.
    data::FiltroBaseEscolhas e;
    e.tipoFolha = "N";
    e.vinculos = p.vinculos;
    p.filtro1 = data::filtroBase(e, data::FiltroSobre::Folha, false);
    // The rebuilt filter has no competence, so the payroll type is added as literal text. Because
    // the addition starts with " AND", the text still fits after any other condition.
    p.filtro1.sql += " AND F.TIPOFOLHA = 'N'";
    // The bounds are a four-digit year and a two-digit month, compared as text with
    // ANO_REF||MES_REF, and both ends are included. The month needs its leading zero, or the text
    // order would no longer be the order of time.
    p.intervaloInicio = "202602";
    p.intervaloFim = "202603";

    const summaries::PrimeiraLinha primeira{"N", "N"};
    // The reference object of this test, with its figures taken from the statements and no partial
    // factor. Later comparisons, including those with the halved figures, go back to it.
    summaries::FigurasGeral cheio(dm.VADIravid, p, primeira, motor);
    ASSERT_TRUE(cheio.emIntervalo());
    {
        // The lines and the payment split of the interval summed from the pass equal the statements'.
        summaries::LinhasGeral linhas(dm.VADIravid, p);
        // Built without a first line, as in the single-competence test. The lines are declared
        // before it in the same block, so they outlive it.
        summaries::FigurasGeral daPassagem(dm.VADIravid, p, {}, motor, nullptr, &linhas);
        for (const char* mes : {"02", "03"})
            for (const char* nome : {"banco", "qtdeBanco", "contraCheque", "qtdeContraCheque", "outras", "qtdeOutras"})
                EXPECT_EQ(daPassagem.competencia("2026", mes).valor(nome), cheio.competencia("2026", mes).valor(nome))
                    << mes << ' ' << nome;
        // Makes sure that March has payments to split, as the loop above would also pass on zeros.
        EXPECT_GT(cheio.competencia("2026", "03").valor("banco") + cheio.competencia("2026", "03").valor("contraCheque"),
                  Currency());
        const data::CondicaoFiltro sql = summaries::sqlResumoGeral(p);
        db::Query q(dm.VADIravid, sql.sql);
        for (const auto& [nome, valor] : sql.params)
            q.bind(nome, valor);
        q.execute();
        int n = 0;
        for (; q.next(); ++n) {
            // The row is checked first, because the cell comparison below would otherwise read
            // past the end of the summed lines.
            ASSERT_TRUE(linhas.linhas().hasRow(n)) << n;
            const std::vector<report::Value> esperada = data::linhaRelatorio(q);
            for (int col = 0; col < int(esperada.size()); ++col)
                EXPECT_EQ(linhas.linhas().value(n, col), esperada[size_t(col)]) << col << " row " << n;
        }
        EXPECT_FALSE(linhas.linhas().hasRow(n));
        // The first row can still be read after the walk has gone past the last one, so reading
        // forward doesn't use the lines up. The count makes sure that several rows were compared.
        EXPECT_TRUE(linhas.linhas().hasRow(0) && n > 2);
    }
    // Each competence keeps its own figures.
    const QString janela = QStringLiteral(" AND F.ANO_REF||F.MES_REF BETWEEN '202602' AND '202603'");
    // The base is tied to its own month, but the number of bonds covers the whole window and is
    // the same in each month. A person paid in both months counts once there, so the monthly
    // counts must not be added up.
    for (const char* mes : {"02", "03"}) {
        const QString cm = QStringLiteral(" AND F.MES_REF = '%1' AND F.ANO_REF = '2026'").arg(mes);
        EXPECT_EQ(cheio.competencia("2026", mes).valor("baseInss"),
                  valor(QStringLiteral("SELECT COALESCE(SUM(VL_TOTAL_PRO),0) - COALESCE(SUM(VL_TOTAL_DSP),0)") + kT
                            + " AND (P.INSS= 'S' OR P.CPROV = 'DP') AND V.DESC_PTR = 'S' AND V.REG_PREV = '1'" + cm
                            + p.filtro1.sql,
                        p))
            << mes;
        // The bonds of the whole interval.
        EXPECT_EQ(cheio.competencia("2026", mes).valor("vinculos"),
                  valor(QStringLiteral("SELECT COUNT(DISTINCT(F.MATRICULA))") + kSemV + janela + p.filtro1.sql, p));
    }
    // The interval's RAT base: events with INSS or DP, bond types with RAT, any scheme.
    const auto rat = linha(QStringLiteral("SELECT COALESCE(SUM(VL_TOTAL_PRO),0) - COALESCE(SUM(VL_TOTAL_DSP),0), "
                                          "COUNT(DISTINCT F.MATRICULA)")
                               + kT + " AND (P.INSS= 'S' OR P.CPROV = 'DP') AND V.DESC_RAT = 'S'" + janela + p.filtro1.sql,
                           p, 2);
    // The interval's base is a single sum over the window. It has no condition on the pension
    // scheme, unlike the base of each competence, so it need not equal the sum of the monthly
    // bases.
    EXPECT_EQ(cheio.intervalo().valor("baseRat"), rat[0]);
    EXPECT_EQ(cheio.intervalo().valor("qtdeRat"), rat[1]);
    // The events of the interval and their sums.
    const report::DataSource& ev = cheio.eventosIntervalo();
    // Three columns in one statement: earnings, deductions and the number of distinct events. Rows
    // in which neither amount differs from zero are left out, so an event with only such rows gets
    // no line in the total.
    const auto totais = linha(QStringLiteral("SELECT SUM(VL_TOTAL_PRO), SUM(VL_TOTAL_DSP), COUNT(DISTINCT F.CD_PROVENTO) FROM "
                                             "FOLHA F, PROVENTOS P, VINCULOS_FUNCIONARIO VF WHERE P.CODIGO = F.CD_PROVENTO AND "
                                             "VF.MATRICULA = F.MATRICULA AND ((VL_TOTAL_PRO <> 0) OR (VL_TOTAL_DSP <> 0))")
                                  + janela + p.filtro1.sql,
                              p, 3);
    // The listing has one row per event for the whole interval, however many months the event
    // appears in. The row count is turned into a Currency only to be compared with the statement's
    // column.
    EXPECT_EQ(Currency::fromUnits(ev.rowCount()), totais[2]);
    EXPECT_EQ(cheio.intervalo().valor("totprovgeral"), totais[0]);
    EXPECT_EQ(cheio.intervalo().valor("totdspgeral"), totais[1]);
    // Here the sign comes from the event's type: '+' adds the earnings, and anything else
    // subtracts the deductions. There is no condition on the bond type and no DP events, so this
    // total is not the sum of the monthly baseInss figures.
    EXPECT_EQ(cheio.intervalo().valor("totalInss"),
              valor(QStringLiteral("SELECT SUM(CASE WHEN P.TIPO = '+' THEN COALESCE(VL_TOTAL_PRO,0) ELSE "
                                   "-COALESCE(VL_TOTAL_DSP,0) END) FROM FOLHA F, PROVENTOS P, VINCULOS_FUNCIONARIO VF WHERE "
                                   "P.CODIGO = F.CD_PROVENTO AND VF.MATRICULA = F.MATRICULA AND P.INSS = 'S'")
                        + janela + p.filtro1.sql,
                    p));
    // The payment types: both kinds, the bonds summing to those paid.
    const report::DataSource& pag = cheio.pagamentosIntervalo();
    // Ends the test unless there are exactly two rows, since the next checks read rows 0 and 1.
    // They also fix the order, with the bank first.
    ASSERT_EQ(pag.rowCount(), 2);
    EXPECT_EQ(report::keyText(pag.value(0, "TIPO_PAG")), QStringLiteral("Pagamento em Banco"));
    EXPECT_EQ(report::keyText(pag.value(1, "TIPO_PAG")), QStringLiteral("Pagamento em Contra Cheque"));

    // "RESUMO TOTAL": the employer's share alone (the RAT has its own line), RAT with the entity's FAP.
    const auto linhas = summaries::linhasResumoTotal(cheio.taxas());
    data::ValoresGrupo tot = cheio.intervalo();
    // The share is taken from totalInss, not from the monthly bases, and it doesn't contain the
    // RAT.
    EXPECT_EQ(linhaGeralDe(linhas, "INSS Empresa")->valor(tot), summaries::percentual(tot.valor("totalInss"), M("20")));
    // The line is worked out on the interval's baseRat at 2 × 1.05 = 2.1 %, so a base of 1000
    // gives 21.
    EXPECT_EQ(linhaGeralDe(linhas, "Alíquota RAT")->valor(tot), summaries::percentual(rat[0], M("2.1")));
    // This caption shows the two factors without their product, unlike the monthly one, which
    // reads "(2% X 1,05 = 2,1%)".
    EXPECT_EQ(linhaGeralDe(linhas, "Alíquota RAT")->taxa(tot), QStringLiteral("(RAT X FAP 2% X 1,05 )"));
    EXPECT_EQ(linhaGeralDe(linhas, "Total Líquido")->valor(tot), totais[0] - totais[1]);

    // The partial factor at 50 %: the scaled sums halved (maternity with ABATER_LM13 too), the rest kept.
    p.parcial = M("50");
    // The factor takes effect in a second object. The first one was built before the factor was
    // set and supplies the full amounts.
    summaries::FigurasGeral meio(dm.VADIravid, p, primeira, motor);
    const data::ValoresGrupo a = cheio.competencia("2026", "03"), b = meio.competencia("2026", "03");
    // A maternity amount of zero would be equal to its own half, so the check of the scaling needs
    // a positive one.
    EXPECT_GT(a.valor("salmat"), Currency());
    // Each of these has to be the full amount times 0.5. The next loop lists figures that must
    // stay as they are, among them counts, absences and the own-scheme base. A new figure belongs
    // in one list or the other.
    for (const char* n : {"baseInss", "baseRat", "salfam", "salmat", "fgts", "banco", "contraCheque", "salfamPm"})
        EXPECT_EQ(b.valor(n), summaries::aplicarFator(a.valor(n), M("0.5"))) << n;
    for (const char* n : {"qtdeInss", "faltas", "outras", "agente", "orcamentario", "vinculos", "basePm"})
        EXPECT_EQ(b.valor(n), a.valor(n)) << n;
    // The interval's own base is scaled as well, and compared with the unscaled sum of the
    // statement.
    EXPECT_EQ(meio.intervalo().valor("baseRat"), summaries::aplicarFator(rat[0], M("0.5")));

    // The report: a page per competence, then the "RESUMO TOTAL" with its payment types.
    p.parcial = Currency();
    summaries::reports::ExecucaoResumoGeral run(dm.VADIravid, p);
    // Renders the report to a PDF with its pages kept in memory, and reads the text back page by
    // page.
    const QStringList paginas = pdfPages(run.documento(data::entidadeRelatorio(ctx(), false), nullptr,
                                                       report::PageStorage::Memory),
                                         "resumo-geral-intervalo.pdf");
    // Only a lower limit, because the total may share a page with March or run on to further
    // pages. The assertion protects the two page reads that follow.
    ASSERT_GE(paginas.size(), 2);
    EXPECT_TRUE(paginas[0].contains("Fevereiro de 2026"));
    EXPECT_TRUE(paginas[1].contains("Março de 2026"));
    // Everything from the second page on is joined, so the search works wherever the total's lines
    // fall.
    const QString fim = paginas.mid(1).join(u'\n');
    // The helper gives back an empty text when every caption is found in the given order, so a
    // failure prints what was missing.
    EXPECT_EQ(reports_fixture::missingInOrder(fim, {"RESUMO TOTAL", "Cód.", "Descrição", "Total de Proventos",
                                                    "Total de Descontos", "Total Líquido", "Base de Cálculo p/ Inss",
                                                    "INSS Empresa", "Alíquota RAT", "FGTS", "Pagamento em Banco",
                                                    "Pagamento em Contra Cheque", "Total de Vínculos:"}),
              QString());
    // The month's page prints the same caption: the total's line is the one after the heading.
    EXPECT_TRUE(reports_fixture::lineWith(fim.mid(fim.indexOf("RESUMO TOTAL")), "Base de Cálculo p/ Inss")
                    .contains(report::formatNumber(tot.valor("totalInss"), "###,###,##0.00")));
}

// The organ general summary: every organ's figures equal their own statements.
TEST_F(ResumoGeralTest, OrganFiguresEqualTheirOwnStatements)
{
    for (const char* tipo : {"N", "D"}) {
        SCOPED_TRACE(tipo);
        const ParametrosResumo p = parametros(tipo);
        // A single object serves all organs of the payroll, and each organ's group is asked for by
        // its code.
        summaries::FigurasOrgao f(dm.VADIravid, p, motor);
        EXPECT_EQ(f.decimoFinal(), tipo == std::string("D"));
        for (const char* orgao : {"1", "2"}) {
            SCOPED_TRACE(orgao);
            const data::ValoresGrupo& g = f.orgao(orgao);
            // The tail of every organ statement: organ, competence, filter and the flag for events
            // that enter the net pay. The FGTS check below removes that last condition by its
            // exact text. If the spelling here changes and the other doesn't, nothing is removed
            // and the FGTS statement keeps the flag.
            const QString o = QStringLiteral(" AND F.CD_ORGAO = %1 AND ANO_REF||MES_REF = '202603'").arg(orgao)
                              + p.filtro1.sql + " AND P.ACUM_LIQUIDO = 'S'";
            // Runs a statement that gives one amount. The extra condition comes before the shared
            // tail, so it is either empty or begins with " AND".
            const auto s = [&](const char* coluna, const char* condicao) {
                return valor(QStringLiteral("SELECT %1").arg(QString::fromLatin1(coluna)) + kT + condicao + o, p);
            };
            // The rule for the general scheme in this report asks for DESC_RAT and DESC_PTR
            // together. The general summary tests only one of them for each base.
            const char* geral = " AND V.DESC_RAT = 'S' AND V.DESC_PTR = 'S' AND V.REG_PREV = '1'";
            // The joined condition is a temporary that lives until the end of the whole
            // expression, so the pointer taken from it is good during the call. Keeping the
            // pointer in a variable would leave it dangling.
            const Currency base = s("COALESCE(SUM(VL_TOTAL_PRO),0)  - COALESCE(SUM(VL_TOTAL_DSP),0)",
                                    (QByteArray(" AND P.INSS = 'S'") + geral).constData());
            EXPECT_EQ(g.valor("baseInss"), base);
            EXPECT_EQ(g.valor("vinculos"), s("COUNT(DISTINCT(F.MATRICULA))", ""));
            const Currency salfam = s("COALESCE(SUM(VL_TOTAL_PRO),0)", (QByteArray(" AND P.CPROV = 'SF'") + geral).constData());
            const Currency salmat = s("COALESCE(SUM(VL_TOTAL_PRO),0)", (QByteArray(" AND P.CPROV = 'LM'") + geral).constData());
            // The employees' own contributions are the deductions with codes IN and ID. The bond
            // type needs the two flags here too, but there is no condition on the pension scheme,
            // so the shared text above can't be used.
            const Currency empregados = s("COALESCE(SUM(VL_TOTAL_DSP),0)",
                                          " AND V.DESC_RAT = 'S' AND V.DESC_PTR = 'S' AND P.CPROV IN ('IN', 'ID')");
            EXPECT_EQ(g.valor("salfam"), salfam);
            EXPECT_EQ(g.valor("salmat"), salmat);
            EXPECT_EQ(g.valor("empregadosInss"), empregados);
            EXPECT_EQ(g.valor("salfamPm"), s("COALESCE(SUM(VL_TOTAL_PRO),0)", " AND P.CPROV = 'SF' AND V.REG_PREV = '2'"));
            EXPECT_EQ(g.valor("salmatPm"), s("COALESCE(SUM(VL_TOTAL_PRO),0)", " AND P.CPROV = 'LM' AND V.REG_PREV = '2'"));
            EXPECT_EQ(g.valor("empregadosPm"), s("COALESCE(SUM(VL_TOTAL_DSP),0)", " AND P.CPROV IN ('PM', 'PS')"));
            EXPECT_EQ(g.valor("orcamentario"), s("COALESCE(SUM(VL_TOTAL_PRO),0)", " AND P.CLASSIFICACAO = 'O'"));
            // FGTS: events with INSS incidence whether or not they enter the net pay.
            const QString semLiquido = QString(o).remove(" AND P.ACUM_LIQUIDO = 'S'");
            // Grouped by rate for the same reason as in the general summary: each rate has to meet
            // its own base before the amounts are added.
            EXPECT_EQ(g.valor("fgts"),
                      valor(QStringLiteral("SELECT SUM(TOT_FGTS) FROM (SELECT (COALESCE(SUM(VL_TOTAL_PRO),0) - "
                                           "COALESCE(SUM(VL_TOTAL_DSP),0))*COALESCE(V.ALIQ_FGTS,0)/100 TOT_FGTS")
                                + kT + " AND P.INSS = 'S' AND V.CALC_FGTS = 'S'" + semLiquido + " GROUP BY V.ALIQ_FGTS)",
                            p));
            // Unlike the general summary, this base has no DESC_PTR condition, and its tail limits
            // it to events that enter the net pay. The two selections are therefore not
            // interchangeable.
            const Currency pm = basePropria(
                *this,
                QStringLiteral("SELECT F.MATRICULA,F.ANO_REF,F.MES_REF,F.TIPOFOLHA,CASE WHEN F.TIPODECIMO = 'R' THEN 'N' "
                               "else F.TIPODECIMO END AS TIPODECIMO")
                    + kT + " AND P.AC_PMSS = 'S' AND ( (V.REG_PREV = '2') OR ((V.REG_PREV = '3') AND (VF.OPT_PM = 'S' )) )"
                    + o + " GROUP BY F.MATRICULA,F.ANO_REF,F.MES_REF,F.TIPOFOLHA,F.TIPODECIMO",
                p);
            EXPECT_EQ(g.valor("basePm"), pm);
            EXPECT_EQ(g.valor("ptrPm"), summaries::percentual(pm, M("11")));
            EXPECT_EQ(g.valor("reservaPm"), summaries::percentual(pm, M("2")));
            // Employer INSS and RAT × FAP of the typed competence; GPS without the harmful agent.
            const Currency patronal = summaries::percentual(base, M("20"));
            // The full base is used here and for the employer's share. No advance is taken off, in
            // the 13th payroll either.
            const Currency ratFap = summaries::percentual(base, M("2.1"));
            EXPECT_EQ(g.valor("patronal"), patronal);
            EXPECT_EQ(g.valor("rat"), ratFap);
            // Worked example with a base of 1000, 80 withheld from employees and a family
            // allowance of 10: 80 + 200 + 21 - 10 = 291. The allowances are subtracted because
            // they lower what is due.
            EXPECT_EQ(g.valor("gps"), empregados + patronal + ratFap - salfam - salmat);
            // Here the competence is part of the condition, together with the organ. The general
            // summary's statement has neither.
            EXPECT_EQ(g.valor("agente"),
                      valor(QStringLiteral(" select sum(valor) vl_agente_nocivo from (")
                                + FuncaoGeral::RetornaSQLVlrAgenteNocivo()
                                + ") f inner join  vinculos_funcionario vf on VF.MATRICULA = F.MATRICULA  where 1 = 1 "
                                  " AND MES_REF = '03' AND ANO_REF ='2026'" + p.filtro1.sql + " AND F.CD_ORGAO = " + orgao,
                            p));
            // The 13th lines, the listing's organ rules.
            EXPECT_EQ(g.valor("ds") - g.valor("dt"), s("COALESCE(SUM(VL_TOTAL_PRO),0)", " AND P.CPROV = 'DS'")
                                                         - s("COALESCE(SUM(VL_TOTAL_DSP),0)", " AND P.CPROV = 'DT'"));
            EXPECT_EQ(g.valor("ir"), s("COALESCE(SUM(VL_TOTAL_DSP),0)", " AND P.CPROV = 'IR'"));
        }
        // Without these two checks, the comparisons for organ 2 could pass on a fixture that had
        // neither amount.
        if (tipo == std::string("N")) {
            EXPECT_GT(f.orgao("2").valor("agente"), Currency()) << "the fixture has a harmful agent in organ 2";
            EXPECT_GT(f.orgao("2").valor("baseInss"), Currency());
        }
    }
    // No FAP for the typed competence: the RAT alone.
    exec("update FAP_COMPETENCIA set FAP = null");
    // A new object is built after each change of the table, so that the rates are read again.
    summaries::FigurasOrgao semFap(dm.VADIravid, parametros(), motor);
    EXPECT_EQ(summaries::rotuloRatOrgao(semFap.taxas()), QStringLiteral("(2%)"));
    // With the FAP null the rate is the plain 2 %: a base of 1000 gives 20 instead of 21.
    EXPECT_EQ(semFap.orgao("2").valor("rat"), summaries::percentual(semFap.orgao("2").valor("baseInss"), M("2")));
    // Puts the value back and repeats the check, which shows that the caption follows the table.
    exec("update FAP_COMPETENCIA set FAP = 1.05");
    EXPECT_EQ(summaries::rotuloRatOrgao(summaries::FigurasOrgao(dm.VADIravid, parametros(), motor).taxas()),
              QStringLiteral("(2% X 1,05 = 2,1%)"));
}

// Both reports read back: the general summary's lines in order, and the sector summary
// with "Resumo Geral" (an organ with no INSS base hides its base lines, the next shows them).
TEST_F(ResumoGeralTest, ReportsReadBack)
{
    const report::EntityInfo entidade = data::entidadeRelatorio(ctx(), false);
    {
        exec("update PARAMS_SYSTEM set DESCONTOS_13_PARC1 = 'S'");
        ParametrosResumo p = parametros("D");
        p.vinculos.clear(); // every bond type listed
        // Turns on the closing "FILTROS:" section, which prints the texts handed over below. The
        // date and time are turned off, and the missing "Data/Hora" is checked further down.
        p.mostraFiltros = true;
        p.dataHora = false;
        p.filtros = {"Tipo: D - FOLHA"};
        summaries::reports::ExecucaoResumoGeral run(dm.VADIravid, p);
        ASSERT_FALSE(run.vazia());
        const QStringList paginas =
            pdfPages(run.documento(entidade, nullptr, report::PageStorage::Memory), "resumo-geral.pdf");
        // Ends the test unless there is exactly one page, since the rest of this block reads page
        // 0.
        ASSERT_EQ(paginas.size(), 1);
        const QString t = paginas[0];
        EXPECT_TRUE(t.contains("RESUMO GERAL DA FOLHA DE PAGAMENTO"));
        EXPECT_TRUE(reports_fixture::lineWith(t, "Competência:").contains("Março de 2026"));
        // Neither text has been set at this point, so their headings have to be missing as well.
        // The second run below sets them and expects the headings.
        EXPECT_FALSE(t.contains("INFORMAÇÕES:"));
        EXPECT_FALSE(t.contains("Obs.:"));
        EXPECT_FALSE(t.contains("Data/Hora"));
        // Checks that the captions come in this order, the 13th lines included, since this payroll
        // is a final 13th. Figures are looked up separately, on the line of their caption.
        EXPECT_EQ(reports_fixture::missingInOrder(
                      t, {"Cód.", "Descrição", "Qtde", "Proventos", "Despesas", "Totais", "13 SALARIO", "ADIANTAMENTO 13",
                          "Total de Proventos", "Total de Descontos",
                          "Total Proventos Parc. Final 13º c/Adiant. Deduzido",
                          "Total Descontos Parc. Final 13º sem Desc. Adiantamento", "Total Líquido",
                          "Base de Cálculo p/ Inss", "Total Sal. Maternidade INSS", "INSS Empresa",
                          "Alíquota RAT X FAP", "Total Outras Entidades", "Base p/ Prev. Municipal",
                          "Total Líquido menos Sal. Fam., Lic. Mat e Faltas",
                          "Total Proventos menos Sal. Fam , Lic Mat e Faltas", "Total Orçamentário",
                          "Total Extra-Orçamentário", "Total de Vínculos:", "FILTROS:", "VÍNCULOS:"}),
                  QString());
        // DS 6.600,00 less the advance 1.000,00; the base 3.800,00 less the advance.
        EXPECT_TRUE(reports_fixture::lineWith(t, "Parc. Final 13º c/Adiant").contains("5.600,00"));
        EXPECT_TRUE(reports_fixture::lineWith(t, "Base de Cálculo p/ Inss").contains("2.800,00"));
        EXPECT_TRUE(reports_fixture::lineWith(t, "Alíquota RAT X FAP").contains("(2% X 1,05 = 2,1%)"));
        // The maternity line is printed even when its amount is zero, while several other lines
        // are hidden in that case.
        EXPECT_TRUE(reports_fixture::lineWith(t, "Total Sal. Maternidade INSS").contains("0,00"));
        EXPECT_TRUE(t.contains("50-TEMPORARIO")) << "every bond type when none is handed";
        // An information text raises the title.
        p.informacao = "FOLHA DE DEZEMBRO";
        p.observacao = "CONFERIDO";
        // A new run is made after the texts are set, so the first document isn't affected by them.
        summaries::reports::ExecucaoResumoGeral comInfo(dm.VADIravid, p);
        const QStringList outra =
            pdfPages(comInfo.documento(entidade, nullptr, report::PageStorage::Memory), "resumo-geral-info.pdf");
        ASSERT_FALSE(outra.isEmpty());
        EXPECT_TRUE(outra[0].contains("INFORMAÇÕES:"));
        EXPECT_TRUE(outra[0].contains("Obs.:"));
    }
    {
        // Organ 1's general-scheme bonds moved to a type without RAT: no INSS base there.
        exec("update FOLHA set VINCULO = 50 where MATRICULA in ('0000001', '0000002')");
        ParametrosResumo p = parametros();
        // Adds a summary page after the last sector of each organ, which gives the five pages
        // expected below.
        p.resumoGeral = true;
        summaries::reports::ExecucaoResumo run(dm.VADIravid, summaries::Variante::Setor, p);
        const QStringList paginas =
            pdfPages(run.documento(entidade, nullptr, report::PageStorage::Memory), "resumo-setor-geral.pdf");
        // Sectors 1 and 12, organ 1's summary, sector 3, organ 2's summary.
        ASSERT_EQ(paginas.size(), 5);
        // These are the sector pages. The heading may appear only on the summaries, at positions 2
        // and 4.
        for (int i : {0, 1, 3})
            EXPECT_FALSE(paginas[i].contains("RESUMO GERAL")) << i;
        const QString org1 = paginas[2], org2 = paginas[4];
        EXPECT_TRUE(org1.contains("RESUMO GERAL"));
        // The sector header prints "Órgão:" as well: the organ's line is the one under the summary's heading.
        const auto orgaoDoResumo = [](const QString& pagina) {
            return reports_fixture::lineWith(pagina.mid(pagina.indexOf("RESUMO GERAL")), "Órgão:");
        };
        EXPECT_TRUE(orgaoDoResumo(org1).contains("1 - SECRETARIA DE ADMINISTRACAO"));
        EXPECT_TRUE(orgaoDoResumo(org2).contains("2 - SECRETARIA DE SAUDE"));
        // Each caption has to be missing for organ 1 and present for organ 2. The second half
        // proves that the line is hidden by its amount and not just absent from the report.
        for (const char* l : {"Base P/Cálculo do INSS", "INSS Empresa", "Alíquota RAT X FAP", "Total GPS", "Total FGTS"}) {
            EXPECT_FALSE(org1.contains(QString::fromUtf8(l))) << l;
            EXPECT_TRUE(org2.contains(QString::fromUtf8(l))) << l;
        }
        EXPECT_EQ(reports_fixture::missingInOrder(
                      org2, {"Emissão:", "Competência:", "Cód.", "Descrição", "Qtde.", "Proventos", "Descontos",
                             "Total de Proventos", "Total de Descontos", "Total Líquido", "Base P/Cálculo do INSS",
                             "Total S. Maternidade INSS", "Total Empregados INSS", "INSS Empresa", "Agente Nocivo",
                             "Alíquota RAT X FAP", "Total GPS", "Base P/Cálculo Prev. Municipal",
                             "Fundo de Reserva Prev. Municipal", "Total FGTS", "Total Empregados Prev. Municipal",
                             "Total Orçamentário", "Total de Vínculos"}),
                  QString());
        EXPECT_FALSE(org2.contains("Parc. Final 13º")) << "a normal payroll";
        // Organ 1 still prints its own-scheme line, so the hiding works line by line and doesn't
        // drop the whole block.
        EXPECT_TRUE(org1.contains("Fundo de Reserva Prev. Municipal"));
    }
}

// The RAT line's count keeps its column unless the rate text comes within 5 points of
// it; the next group starts from the column again.
TEST(ResumoGeralLinhas, CountMovesRightOfALongRateText)
{
    // Width of one character in millimetres: 8 points at 0.6 of the size are 4.8 points, and at
    // 25.4 / 72 mm per point that is about 1.693 mm. Every character counts the same, as in a
    // fixed-width font.
    const double letra = 8 * 0.6 * 25.4 / 72.0;
    struct Caso
    {
        const char* taxa;
        const char* qtde;
        double esquerda; // the count's expected left edge; < 0: in its column
    };
    // Where the rate text begins. The normal caption has 18 characters and ends near 61.5 mm, well
    // short of the count's column at 90. The long one has 49 characters and ends near 114 mm, past
    // the column's right edge at 110. The count then has to start 5 points further on, near 115.7
    // mm.
    const double inicioTaxa = 31;
    for (const Caso& c : {Caso{"(2% X 1,05 = 2,1%)", "12", -1},
                          Caso{"(2% X 1,05 = 2,1%)XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "12",
                               inicioTaxa + 49 * letra + report::ptToMm(5)},
                          Caso{"", "12345", -1}}) {
        // A band with just the two elements concerned. The function finds them by the prefix "f0"
        // followed by "Taxa" and "Qtde", so these names have to match.
        report::Band b(QStringLiteral("f"), report::BandKind::GroupFooter, 4, 0);
        b.add(report::Element::label(QString::fromLatin1(c.taxa), QRectF(inicioTaxa, 0, 141, 4)).named("f0Taxa"));
        b.add(report::Element::label(QString::fromLatin1(c.qtde), QRectF(90, 0, 20, 4), report::Align::Right)
                  .named("f0Qtde"));
        // The column's left edge and width are handed over on each call, so the function can put
        // the count back without having stored its first position.
        summaries::reports::afastarQtdeDaTaxa(b, "f0", 90, 20);
        const report::Element* q = b.element("f0Qtde");
        if (c.esquerda < 0) {
            EXPECT_DOUBLE_EQ(q->rect.left(), 90) << c.taxa;
            // A count that stays in its column also stays aligned to the right.
            EXPECT_EQ(q->align, report::Align::Right);
        } else {
            EXPECT_NEAR(q->rect.left(), c.esquerda, 1e-9) << c.taxa;
            // The count is moved and not resized, so its width stays that of the column.
            EXPECT_DOUBLE_EQ(q->rect.width(), 20);
            // The next group, with a short rate, has its count back in the column.
            b.element("f0Taxa")->text = "(2%)";
            summaries::reports::afastarQtdeDaTaxa(b, "f0", 90, 20);
            EXPECT_DOUBLE_EQ(b.element("f0Qtde")->rect.left(), 90);
        }
    }
}

// The emission counted in the operator's activity.
TEST_F(ResumoGeralTest, EmissionCounted)
{
    // Runs the query again on each call. The COALESCE gives 0 when the operator has no row yet, so
    // the first reading needs no special case.
    const auto contagem = [&] {
        return valor("SELECT COALESCE(SUM(QTD), 0) FROM CONTAGEM WHERE USUARIO = 'MARIA' AND TIPO = 'EMISSAO' "
                     "AND DESTINO = 'RESGERAL'",
                     parametros());
    };
    // The starting count is read first, so the test doesn't depend on what the fixture has already
    // recorded.
    const Currency antes = contagem();
    summaries::reports::ExecucaoResumoGeral::registrarEmissao(dm.VADIravid, "MARIA");
    summaries::reports::ExecucaoResumoGeral::registrarEmissao(dm.VADIravid, "MARIA");
    // QTD is summed, so it makes no difference whether the second emission adds a row or raises
    // the first one.
    EXPECT_EQ(contagem(), antes + Currency::fromUnits(2));
}

} // namespace resumo_geral_teste
} // namespace
