// The summaries by bond type and by organ and SIOPE modality: every figure of each
// group against its own statement (the bond type's without the bond's posting, the
// modality's with it), the own-scheme shares at the competence's rates, the twelfth
// of the maternity pay in a final 13th, and the pages read back from the PDF.

#include "reports/summaries/reports/TRptResFolhVinculo.h"

#include "ResumosFixture.h"
#include "data/FigurasFolha.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/dataset/Dataset.h"

#include <gtest/gtest.h>

namespace {
namespace resumo_vinculo_siope_teste {

using listagem_fixture::M;
using resumos_fixture::kB;
using resumos_fixture::kC;
using resumos_fixture::kT;
using resumos_fixture::pagar;
using summaries::ParametrosResumo;
using summaries::ResumoPor;
using sys::Currency;

// The pay rows by bond type: no posting joined.
const char* const kTV = " FROM FOLHA F , PROVENTOS P,VINCULOS_FUNCIONARIO VF,VINCULOS V WHERE P.CODIGO = F.CD_PROVENTO "
                        "AND VF.MATRICULA = F.MATRICULA AND F.VINCULO = V.CODIGO";

// Shared by the tests below: SetUp adds own-scheme rates and SIOPE modalities to the base
// fixture's data, and conferir recomputes a group's figures with plain SQL. The expected values
// come from statements run on the same database, so changing the fixture's amounts moves both
// sides together. Only the few literal amounts in the tests would need changing by hand.
class ResumoVinculoSiopeTest : public resumos_fixture::ResumosTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first: the updates below change rows already in ENTIDADE and
        // FOLHA, and an update that finds no row changes nothing without failing.
        ResumosTest::SetUp();
        // The entity's own-scheme rates differ from the competence's (11 % and 2 %).
        exec("update ENTIDADE set PERC_PMSS = 5, PM_FUND_RESERVA = 1");
        // Code and number differ on purpose. The payroll rows point to the code (1), while the
        // pages and the line statement show the number (101), so mixing up the two columns makes a
        // test fail.
        exec("insert into MODALIDADE_SIOPE (CODIGO, NUMERO, DESCRICAO) values (1, '101', 'EDUCACAO INFANTIL')");
        exec("insert into MODALIDADE_SIOPE (CODIGO, NUMERO, DESCRICAO) values (2, '102', 'ENSINO FUNDAMENTAL')");
        // Organ 1 in two modalities; organ 2's rows have none.
        exec("update FOLHA set CODIGO_MOD_SIOPE = 1 where MATRICULA in ('0000001', '0000002', '0000003')");
        // Bond 4 is alone in modality 2, which gives organ 1 a second group. Rows that no update
        // touches keep an empty modality and must not form a group.
        exec("update FOLHA set CODIGO_MOD_SIOPE = 2 where MATRICULA = '0000004'");
    }

    // Every figure of a group equals its statement over `tabelas` with `grupo` appended.
    void conferir(const data::ValoresGrupo& v, const ParametrosResumo& p, ResumoPor por, const QString& grupo,
                  bool abaterLm13)
    {
        // The grouping chooses the joins. By bond type the statements run over kTV, so a bond with
        // an unknown posting still counts; by modality they run over kT, where such a bond drops
        // out. The few conditions that also differ between the two are chosen from this flag
        // further down.
        const bool porVinculo = por == ResumoPor::Vinculo;
        const QString T = QString::fromLatin1(porVinculo ? kTV : kT);
        // The tail shared by nearly all the statements. The grupo text comes last and must start
        // with " AND", because it is glued directly to the pay-row selection.
        const QString fechado = QString::fromLatin1(kB) + kC + p.filtro1.sql + grupo;
        // Runs one aggregate over the chosen tables and returns its two columns. T already holds
        // the WHERE, so condicao is either empty or starts with " AND". The row is read as exactly
        // two columns, so colunas must name two.
        const auto soma = [&](const char* colunas, const QString& condicao) {
            return linha(QStringLiteral("SELECT %1").arg(QString::fromLatin1(colunas)) + T + condicao + fechado, p, 2);
        };
        const char* qtdeLiquido = "COUNT(DISTINCT F.MATRICULA), COALESCE(SUM(VL_TOTAL_PRO),0) - COALESCE(SUM(VL_TOTAL_DSP),0)";
        // The base is net: pay less deductions over the events marked for INSS, plus those of
        // category DP. The count is of distinct registrations, so a bond with several such events
        // counts once.
        const auto inss = soma(qtdeLiquido, " AND (P.INSS = 'S' OR P.CPROV = 'DP') AND V.DESC_PTR = 'S' AND V.REG_PREV = '1'");
        EXPECT_EQ(v.valor("qtdeInss"), inss[0]);
        EXPECT_EQ(v.valor("baseInss"), inss[1]);
        // The share is taken on the summed base, not row by row, so rounding happens once. A base
        // of 1.800,00 gives 360,00 at 20 %.
        EXPECT_EQ(v.valor("patronal"), summaries::percentual(inss[1], M("20")));
        // The RAT base is not simply the INSS base. By bond type the DP events are left out, by
        // modality they are kept, and both look at the bond type's RAT flag instead of its INSS
        // flag.
        const auto rat = soma(qtdeLiquido, porVinculo ? " AND P.INSS = 'S' AND V.DESC_RAT = 'S' AND V.REG_PREV = '1'"
                                                      : " AND (P.INSS = 'S' OR P.CPROV = 'DP') AND V.DESC_RAT = 'S' AND "
                                                        "V.REG_PREV = '1'");
        EXPECT_EQ(v.valor("qtdeRat"), rat[0]);
        EXPECT_EQ(v.valor("baseRat"), rat[1]);
        // The rate here is 2.1, not the bare 2 % that the page test reads after setting the
        // entity's FAP to 0. A change to the fixture's FAP or RAT rate has to be carried over to
        // this literal.
        EXPECT_EQ(v.valor("rat"), summaries::percentual(rat[1], M("2.1")));
        // Family pay appears twice, once for scheme 1 and once for scheme 2, under different
        // figure names. The maternity pay here is that of scheme 2 only; scheme 1's has rules of
        // its own and is checked separately below.
        for (const auto& [nome, qtde, cprov, regime] :
             {std::tuple{"salfam", "qtdeSalfam", "SF", "1"}, std::tuple{"salfamPm", "qtdeSalfamPm", "SF", "2"},
              std::tuple{"salmatPm", "qtdeSalmatPm", "LM", "2"}}) {
            const auto x = soma("COUNT(DISTINCT F.MATRICULA), COALESCE(SUM(VL_TOTAL_PRO),0)",
                                QStringLiteral(" AND P.CPROV = '%1' AND V.REG_PREV = '%2'")
                                    .arg(QString::fromLatin1(cprov), QString::fromLatin1(regime)));
            EXPECT_EQ(v.valor(QString::fromLatin1(qtde)), x[0]) << nome;
            EXPECT_EQ(v.valor(QString::fromLatin1(nome)), x[1]) << nome;
        }
        // The category is read from the event by bond type and from the payroll row itself by
        // modality. The two columns can differ for one row, so they are not interchangeable here.
        const QString categoria = porVinculo ? QStringLiteral("P.CPROV") : QStringLiteral("F.CPROV");
        // With the deduction on, the inner query gives one row per registration, each counting 1.
        // In a final 13th the amount is a twelfth of the maternity pay from the year's first month
        // up to the reference month: 1.200,00 paid gives 100,00. The condition lets in every 13th
        // row of scheme 1, since the maternity pay itself sits in the monthly payrolls and would
        // otherwise never be reached. With the deduction off, only rows of category LM count, at
        // their own value.
        const auto lm = abaterLm13
            ? linha(QStringLiteral("select coalesce(SUM(QTDELM),0), coalesce(SUM(TOT_LM),0) FROM (SELECT 1 QTDELM, CASE "
                                   "WHEN tipofolha = 'D' and tipodecimo = 'F' THEN (select (COALESCE(SUM(VL_TOTAL_PRO),0))/12 "
                                   "from FOLHA F1 where F1.ano_ref = F.ano_ref and F1.mes_ref <= F.mes_ref and f1.matricula "
                                   "= F.matricula and F1.cprov = 'LM') ELSE COALESCE(SUM(VL_TOTAL_PRO),0) END AS TOT_LM")
                        + T + " AND (" + categoria + " = 'LM' OR F.TIPOFOLHA = 'D' ) AND V.REG_PREV = '1'" + fechado
                        + " GROUP BY F.TIPOFOLHA,F.TIPODECIMO,F.ANO_REF,F.MES_REF,F.MATRICULA) Q",
                    p, 2)
            : linha(QStringLiteral("SELECT COUNT(DISTINCT F.MATRICULA), COALESCE(SUM(VL_TOTAL_PRO),0)") + T + " AND "
                        + categoria + " = 'LM' AND V.REG_PREV = '1'" + fechado
                        + " GROUP BY F.TIPOFOLHA,F.TIPODECIMO,F.ANO_REF,F.MES_REF",
                    p, 2);
        EXPECT_EQ(v.valor("qtdeSalmat"), lm[0]);
        EXPECT_EQ(v.valor("salmat"), lm[1]);
        // Each FGTS rate is applied to its own base before adding up, so bond types with different
        // rates can share a group. For instance 1.000,00 at 8 % and 500,00 at 2 % give 80,00 +
        // 10,00 = 90,00, which no single rate on 1.500,00 would express. A missing rate counts as
        // 0.
        const auto fgts = linha(QStringLiteral("SELECT sum(Q), SUM(TOT) FROM (SELECT COUNT(DISTINCT F.MATRICULA) Q, "
                                               "(COALESCE(SUM(VL_TOTAL_PRO),0) - COALESCE(SUM(VL_TOTAL_DSP),0))*"
                                               "COALESCE(V.ALIQ_FGTS,0)/100 TOT")
                                    + T + " AND P.INSS = 'S' AND V.CALC_FGTS = 'S'" + fechado + " GROUP BY V.aliq_fgts) ",
                                p, 2);
        EXPECT_EQ(v.valor("qtdeFgts"), fgts[0]);
        EXPECT_EQ(v.valor("fgts"), fgts[1]);
        // Absences are deductions, so the sum is over VL_TOTAL_DSP. The constant 0 only fills the
        // second column that soma reads; the count of bonds in the next check does the same.
        EXPECT_EQ(v.valor("faltas"), soma("COALESCE(SUM(VL_TOTAL_DSP),0), 0", " AND P.CPROV = 'FA'")[0]);
        EXPECT_EQ(v.valor("vinculos"), soma("COUNT(DISTINCT(F.MATRICULA)), 0", QString())[0]);
        // The net pay is split by the bond's CONTRA_CHEQUE flag: N goes to the bank figure and S
        // to the other. The columns are in the opposite order to the checks above, amount first
        // and count second.
        for (const auto& [nome, qtde, cc] :
             {std::tuple{"banco", "qtdeBanco", "N"}, std::tuple{"contraCheque", "qtdeContraCheque", "S"}}) {
            const auto x = soma("COALESCE(SUM(VL_TOTAL_PRO),0) - COALESCE(SUM(VL_TOTAL_DSP),0), COUNT(DISTINCT F.MATRICULA)",
                                QStringLiteral(" AND P.ACUM_LIQUIDO = 'S' AND VF.CONTRA_CHEQUE = '%1'").arg(QString::fromLatin1(cc)));
            EXPECT_EQ(v.valor(QString::fromLatin1(nome)), x[0]) << nome;
            EXPECT_EQ(v.valor(QString::fromLatin1(qtde)), x[1]) << nome;
        }
        // The harmful-agent statement is wrapped and given the alias F, so conditions written for
        // the payroll apply to it unchanged. It must therefore supply each column of F that the
        // selection or the group names. The "1 = 1" lets every appended condition begin with AND.
        EXPECT_EQ(v.valor("agente"),
                  valor(QStringLiteral("select sum(valor) from (") + FuncaoGeral::RetornaSQLVlrAgenteNocivo()
                            + ") f inner join vinculos_funcionario vf on VF.MATRICULA = F.MATRICULA where 1 = 1 " + kB
                            + kC + p.filtro1.sql + grupo,
                        p));

        // The own-scheme base through the collective base; its shares at the competence's rates.
        ds::Dataset linhasPm(dm.VADIravid);
        // One row per registration, competence and payroll, which is what the collective base
        // calculation walks through. Scheme 2 enters always, scheme 3 only when the bond opted in
        // (OPT_PM). By modality a 13th type of R is handed over as N; by bond type it stays as it
        // is.
        linhasPm.setSql(QStringLiteral("SELECT F.MATRICULA,F.ANO_REF,F.MES_REF,F.TIPOFOLHA,")
                        + (porVinculo ? QStringLiteral("F.TIPODECIMO")
                                      : QStringLiteral("CASE WHEN F.TIPODECIMO = 'R' THEN 'N' else F.TIPODECIMO END"))
                        + " AS TIPODECIMO" + kT + " AND P.AC_PMSS = 'S' AND V.DESC_PTR = 'S' AND ( (V.REG_PREV = '2') "
                        + "OR ((V.REG_PREV = '3') AND (VF.OPT_PM = 'S' )) )" + fechado
                        + " GROUP BY F.MATRICULA,F.ANO_REF,F.MES_REF,F.TIPOFOLHA,F.TIPODECIMO ");
        // The selection may carry parameters that this statement does not name, so only the names
        // found in its text are set.
        for (const auto& [nome, x] : p.filtro1.params)
            if (linhasPm.parameterNames().contains(nome))
                linhasPm.setParam(nome, x);
        linhasPm.open();
        // The expected base comes from the payroll's own calculation, not from a sum written here.
        // The dataset is opened, with its parameters set, before it is handed over.
        const Currency pm = FuncaoGeral::BaseCalculoPMSSColetiva(ctx(), motor, linhasPm);
        EXPECT_EQ(v.valor("basePm"), pm);
        EXPECT_EQ(v.valor("ptrPm"), summaries::percentual(pm, M("11"))) << "the competence's rate, not the entity's 5 %";
        // The entity holds 1 % for the reserve and the competence 2 %. On a base of 1.000,00 the
        // right answer is 20,00, and 10,00 would show that the wrong table was read.
        EXPECT_EQ(v.valor("reservaPm"), summaries::percentual(pm, M("2")));
    }
};

// By bond type: every figure of each type equals its statement; a bond whose posting
// is not in the register counts in every figure but the budget totals; the other
// entities are the whole selection's in every group (the 13th advance deducted; a
// selection over the contribution row's columns).
TEST_F(ResumoVinculoSiopeTest, FiguresByBondTypeEqualTheirStatements)
{
    // Posting 99 is not in the register, so an inner join on the posting loses bond 2. That makes
    // the difference between kTV and kT visible in type 30.
    exec("update VINCULOS_FUNCIONARIO set LOTACAO = 99 where MATRICULA = '0000002'");
    struct Caso
    {
        const char* tipo;
        bool abaterLm13, abaterDt;
    };
    // Each case switches on one deduction only: DT in the monthly payroll and the maternity
    // twelfth in the 13th. A mix-up of the two settings would then show as a wrong figure.
    for (const Caso& caso : {Caso{"N", false, true}, Caso{"D", true, false}}) {
        SCOPED_TRACE(caso.tipo);
        // The settings are written before the parameters and the figures are built, so that both
        // the code under test and the expected statements run under the same options.
        exec(QStringLiteral("update PARAMS_SYSTEM set ABATER_LM13 = '%1', ABATER_DT = '%2'")
                 .arg(caso.abaterLm13 ? "S" : "N", caso.abaterDt ? "S" : "N"));
        const ParametrosResumo p = parametros(caso.tipo);
        summaries::FigurasPorTipo figuras(dm.VADIravid, ResumoPor::Vinculo, p, motor);
        // This statement has no group condition, since the same total is expected in every bond
        // type. It uses the second selection (filtro2), not the pay-row one.
        const auto outras = linha(QStringLiteral("SELECT COALESCE(SUM(F.VALOR),0), COUNT(DISTINCT F.MATRICULA) FROM "
                                                 "VIEW_DADOS_GPS F, VINCULOS_FUNCIONARIO VF WHERE F.MES_REF = '03' AND "
                                                 "F.ANO_REF ='2026' AND F.TIPOFOLHA = '")
                                      + caso.tipo + "' AND F.tipo = 'OUTRAS' AND F.matricula = VF.MATRICULA " + p.filtro2.sql,
                                  p, 2);
        for (const char* tipo : {"3", "23", "30", "40", "50"}) {
            SCOPED_TRACE(tipo);
            // Bond types are integer codes, so they go into the condition without quotes; the
            // group key passed to grupo is the same code as text.
            const QString G = QStringLiteral(" AND F.VINCULO = ") + tipo;
            const data::ValoresGrupo& v = figuras.grupo({QString::fromLatin1(tipo)});
            conferir(v, p, ResumoPor::Vinculo, G, caso.abaterLm13);
            EXPECT_EQ(v.valor("outras"), outras[0]);
            EXPECT_EQ(v.valor("qtdeOutras"), outras[1]);
            // The DT deductions come off the budget total alone; the extra-budget total never gets
            // this term. The inner FOLHA F hides the outer one, so the subquery is a single amount
            // for the group and needs the selection and the group condition repeated inside it.
            const QString dt = caso.abaterDt
                ? QStringLiteral(" - (SELECT COALESCE(SUM(VL_TOTAL_DSP),0) FROM FOLHA F, VINCULOS_FUNCIONARIO VF WHERE "
                                 "F.CPROV = 'DT' AND VF.MATRICULA = F.MATRICULA ")
                      + p.filtro1.sql + G + ")"
                : QString();
            // Unlike the other figures, these two join the posting even by bond type and are not
            // closed with kB and kC. Only rows with positive pay count, split by the event's
            // classification. The comparison goes through std::string because two char pointers
            // would be compared by address.
            for (const auto& [nome, cl] : {std::pair{"orcamentario", "O"}, std::pair{"extraorcamentario", "E"}})
                EXPECT_EQ(v.valor(QString::fromLatin1(nome)),
                          valor(QStringLiteral("SELECT COALESCE(SUM(VL_TOTAL_PRO),0) ")
                                    + (cl == std::string("O") ? dt : QString()) + kT
                                    + " AND P.ACUM_LIQUIDO = 'S' AND COALESCE(VL_TOTAL_PRO,0) > 0 AND P.CLASSIFICACAO = '"
                                    + cl + "'" + p.filtro1.sql + G,
                                p))
                    << nome;
            if (caso.tipo == std::string("N") && tipo == std::string("30")) {
                EXPECT_EQ(v.valor("baseInss"), M("1800")) << "bond 2 counts without its posting";
                EXPECT_EQ(v.valor("orcamentario"), Currency()) << "the budget totals need the posting";
            }
            if (caso.tipo == std::string("D") && tipo == std::string("23"))
                EXPECT_EQ(v.valor("salmat"), M("100")) << "a twelfth of bond 6's 1.200,00";
        }
        // Equality alone would also hold if both sides were zero, so the statement has to find
        // some amount.
        EXPECT_GT(outras[0], Currency());
    }

    // The other entities with the 13th advance deducted in a final 13th (bond 1), and with
    // a selection of kind "2" over the contribution row's own columns as well as the register.
    exec("update PARAMS_SYSTEM set DESCONTOS_13_PARC1 = 'S'");
    for (const auto& [tipo, extra] : {std::pair{"D", ""}, std::pair{"N", " AND F.CD_SETOR = 3"}}) {
        SCOPED_TRACE(std::string(tipo) + extra);
        ParametrosResumo p = parametros(tipo);
        // Only the second selection is narrowed. The pay-row selection stays whole, so any change
        // in the other entities can come from filtro2 alone.
        p.filtro2.sql += QString::fromLatin1(extra);
        const auto outras = linha(QStringLiteral("SELECT COALESCE(SUM(F.VALOR),0), COUNT(DISTINCT F.MATRICULA) FROM "
                                                 "VIEW_DADOS_GPS F, VINCULOS_FUNCIONARIO VF WHERE F.MES_REF = '03' AND "
                                                 "F.ANO_REF ='2026' AND F.TIPOFOLHA = '")
                                      + tipo + "' AND F.tipo = 'OUTRAS' AND F.matricula = VF.MATRICULA " + p.filtro2.sql,
                                  p, 2);
        EXPECT_GT(outras[0], Currency());
        const summaries::FigurasPorTipo f(dm.VADIravid, ResumoPor::Vinculo, p, motor);
        // One bond type is enough here, since the loop above already showed that all five carry
        // the same other entities.
        const data::ValoresGrupo& v = f.grupo({"23"});
        EXPECT_EQ(v.valor("outras"), outras[0]);
        EXPECT_EQ(v.valor("qtdeOutras"), outras[1]);
    }
    // Put back because the April and single-person checks below run in the same database and
    // expect no advance deducted.
    exec("update PARAMS_SYSTEM set DESCONTOS_13_PARC1 = 'N'");

    // Maternity pay of 3.000,00 in months 1 to 4: 1.000,00 in the final 13th of April.
    for (const char* mes : {"01", "02", "03", "04"})
        pagar(dm.VADIravid, 5, 20, "3000", "N", "N", mes);
    // The twelfth hangs on a 13th row of the reference month: without this one, April would have
    // no row of payroll D for bond 5 and nothing to attach it to. The result is 4 × 3.000,00 =
    // 12.000,00, divided by 12.
    pagar(dm.VADIravid, 5, 27, "1000", "D", "F", "04");
    dm.commitRetaining();
    exec("update PARAMS_SYSTEM set ABATER_LM13 = 'S'");
    ParametrosResumo abril = parametros("D");
    // Changing the month here is not enough. The selections carry the month in their own
    // parameters, so both are built again below; otherwise they would still pick March.
    abril.mes = "04";
    data::FiltroBaseEscolhas e;
    e.ano = "2026";
    e.mes = "04";
    e.tipoFolha = "D";
    e.vinculos = abril.vinculos;
    abril.filtro1 = data::filtroBase(e, data::FiltroSobre::Folha, true);
    abril.filtro2 = data::filtroBase(e, data::FiltroSobre::Vinculo, false);
    summaries::FigurasPorTipo decimo(dm.VADIravid, ResumoPor::Vinculo, abril, motor);
    EXPECT_EQ(decimo.grupo({"50"}).valor("salmat"), M("1000"));
    EXPECT_EQ(decimo.grupo({"50"}).valor("qtdeSalmat"), M("1"));

    // A selection by person reaches the harmful-agent rows too: bond 6 alone in type 23.
    ParametrosResumo pessoa = parametros();
    data::FiltroBaseEscolhas ep;
    ep.ano = "2026";
    ep.mes = "03";
    ep.tipoFolha = "N";
    ep.vinculos = pessoa.vinculos;
    ep.funcionario = "6";
    pessoa.filtro1 = data::filtroBase(ep, data::FiltroSobre::Folha, true);
    // If the selection did not name the person, the two comparisons below would say nothing about
    // the harmful-agent rows, so the test stops here.
    ASSERT_TRUE(pessoa.filtro1.sql.contains("CD_FUNCIONA"));
    summaries::FigurasPorTipo umaPessoa(dm.VADIravid, ResumoPor::Vinculo, pessoa, motor);
    const Currency agente = umaPessoa.grupo({"23"}).valor("agente");
    // The two bounds work together: above zero shows that bond 6 still counts, and below the full
    // figure shows that the selection took something away.
    EXPECT_GT(agente, Currency());
    EXPECT_LT(agente, summaries::FigurasPorTipo(dm.VADIravid, ResumoPor::Vinculo, parametros(), motor)
                          .grupo({"23"}).valor("agente"))
        << "bond 1 of type 23 is left out";
}

// By bond type the figures' pass reads the payroll's rows with the selection's at once for
// the budget totals and the other entities when the pay-row selection names FOLHA alone (one
// statement fewer), whatever rows it holds; a selection naming the bonds' register reads the
// payroll again. Either way the budget totals are the selection's rows of the payroll, the
// other entities the whole kind "2" selection's, and every other figure the selection's alone.
TEST_F(ResumoVinculoSiopeTest, BondTypeFiguresReadThePayrollOnceWhenTheSelectionAllows)
{
    exec("update PARAMS_SYSTEM set ABATER_LM13 = 'N', ABATER_DT = 'S'");
    // A payroll of another month, which a selection of that month must not stand for.
    pagar(dm.VADIravid, 1, 1, "5000", "N", "N", "02");
    dm.commitRetaining();
    const ParametrosResumo base = parametros();
    // Builds a new pay-row selection from chosen filters and leaves filtro2 as in the base. The
    // other entities must therefore stay the same in every case, however narrow filtro1 becomes.
    const auto comEscolhas = [&](const char* funcionario, bool filtrarVinculos) {
        ParametrosResumo p = base;
        data::FiltroBaseEscolhas e;
        e.ano = p.ano;
        e.mes = p.mes;
        e.tipoFolha = "N";
        e.vinculos = p.vinculos;
        e.filtrarVinculos = filtrarVinculos;
        e.funcionario = QString::fromLatin1(funcionario);
        p.filtro1 = data::filtroBase(e, data::FiltroSobre::Folha, true);
        return p;
    };
    // Takes the parameters by value, so the shared base is not altered. The text lands at the very
    // end of the selection, with no parentheses added around what was there.
    const auto comMais = [&](ParametrosResumo p, const char* mais) {
        p.filtro1.sql += QString::fromLatin1(mais);
        return p;
    };
    // Only the selection's month parameter changes; the summary's own month remains March. The
    // selection then points at February's row, which must not be taken for March pay.
    ParametrosResumo fevereiro = base;
    for (auto& [nome, valor] : fevereiro.filtro1.params)
        if (nome == "FB_MES")
            valor = QStringLiteral("02");
    struct Caso
    {
        const char* nome;
        ParametrosResumo p;
        // True when the budget totals and the other entities are expected to share one reading of
        // the payroll, that is, one statement fewer than with two readings.
        bool umaLeitura;
        // The budget totals checked against their statement (one that a condition appended
        // after an OR outside parentheses, or of another competence, does not restrict alike).
        bool orcamento;
    };
    // The range checks that the AND inside BETWEEN is not taken for the start of a new condition.
    // After "OR 1 = 0" an appended group condition binds to the OR's right side: "A OR 1 = 0 AND
    // F.VINCULO = 3" means "A OR (1 = 0 AND F.VINCULO = 3)", so it no longer limits A to the type.
    // That is why the reference statement is not compared in that case.
    const std::vector<Caso> casos = {
        {"the filter's selection", base, true, true},
        {"one person: rows of the payroll outside the selection", comEscolhas("6", true), true, true},
        {"the payroll alone: nothing left to test per row", comEscolhas("", false), true, true},
        {"a range outside parentheses", comMais(base, " AND F.CODIGO BETWEEN 0 AND 2000000000"), true, true},
        {"an OR outside parentheses", comMais(base, " OR 1 = 0"), true, false},
        {"the selection of another month: none of its rows counts", fevereiro, true, false},
        {"the bonds' register named: read again", comMais(base, " AND VF.MATRICULA = F.MATRICULA"), false, true},
    };
    // The statements of a run (the engine's tables already read), against those of the same
    // selection naming the bonds' register, which reads the payroll again.
    const auto figuras = [&](const ParametrosResumo& p, int* comandos) {
        return summaries::FigurasPorTipo(dm.VADIravid, ResumoPor::Vinculo, p, motor, comandos);
    };
    // The result is thrown away. This run lets the engine load its tables, which would otherwise
    // be counted in the first measured run and spoil the difference in statements.
    figuras(base, nullptr);
    // Registrations of digits alone, then one that is not (a bond without pay rows).
    for (const bool soDigitos : {true, false}) {
        SCOPED_TRACE(soDigitos ? "registrations of digits" : "a registration with a letter");
        if (!soDigitos) {
            listagem_fixture::pessoa(dm.VADIravid, 9, QStringLiteral("PESSOA 9"));
            // The new bond has no pay rows, so no expected amount changes. Only the kind of
            // registration found in the register does.
            listagem_fixture::vinculo(dm.VADIravid, {"X000009", 9, 3, 1, 1, "2020-01-01", "N", "N", "001"});
            dm.commitRetaining();
        }
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.nome);
            const ParametrosResumo& p = caso.p;
            int comandos = 0, comandosDuasLeituras = 0;
            // The added condition only repeats the join of bond and payroll, so it changes no
            // figure, but it names the register and so forces the second reading. For the last
            // case it is simply there twice, and the two counts must be equal.
            figuras(comMais(p, " AND VF.MATRICULA = F.MATRICULA"), &comandosDuasLeituras);
            const summaries::FigurasPorTipo f = figuras(p, &comandos);
            EXPECT_EQ(comandos, comandosDuasLeituras - (caso.umaLeitura ? 1 : 0));
            const auto outras = linha(QStringLiteral("SELECT COALESCE(SUM(F.VALOR),0), COUNT(DISTINCT F.MATRICULA) FROM "
                                                     "VIEW_DADOS_GPS F, VINCULOS_FUNCIONARIO VF WHERE F.MES_REF = '03' AND "
                                                     "F.ANO_REF ='2026' AND F.TIPOFOLHA = 'N' AND F.tipo = 'OUTRAS' "
                                                     "AND F.matricula = VF.MATRICULA ")
                                          + p.filtro2.sql,
                                      p, 2);
            EXPECT_GT(outras[0], Currency());
            // Adds up the expected totals of every type and both classes, so the check after the
            // loop can tell that the case had something to compare. Single groups may well be
            // zero.
            Currency orcamentos;
            for (const char* tipo : {"3", "23", "30", "40", "50"}) {
                SCOPED_TRACE(tipo);
                const QString G = QStringLiteral(" AND F.VINCULO = ") + tipo;
                const data::ValoresGrupo& v = f.grupo({QString::fromLatin1(tipo)});
                EXPECT_EQ(v.valor("outras"), outras[0]);
                EXPECT_EQ(v.valor("qtdeOutras"), outras[1]);
                // The other entities have already been checked for this type; only the budget
                // totals and the full comparison are skipped.
                if (!caso.orcamento)
                    continue;
                const QString dt = QStringLiteral(" - (SELECT COALESCE(SUM(VL_TOTAL_DSP),0) FROM FOLHA F, VINCULOS_FUNCIONARIO VF "
                                                  "WHERE F.CPROV = 'DT' AND VF.MATRICULA = F.MATRICULA ")
                                   + p.filtro1.sql + G + ")";
                for (const auto& [nome, cl] : {std::pair{"orcamentario", "O"}, std::pair{"extraorcamentario", "E"}}) {
                    const Currency esperado = valor(QStringLiteral("SELECT COALESCE(SUM(VL_TOTAL_PRO),0) ")
                                                        + (cl == std::string("O") ? dt : QString()) + kT
                                                        + " AND P.ACUM_LIQUIDO = 'S' AND COALESCE(VL_TOTAL_PRO,0) > 0 AND "
                                                          "P.CLASSIFICACAO = '"
                                                        + cl + "'" + p.filtro1.sql + G,
                                                    p);
                    EXPECT_EQ(v.valor(QString::fromLatin1(nome)), esperado) << nome;
                    orcamentos += esperado;
                }
                // With one person selected, the shared reading also fetches payroll rows outside
                // the selection. The full comparison shows that those rows leak into no other
                // figure. The false matches ABATER_LM13 = 'N' set at the start of the test.
                if (caso.p.filtro1.sql.contains("CD_FUNCIONA"))
                    conferir(v, p, ResumoPor::Vinculo, G, false);
            }
            if (caso.orcamento)
                EXPECT_NE(orcamentos, Currency());
        }
    }
}

// By organ and modality: every figure of each group equals its statement with the bond's
// posting; the event lines leave out the rows without a modality.
TEST_F(ResumoVinculoSiopeTest, FiguresByModalityEqualTheirStatements)
{
    // Bond 2 belongs to organ 1, modality 1, and must vanish from that group, since the modality's
    // statements require the posting.
    exec("update VINCULOS_FUNCIONARIO set LOTACAO = 99 where MATRICULA = '0000002'");
    for (const bool abaterLm13 : {false, true}) {
        SCOPED_TRACE(abaterLm13);
        exec(QStringLiteral("update PARAMS_SYSTEM set ABATER_LM13 = '%1'").arg(abaterLm13 ? "S" : "N"));
        const ParametrosResumo p = parametros("N");
        summaries::FigurasPorTipo figuras(dm.VADIravid, ResumoPor::ModSiope, p, motor);
        for (const auto& [orgao, modalidade] : {std::pair{"1", "1"}, std::pair{"1", "2"}}) {
            SCOPED_TRACE(modalidade);
            // The group key is organ first, then modality, in the same order as the two conditions
            // appended to the statements.
            conferir(figuras.grupo({QString::fromLatin1(orgao), QString::fromLatin1(modalidade)}), p, ResumoPor::ModSiope,
                     QStringLiteral(" AND F.CD_ORGAO = %1 AND F.CODIGO_MOD_SIOPE = %2").arg(orgao, modalidade), abaterLm13);
        }
        EXPECT_EQ(figuras.grupo({"1", "1"}).valor("qtdeInss"), M("1")) << "bond 2 has no posting: only bond 1";
    }
    {
        // Bond types chosen apart from the pay-row selection's: only theirs count (bond 2's type left out).
        exec("update VINCULOS_FUNCIONARIO set LOTACAO = 5 where MATRICULA = '0000002'");
        // The pay-row selection still holds the original bond types; only the list in the
        // parameters is narrowed. Bond 2 has its posting back, so nothing but this list can keep
        // it out.
        ParametrosResumo p = parametros("N");
        p.vinculos = {3, 23};
        summaries::FigurasPorTipo figuras(dm.VADIravid, ResumoPor::ModSiope, p, motor);
        // The last argument is true because the loop above ended with ABATER_LM13 set to S, and
        // that setting still holds here.
        conferir(figuras.grupo({"1", "1"}), p, ResumoPor::ModSiope,
                 QStringLiteral(" AND F.VINCULO IN (3, 23) AND F.CD_ORGAO = 1 AND F.CODIGO_MOD_SIOPE = 1"), true);
        EXPECT_EQ(figuras.grupo({"1", "1"}).valor("vinculos"), M("2")) << "bonds 1 and 3, not bond 2";
    }
    const ParametrosResumo p = parametros("N");
    const data::CondicaoFiltro sql = summaries::sqlResumoModSiope(p);
    // Wrapping the statement reduces its event lines to their distinct groups. The named
    // parameters survive the wrapping, so the statement's own list can be bound as it is.
    db::Query q(dm.VADIravid, QStringLiteral("SELECT DISTINCT X.OCODIGO, X.SCODIGO, X.NUM_SETOR FROM (") + sql.sql + ") X");
    for (const auto& [nome, v] : sql.params)
        q.bind(nome, v);
    q.execute();
    QStringList grupos;
    // The number is trimmed so that padding in the column does not count as a difference. Organ 2
    // must not appear in the list at all.
    while (q.next())
        grupos << q.value(0).toString() + u'/' + q.value(1).toString() + u'/' + q.value(2).toString().trimmed();
    EXPECT_EQ(grupos, (QStringList{"1/1/101", "1/2/102"}));
}

// The event lines summed from the figures' pass equal, column by column and in their
// order, the rows of each statement (its ties broken by the event's code), by bond type
// and by modality, with the organs' general-summary lines beside the latter, over the
// summary's selection and a wider one (other payrolls and competences); the organs'
// figures asked of that pass equal those of their own statements.
TEST_F(ResumoVinculoSiopeTest, EventLinesAndOrganFiguresFromThePassEqualTheStatements)
{
    // Two events of one type and order, so the order's tie shows.
    exec("update PROVENTOS set ORDEM = 1");
    // Keeps the summary's parameters but swaps in a pay-row selection made from blank choices, so
    // rows of other payrolls and competences come through and the sums get more than one row per
    // event.
    ParametrosResumo largo = parametros();
    {
        data::FiltroBaseEscolhas e;
        e.filtrarVinculos = false;
        largo.filtro1 = data::filtroBase(e, data::FiltroSobre::Folha, false);
    }
    // Walks the statement and the lines side by side and returns whether two neighbouring rows
    // shared group and type. With ORDEM equal for all events, such a pair is ordered by the
    // event's code alone. grupo is the index of the group's column in that statement.
    const auto conferirLinhas = [&](const report::DataSource& linhas, const data::CondicaoFiltro& sql, int grupo) {
        db::Query q(dm.VADIravid, sql.sql);
        for (const auto& [nome, valor] : sql.params)
            q.bind(nome, valor);
        q.execute();
        const QStringList colunas = data::colunasRelatorio(q);
        // The lines must be held in memory, not read from a cursor: they were summed during the
        // figures' pass.
        EXPECT_FALSE(linhas.isCursor());
        EXPECT_EQ(linhas.columns(), colunas);
        int n = 0;
        bool empate = false;
        QString anterior;
        while (q.next()) {
            // Stops at the first missing row, since reading values past the end would make no
            // sense. Returning false also fails the caller's check for a tie.
            if (!linhas.hasRow(n)) {
                ADD_FAILURE() << "row " << n << " missing";
                return false;
            }
            const std::vector<report::Value> esperada = data::linhaRelatorio(q);
            for (int c = 0; c < colunas.size(); ++c)
                EXPECT_EQ(linhas.value(n, c), esperada[size_t(c)]) << colunas[c].toStdString() << " row " << n;
            const QString chave = report::keyText(esperada[size_t(grupo)]) + u'/'
                                  + report::keyText(linhas.value(n, QStringLiteral("TIPO")));
            empate = empate || chave == anterior;
            anterior = chave;
            ++n;
        }
        // The loop proves that no row is missing; this proves that there is none too many.
        EXPECT_FALSE(linhas.hasRow(n));
        EXPECT_GT(n, 5);
        return empate;
    };
    for (const ParametrosResumo& base : {parametros(), largo}) {
        SCOPED_TRACE(base.filtro1.sql.toStdString());
        ParametrosResumo p = base;
        // The organ lines are asked for in both groupings, so that the empty result by bond type
        // comes from the grouping and not from the option being off.
        p.resumoGeral = true;
        {
            summaries::reports::ExecucaoResumoPor v(dm.VADIravid, ResumoPor::Vinculo, p);
            EXPECT_TRUE(conferirLinhas(v.linhas(), summaries::sqlResumoVinculo(p), 4)) << "no tie shown";
            EXPECT_EQ(v.eventosOrgao().rowCount(), 0);
        }
        summaries::reports::ExecucaoResumoPor s(dm.VADIravid, ResumoPor::ModSiope, p);
        EXPECT_TRUE(conferirLinhas(s.linhas(), summaries::sqlResumoModSiope(p), 4)) << "no tie shown";
        // The organ's lines carry their group in column 0, while the two line statements above
        // carry it in column 4.
        EXPECT_TRUE(conferirLinhas(s.eventosOrgao(), summaries::sqlEventosOrgao(p), 0)) << "no tie shown";
    }

    for (const char* tipo : {"N", "D"}) {
        SCOPED_TRACE(tipo);
        const ParametrosResumo p = parametros(tipo);
        const summaries::FigurasOrgao sql(dm.VADIravid, p, motor);
        // The order of calls is fixed: the organ figures sign up with the shared reading, ler goes
        // over the rows once, and concluir finishes the figures. They can be compared with the
        // separately read ones only after that.
        data::LeituraFiguras leitura(motor);
        summaries::FigurasOrgao passe(dm.VADIravid, p, leitura);
        leitura.ler();
        passe.concluir();
        EXPECT_EQ(passe.decimoFinal(), sql.decimoFinal());
        for (const char* orgao : {"1", "2"})
            for (const char* nome : {"baseInss", "vinculos", "fgts", "basePm", "ptrPm", "reservaPm", "salfam", "orcamentario",
                                     "salfamPm", "empregadosInss", "empregadosPm", "salmat", "salmatPm", "patronal", "rat",
                                     "gps", "agente", "ds", "dt", "ir"})
                EXPECT_EQ(passe.orgao(orgao).valor(nome), sql.orgao(orgao).valor(nome)) << orgao << ' ' << nome;
        // Keeps the equalities above from passing on figures that are all zero.
        EXPECT_NE(sql.orgao("1").valor("baseInss"), Currency());
    }
}

// By bond type: one page per type with its own totals and the same other entities,
// the RAT rate alone without FAP, no INSS lines for the own scheme, the information
// line only when typed, filters and bond types by "Exibir Filtros".
TEST_F(ResumoVinculoSiopeTest, BondTypePagesReadBack)
{
    // The FAP is cleared before the entity's data is read on the next line; the other way round,
    // the pages could still show the old rate.
    exec("update ENTIDADE set FAP = 0");
    const report::EntityInfo entidade = data::entidadeRelatorio(ctx(), false);
    ParametrosResumo p = parametros();
    p.mostraFiltros = true;
    p.filtros = {"Evento: 21 - SALARIO FAMILIA"};
    p.observacao = "CONFERIDO PELO RH";
    summaries::reports::ExecucaoResumoPor run(dm.VADIravid, ResumoPor::Vinculo, p);
    ASSERT_FALSE(run.vazia());
    // Each document is rendered to a PDF and its text read back page by page, so the checks cover
    // what is printed and not only the values behind it.
    const QStringList paginas = pdfPages(run.documento(entidade, nullptr, report::PageStorage::Memory), "resumo-vinculo.pdf");
    // One page at least for each of the five bond types. It is an ASSERT because the code below
    // indexes into the list.
    ASSERT_GE(paginas.size(), 5);
    const QStringList ordem = {"Data/Hora", "Usuário:", "RESUMO DA GERAL DA FOLHA DE PAGAMENTO", "Emissão:", "31/03/2026",
                               "Competência:", "Março de 2026", "Tipo:", "Vínculo:", "Cód.", "Descrição", "Total de Proventos",
                               "Total de Descontos", "Total Líquido", "Base de Cálculo p/ Inss", "INSS Empresa",
                               "Alíquota RAT (RAT 2% )", "Total Outras Entidades",
                               "Total Líquido menos Sal Fam, Lic. Mat e Faltas",
                               "Total Proventos menos Sal. Fam , Lic Mat e Faltas", "Total Orçamentário",
                               "Total Extra Orçamentário", "Total de Vínculos:", "Filtros:", "Evento: 21 - SALARIO FAMILIA",
                               "VÍNCULOS:"};
    // Finds the page by its heading instead of a fixed index. If there is none, the result equals
    // the list's size, and the ASSERT below stops before it is used.
    const int tipo23 = int(std::find_if(paginas.begin(), paginas.end(), [](const QString& s) {
                               return s.contains("Vínculo:") && s.contains(" 23 - ");
                           }) - paginas.begin());
    ASSERT_LT(tipo23, paginas.size());
    EXPECT_EQ(reports_fixture::missingInOrder(paginas[tipo23], ordem), QString()) << paginas[tipo23].toStdString();
    EXPECT_FALSE(paginas[0].contains("INFORMAÇÕES:"));
    EXPECT_TRUE(paginas.join("\n").contains("CONFERIDO PELO RH"));
    const auto outras = [](const QString& pagina) {
        // Collapsing the blanks leaves label and amounts, so lines can be compared across pages
        // whatever their spacing.
        return reports_fixture::lineWith(pagina, "Total Outras Entidades").simplified();
    };
    QStringList comOutras;
    for (const QString& pagina : paginas)
        if (pagina.contains("Vínculo:")) {
            comOutras << outras(pagina);
            // The blank before the 3 matters: without it the heading of type 23 would match as
            // well.
            if (pagina.contains(" 3 - ")) {
                EXPECT_FALSE(pagina.contains("Base de Cálculo p/ Inss")) << "the own scheme has no INSS base";
                EXPECT_FALSE(pagina.contains("INSS Empresa"));
                EXPECT_FALSE(pagina.contains("Alíquota RAT"));
                EXPECT_TRUE(pagina.contains("Base p/ Prev. Municipal"));
                EXPECT_TRUE(pagina.contains("Valor Patronal Prev. Municipal ( 11% )"));
            }
        }
    // Exactly five pages may carry the bond heading. This also ensures that first() below has an
    // element to return.
    ASSERT_EQ(comOutras.size(), 5);
    for (const QString& o : comOutras)
        EXPECT_EQ(o, comOutras.first());

    // The information line; no filter lines: only "VÍNCULOS:"; no "Exibir Filtros": neither.
    p.informacao = "FOLHA DE MARCO";
    // mostraFiltros is still true here, so this is the case of filters shown but none chosen: the
    // "Filtros:" heading goes and the bond types stay.
    p.filtros.clear();
    summaries::reports::ExecucaoResumoPor semFiltros(dm.VADIravid, ResumoPor::Vinculo, p);
    const QString texto = pdfPages(semFiltros.documento(entidade, nullptr, report::PageStorage::Memory), "v2.pdf").join("\n");
    EXPECT_TRUE(texto.contains("INFORMAÇÕES:"));
    EXPECT_FALSE(texto.contains("Filtros:"));
    EXPECT_TRUE(texto.contains("VÍNCULOS:"));
    p.mostraFiltros = false;
    summaries::reports::ExecucaoResumoPor nenhum(dm.VADIravid, ResumoPor::Vinculo, p);
    const QString t3 = pdfPages(nenhum.documento(entidade, nullptr, report::PageStorage::Memory), "v3.pdf").join("\n");
    EXPECT_FALSE(t3.contains("VÍNCULOS:"));
}

// By modality: organ 2, whose rows have no modality, prints nothing; the numbers with
// REL_ORG_UO_FON_SET 1; the organ's general summary only with "Resumo Geral".
TEST_F(ResumoVinculoSiopeTest, ModalityPagesReadBack)
{
    exec("update PARAMS_SYSTEM set REL_ORG_UO_FON_SET = 1");
    // The number differs from the organ's code (1), so "07" on the page proves that the number is
    // printed and not the code.
    exec("update ORGAO set NUM_ORGAO = '07' where CODIGO = 1");
    const report::EntityInfo entidade = data::entidadeRelatorio(ctx(), false);
    ParametrosResumo p = parametros();
    p.observacao = "VISTO";
    summaries::reports::ExecucaoResumoPor sem(dm.VADIravid, ResumoPor::ModSiope, p);
    const QStringList paginas = pdfPages(sem.documento(entidade, nullptr, report::PageStorage::Memory), "siope.pdf");
    // One page for each of organ 1's two modalities. A third page would mean that rows without a
    // modality had formed a group.
    ASSERT_EQ(paginas.size(), 2);
    const QStringList ordem = {"Órgão:", "07 SECRETARIA", "Mod. Siope:", "101 EDUCACAO INFANTIL", "Total de Proventos",
                               "Base de Cálculo p/ Inss", "INSS Empresa", "Alíquota RAT", "Bruto menos SF, LM e FA",
                               "Total de Vínculos:", "Obs.:", "VISTO"};
    // An empty result means that every text was found, in this order; otherwise the page's whole
    // text goes into the failure message.
    EXPECT_EQ(reports_fixture::missingInOrder(paginas[0], ordem), QString()) << paginas[0].toStdString();
    EXPECT_TRUE(paginas[1].contains("102 ENSINO FUNDAMENTAL"));
    for (const QString& pagina : paginas) {
        EXPECT_FALSE(pagina.contains("SECRETARIA DE SAUDE")) << "organ 2 has no modality";
        EXPECT_FALSE(pagina.contains("Total Outras Entidades"));
        EXPECT_FALSE(pagina.contains("Orçamentário"));
        EXPECT_FALSE(pagina.contains("RESUMO GERAL"));
    }
    p.resumoGeral = true;
    summaries::reports::ExecucaoResumoPor com(dm.VADIravid, ResumoPor::ModSiope, p);
    const QStringList comGeral = pdfPages(com.documento(entidade, nullptr, report::PageStorage::Memory), "siope-geral.pdf");
    // The option must add at least one page beyond the two modality pages, and the order check
    // below places the general summary after both of them.
    ASSERT_GT(comGeral.size(), 2);
    const QString tudo = comGeral.join("\n");
    EXPECT_EQ(reports_fixture::missingInOrder(tudo, {"EDUCACAO INFANTIL", "ENSINO FUNDAMENTAL", "RESUMO GERAL"}), QString());
    EXPECT_FALSE(tudo.contains("SECRETARIA DE SAUDE"));
}

} // namespace resumo_vinculo_siope_teste
} // namespace
