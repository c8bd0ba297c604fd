// The older engine on a small entity: its blocks' rules, the rows it adds and
// removes, the loans, the grants its posts refresh, and one unit per bond.

#include "MotorFixture.h"

#include "Printers.h"

#include <gtest/gtest.h>

namespace u_calculos_folha_test {

using namespace calculation;
using calctest::M;
namespace ev = calctest::ev;

namespace {

class MotorAntigo : public ::testing::Test, public calctest::MotorFixture
{
protected:
    // The one row of a category (fails when there is not exactly one).
    calculation::PayRow uma(const std::vector<calculation::PayRow>& linhas, const char* cprov)
    {
        const auto r = de(linhas, cprov);
        EXPECT_EQ(r.size(), 1u) << cprov;
        return r.empty() ? calculation::PayRow{} : r.front();
    }
    std::int64_t contar(const QString& sql, const QString& mat)
    {
        return db::scalar(tx, sql, {{QStringLiteral("M"), mat}}).toInt();
    }
};

using Linha = calctest::MotorFixture::Linha;

} // namespace

// Base salary days: no cap at 30; leave rows re-day SB only when the last one is computed.
TEST_F(MotorAntigo, BaseSalaryDaysAfterLeaves)
{
    struct Caso
    {
        const char* nome;
        const char* sbDias;
        std::vector<Linha> outras;
        const char* diasEsperados;
        const char* valorEsperado;
    };
    const Caso casos[] = {
        {"SB de 31 dias: 31/30", "31", {}, "31", "3100.00"},
        {"LM 20 digitada: SB como o bloco 1", "30", {{ev::LM, "20", "3000", nullptr, 'D'}}, "30", "3000.00"},
        {"LM 20 calculada: SB 10 dias", "30", {{ev::LM, "20", "3000"}}, "10", "1000.00"},
        {"XD 10 depois de LM 20 calculada: SB 0", "30", {{ev::LM, "20", "3000"}, {ev::XD, "10", "3000"}}, "0", "0.00"},
        {"XD 10 sem LM: SB 20 dias", "30", {{ev::XD, "10", "3000"}}, "20", "2000.00"},
        {"XD 10 digitada: SB como o bloco 1", "30", {{ev::XD, "10", "3000", nullptr, 'D'}}, "30", "3000.00"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        const QString mat = QString::number(++n).rightJustified(7, QLatin1Char('0'));
        vinculo(mat, n, 1);
        linha(mat, n, {ev::SB, c.sbDias, "0"});
        for (const Linha& l : c.outras)
            linha(mat, n, l);
        calcular(mat, n);
        const auto sb = uma(folha(mat), "SB");
        EXPECT_EQ(sb.quantidade, M(c.diasEsperados)) << c.nome;
        EXPECT_EQ(sb.vlTotalPro, M(c.valorEsperado)) << c.nome;
        EXPECT_EQ(sb.baseCalculo, M("3000")) << c.nome;
    }
}

// Month 13: a (13) row is the thirteenth salary's, a QE row is kept as it was.
TEST_F(MotorAntigo, MonthThirteenReplacesNightWorkAndKeepsFiveYearly)
{
    const QString mat = QStringLiteral("0000001");
    vinculo(mat, 1, 1);
    tx.execute("DELETE FROM CONCESSAO_ITENS");
    for (const char* mes : {"01", "02", "03"})
        linha(mat, 1, {ev::SB, "30", "3000", "3000", 'C', "2024", mes});
    linha(mat, 1, {ev::AN, "10", "20", "200", 'C', "2024", "13"});
    linha(mat, 1, {ev::QE, "2", "5", "300", 'C', "2024", "13"});
    calcular(mat, 1, "2024", "13");
    const auto linhas = folha(mat, "2024", "13");
    const auto an = uma(linhas, "AN");
    EXPECT_EQ(an.quantidade, M("1"));
    EXPECT_EQ(an.vlTotalPro, an.baseCalculo);
    EXPECT_NE(an.vlTotalPro, M("200"));
    const auto qe = uma(linhas, "QE");
    EXPECT_EQ(qe.quantidade, M("2"));
    EXPECT_EQ(qe.baseCalculo, M("5"));
    EXPECT_EQ(qe.vlTotalPro, M("300"));
    // Posted unchanged, it is still posted: its grant is refreshed.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CONCESSAO_ITENS WHERE MATRICULA = :M AND CONC_CD_PROVENTO = %1")
                         .arg(int(ev::QE)),
                     mat),
              1);
}

// A thirteenth-salary payroll computes only SP, the PD/GR/DA earnings, DS and the deduction blocks.
TEST_F(MotorAntigo, ThirteenthPayrollSkipsMostEarnings)
{
    const QString mat = QStringLiteral("0000001");
    vinculo(mat, 1, 1);
    linha(mat, 1, {ev::SB, "30", "3000", "100", 'C', "2024", "11", 'D'});
    linha(mat, 1, {ev::AN, "10", "20", "77", 'C', "2024", "11", 'D'});
    linha(mat, 1, {ev::SP, "1", "0", nullptr, 'C', "2024", "11", 'D'});
    linha(mat, 1, {ev::PD, "1", "500", "1", 'C', "2024", "11", 'D'});
    linha(mat, 1, {ev::DS, "1", "1500", "1", 'D', "2024", "11", 'D'});
    calcular(mat, 1, "2024", "11", "D", tdAdiantamento);
    const auto linhas = folha(mat, "2024", "11", 'D');
    EXPECT_EQ(uma(linhas, "SB").vlTotalPro, M("100"));
    EXPECT_EQ(uma(linhas, "AN").vlTotalPro, M("77"));
    // The sixth part of the SB row, written as the block writes it (VL_TOTAL_DSP).
    EXPECT_EQ(uma(linhas, "SP").vlTotalDsp, M("16.67"));
    EXPECT_EQ(uma(linhas, "PD").vlTotalPro, M("500"));
    EXPECT_EQ(uma(linhas, "DS").vlTotalPro, M("1500"));
}

// A typed advance row is computed like the others: its BASE_CALCULO is the percentage.
TEST_F(MotorAntigo, TypedAdvanceIsAPercentage)
{
    const QString mat = QStringLiteral("0000001");
    vinculo(mat, 1, 1);
    linha(mat, 1, {ev::SB, "30", "3000", "3000", 'C', "2024", "04"});
    linha(mat, 1, {ev::AS, "1", "40", "40", 'D', "2024", "05", 'A'});
    calcular(mat, 1, "2024", "05", "A");
    const auto as = uma(folha(mat, "2024", "05", 'A'), "AS");
    EXPECT_EQ(as.baseCalculo, M("40"));
    EXPECT_EQ(as.vlTotalPro, M("1200"));
}

// INSS, own scheme and income tax added and removed by regime.
TEST_F(MotorAntigo, ContributionRowsByRegime)
{
    // General regime, no base: the IN row is added all the same (amount 0); no IR.
    vinculo("0000001", 1, 1);
    linha("0000001", 1, {ev::SB, "0", "3000"});
    calcular("0000001", 1);
    auto linhas = folha("0000001");
    EXPECT_EQ(uma(linhas, "IN").vlTotalDsp, M("0"));
    EXPECT_TRUE(de(linhas, "IR").empty());
    EXPECT_TRUE(de(linhas, "PM").empty());

    // General regime with a salary: IN by the progression, IR added.
    vinculo("0000002", 2, 1);
    linha("0000002", 2, {ev::SB, "30", "3000"});
    linha("0000002", 2, {ev::PD, "1", "500"});
    calcular("0000002", 2);
    linhas = folha("0000002");
    EXPECT_EQ(uma(linhas, "SB").vlTotalPro, M("3000"));
    EXPECT_EQ(uma(linhas, "IN").vlTotalDsp, M("318.82"));   // 3,500.00: 258.8196 + 500.00 x 12 % = 318.8196
    EXPECT_EQ(uma(linhas, "IR").vlTotalDsp, M("58.84"));    // (3,500.00 - simplified 564.80) x 15 % - 381.44

    // Own scheme: PM added at the event's rate; no IN.
    vinculo("0000003", 3, 2);
    linha("0000003", 3, {ev::SB, "30", "3000"});
    linha("0000003", 3, {ev::IN, "1", "12", "360"});
    calcular("0000003", 3);
    linhas = folha("0000003");
    EXPECT_TRUE(de(linhas, "IN").empty());
    EXPECT_EQ(uma(linhas, "PM").vlTotalDsp, M("330.00"));   // 3,000.00 x 11 %

    // Own scheme by option: its PM row is computed, then deleted.
    vinculo("0000004", 4, 3, "N", "N", "S");
    linha("0000004", 4, {ev::SB, "30", "3000"});
    linha("0000004", 4, {ev::PM, "1", "11", "1"});
    calcular("0000004", 4);
    EXPECT_TRUE(de(folha("0000004"), "PM").empty());
}

// Family allowance: added (whatever its amount) only with SALARIO_FAMILIA "01", removed in 'D', 'P' and 'A'.
TEST_F(MotorAntigo, FamilyAllowanceAddedOnlyWithSettingOneAndRemovedByPayrollType)
{
    tx.execute("UPDATE PROVENTOS SET ACUM_FAMILIA = 'S' WHERE CODIGO = :C", {{"C", int(ev::SB)}});
    tx.execute("INSERT INTO INSS_SAL_FAMILIA (CODIGO, ANO_VIRG, MES_VIRG, MINIMO, MAXIMO, VALOR, IDADE_MAX) "
               "VALUES (1, '2024', '01', 0, 1819.26, 62.04, 14)");
    struct Caso
    {
        const char* nome;
        const char* configuracao;
        const char* folha;
        bool comLinha;          // an SF row typed beforehand
        std::size_t linhas;     // SF rows afterwards
    };
    const Caso casos[] = {
        {"'01' em folha normal: incluída", "01", "N", false, 1},
        {"'03': não incluída neste motor", "03", "N", false, 0},
        {"'01' em adiantamento: excluída", "01", "A", true, 0},
        {"'01' em PASEP: excluída", "01", "P", true, 0},
    };
    int n = 0;
    for (const Caso& c : casos) {
        ++n;
        const QString mat = QString::number(n).rightJustified(7, QLatin1Char('0'));
        tx.execute("UPDATE PARAMS_SYSTEM SET SALARIO_FAMILIA = :S", {{"S", QString::fromLatin1(c.configuracao)}});
        vinculo(mat, n, 1);
        tx.execute("INSERT INTO DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, DAT_NASC, TIPO_DEP, IRRF, DEP_SF) "
                   "VALUES (:C, :P, 'Filho', 'FILHO', '2020-01-10', '01', 'N', 'S')",
                   {{"C", n}, {"P", n}});
        linha(mat, n, {ev::SB, "15", "3000", nullptr, 'C', "2024", "05", c.folha[0]}); // 1,500.00
        if (c.comLinha)
            linha(mat, n, {ev::SF, "1", "62.04", "62.04", 'D', "2024", "05", c.folha[0]});
        calcular(mat, n, "2024", "05", c.folha);
        const auto sf = de(folha(mat, "2024", "05", c.folha[0]), "SF");
        EXPECT_EQ(sf.size(), c.linhas) << c.nome;
        if (c.linhas == 1 && !sf.empty()) {
            EXPECT_EQ(sf[0].quantidade, M("1")) << c.nome;
            EXPECT_EQ(sf[0].vlTotalPro, M("62.04")) << c.nome;
        }
    }
}

// The final thirteenth's advance deduction: from the same month, types 'D' and 'N'.
TEST_F(MotorAntigo, ThirteenthAdvanceDeduction)
{
    const QString mat = QStringLiteral("0000001");
    vinculo(mat, 1, 1);
    linha(mat, 1, {ev::DS, "1", "1500", "1500", 'D', "2024", "06", 'N'});
    linha(mat, 1, {ev::DS, "1", "3000", "3000", 'D', "2024", "12", 'D'});
    calcular(mat, 1, "2024", "12", "D", tdFinal);
    EXPECT_EQ(uma(folha(mat, "2024", "12", 'D'), "DT").vlTotalDsp, M("1500"));
    // Computed again, the row stays (one).
    calcular(mat, 1, "2024", "12", "D", tdFinal);
    EXPECT_EQ(uma(folha(mat, "2024", "12", 'D'), "DT").vlTotalDsp, M("1500"));

    // Without a December DS or DP row the DT rows go.
    vinculo("0000002", 2, 1);
    linha("0000002", 2, {ev::DS, "1", "1500", "1500", 'D', "2024", "06", 'N'});
    linha("0000002", 2, {ev::DT, "1", "1500", "1500", 'C', "2024", "12", 'D'});
    calcular("0000002", 2, "2024", "12", "D", tdFinal);
    EXPECT_TRUE(de(folha("0000002", "2024", "12", 'D'), "DT").empty());

    // A rescission's DP row in a normal payroll: the advances of the year's other months.
    vinculo("0000003", 3, 1);
    linha("0000003", 3, {ev::DS, "1", "500", "500", 'D', "2024", "01", 'N'});
    linha("0000003", 3, {ev::DP, "4", "3000", "1", 'D'});
    calcular("0000003", 3);
    EXPECT_EQ(uma(folha("0000003"), "DT").vlTotalDsp, M("500"));
}

// ID rows: kept and computed again on a general-regime bond type, deleted on an own-scheme one.
TEST_F(MotorAntigo, ThirteenthInssByTheRowsBondType)
{
    vinculo("0000001", 1, 1);
    linha("0000001", 1, {ev::DP, "6", "3000", "1", 'D'});
    linha("0000001", 1, {ev::ID, "1", "1", "1"});
    vinculo("0000002", 2, 2);
    linha("0000002", 2, {ev::DP, "6", "3000", "1", 'D'});
    linha("0000002", 2, {ev::ID, "1", "1", "1"});
    calcular("0000001", 1);
    calcular("0000002", 2);
    const auto linhas = folha("0000001");
    EXPECT_EQ(uma(linhas, "DP").vlTotalPro, M("1500"));     // 6 x 3,000.00 / 12
    const auto id = uma(linhas, "ID");
    EXPECT_EQ(id.baseCalculo, M("7.588"));                  // 113.82 / 1,500.00
    EXPECT_EQ(id.vlTotalDsp, M("113.82"));                  // 1,412.00 x 7.5 % + 88.00 x 9 %
    EXPECT_TRUE(de(folha("0000002"), "ID").empty());
}

// Loan instalments: computing twice counts one.
TEST_F(MotorAntigo, LoanComputedTwiceCountsOneInstalment)
{
    const QString mat = QStringLiteral("0000001");
    vinculo(mat, 1, 1);
    linha(mat, 1, {ev::SB, "30", "3000"});
    tx.execute("INSERT INTO EMPRESTIMO (CODIGO, MATRICULA, CD_FUNCIONA, CD_PROVENTO, VALOR, VL_PREST, QTDE_PREST, "
               "QTDE_PAG, ANO, MES, ANO_FIM, MES_FIM) VALUES (1, :M, 1, :E, 1200, 100, 12, 0, '2024', '05', '2025', "
               "'04')",
               {{"M", mat}, {"E", int(ev::PDDESC)}});
    calcular(mat, 1);
    calcular(mat, 1);
    const auto pd = de(folha(mat), "PD");
    ASSERT_EQ(pd.size(), 1u);
    EXPECT_EQ(pd[0].ref, QStringLiteral("1/12"));
    EXPECT_EQ(pd[0].vlTotalDsp, M("100"));
    EXPECT_EQ(db::scalar(tx, "SELECT QTDE_PAG FROM EMPRESTIMO WHERE CODIGO = 1").toInt(), 1);
    EXPECT_EQ(db::scalar(tx, "SELECT COMP_ATUAL FROM EMPRESTIMO WHERE CODIGO = 1").toString(), "202405");
}

// Every row a block computes gets its grant; a row only added feeds the history.
TEST_F(MotorAntigo, ComputedRowsRefreshTheirGrants)
{
    const QString mat = QStringLiteral("0000001");
    vinculo(mat, 1, 1);
    linha(mat, 1, {ev::SB, "30", "3000"});
    tx.execute("DELETE FROM CONCESSAO_ITENS");
    tx.execute("DELETE FROM CONCESSAO_ITENS_HISTORICO WHERE CONC_CD_PROVENTO = :E", {{"E", int(ev::IN)}});
    calcular(mat, 1);
    const QString grant = QStringLiteral("SELECT COUNT(*) FROM CONCESSAO_ITENS WHERE MATRICULA = :M AND "
                                         "CONC_CD_PROVENTO = %1");
    const QString historico = QStringLiteral("SELECT COUNT(*) FROM CONCESSAO_ITENS_HISTORICO WHERE MATRICULA = :M "
                                             "AND CONC_CD_PROVENTO = %1");
    EXPECT_EQ(contar(grant.arg(int(ev::SB)), mat), 1);
    EXPECT_EQ(contar(grant.arg(int(ev::IN)), mat), 0);
    EXPECT_EQ(contar(historico.arg(int(ev::IN)), mat), 1);
}

// A failure in block 26 (the bond's organ no longer exists: the IN row is refused)
// leaves the bond's rows, loans and grants as they were.
TEST_F(MotorAntigo, FailureLeavesEverythingAsBefore)
{
    const QString mat = QStringLiteral("0000001");
    vinculo(mat, 1, 1, "N", "N", "N", "2010-03-04", 99);
    linha(mat, 1, {ev::SB, "30", "3000", "1234.56"});
    linha(mat, 1, {ev::SF, "1", "10", "10"});
    tx.execute("INSERT INTO EMPRESTIMO (CODIGO, MATRICULA, CD_FUNCIONA, CD_PROVENTO, VALOR, VL_PREST, QTDE_PREST, "
               "QTDE_PAG, ANO, MES, ANO_FIM, MES_FIM) VALUES (1, :M, 1, :E, 1200, 100, 12, 0, '2024', '05', '2025', "
               "'04')",
               {{"M", mat}, {"E", int(ev::PDDESC)}});
    tx.commitRetaining();
    const auto antes = folha(mat);
    const auto grants = contar("SELECT COUNT(*) FROM CONCESSAO_ITENS WHERE MATRICULA = :M", mat);
    EXPECT_THROW(calcular(mat, 1), db::Error);
    EXPECT_EQ(folha(mat), antes);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONCESSAO_ITENS WHERE MATRICULA = :M", mat), grants);
    EXPECT_EQ(db::scalar(tx, "SELECT QTDE_PAG FROM EMPRESTIMO WHERE CODIGO = 1").toInt(), 0);
    EXPECT_TRUE(db::scalar(tx, "SELECT COMP_ATUAL FROM EMPRESTIMO WHERE CODIGO = 1").isNull());
}

// A missing event over three bonds: one message with its number of bonds.
TEST_F(MotorAntigo, MissingEventMessageOncePerRun)
{
    tx.execute("DELETE FROM PROVENTOS WHERE CPROV = 'IN'");
    ResumoMensagens resumo;
    for (int i = 1; i <= 3; ++i) {
        const QString mat = QString::number(i).rightJustified(7, QLatin1Char('0'));
        vinculo(mat, i, 1);
        linha(mat, i, {ev::SB, "30", "3000"});
        calcular(mat, i, "2024", "05", "N", tdNone, &resumo);
    }
    EXPECT_TRUE(sink.textos.isEmpty());
    EXPECT_EQ(resumo.vinculos(QStringLiteral("Não foi possível calcular o INSS \rpois não há nenhum evento "
                                             "cadastrado com essa característica")),
              3);
    resumo.mostrar(sink);
    EXPECT_EQ(sink.textos.size(), 1);
}

} // namespace u_calculos_folha_test
