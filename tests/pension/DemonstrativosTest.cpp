/*
 * Checks the yearly contribution tables, which pair for each month the total paid with the
 * contribution due (N11) or retained (N12), under the general or the own scheme. A table has
 * twelve month lines, indexed from 0 for January, and one more for the thirteenth salary. The
 * fixture prepares three bonds of different schemes and the rates; tests add pay rows and compare
 * lines with amounts worked out by hand or with the tax engine's own base. The last test stands
 * apart, with its own larger database, and compares the set-based calculation with the engine's
 * reading bond by bond.
 */
#include "pension/Demonstrativos.h"

#include "EntidadeSintetica.h"
#include "TestDatabase.h"
#include "calculation/ImpostosMotor.h"
#include "data/FigurasFolha.h"
#include "platform/db/Db.h"

#include <gtest/gtest.h>

namespace demonstrativos_test {

using sys::Currency;

Currency reais(const char* t)
{
    // The parsed value is dereferenced unchecked, so the text must be a valid amount with a point
    // as decimal mark.
    return *Currency::parse(QString::fromLatin1(t));
}

// A small generated entity without pay rows: bond 1 of the general scheme,
// bond 2 of the own scheme, bond 3 of the own scheme by option; the entity's
// rates INSS 20, RAT 2, FAP 1.
class TabelasContribuicao : public ::testing::Test
{
protected:
    // Declared first so that it is destroyed last, after the transaction and the attachment that
    // use the files.
    testsupport::TestDatabase files;
    db::Attachment att;
    db::Transaction tx;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        entidade::Parametros p;
        p.vinculos = 12;
        p.linhasDoMes = false;
        entidade::gerar(tx, p);
        // Sets both switches alike on all bond types, so that the tests see differences of scheme
        // and not of these flags.
        tx.execute("UPDATE VINCULOS SET DESC_PTR = 'S', DESC_RAT = 'S'");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET PINSS = 'N'"); // not exempt: the own base counts
        tx.execute("UPDATE ENTIDADE SET INSS_EMPRESA = 20, RAT = 2, FAP = 1 WHERE ENT_PADRAO = 'S'");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET VINCULO = 1, BANCO = '001' WHERE MATRICULA = '0000001'");
        // Bond 1 is paid through bank 001 and bonds 2 and 3 through 104, which lets the bank
        // filter be tested by bond.
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET VINCULO = 2, BANCO = '104' WHERE MATRICULA = '0000002'");
        // Type 3 belongs to the own scheme only together with the option, so OPT_PM is set along
        // with the type.
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET VINCULO = 3, OPT_PM = 'S', BANCO = '104' WHERE MATRICULA = '0000003'");
        tx.commitRetaining();
    }

    void pagar(int vinculo, const char* mes, const char* tipoFolha, int evento, const char* pro, const char* dsp,
               const char* tipoDecimo = "N")
    {
        // Credit and debit are given separately, while the kind stays 'P' even for a debit row.
        // Type, organ and person are copied from the bond, so changes to the bond must come first.
        // The year is fixed at 2024, and an unknown bond or event inserts nothing.
        tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                   "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
                   "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, "
                   "VL_TOTAL_DSP) SELECT CURRENT_DATE, '2024', :MES, 'T', VF.CD_FUNCIONA, VF.MATRICULA, PR.CODIGO, "
                   "PR.CPROV, 'P', '+', 'M', 1, 0, 'C', :TF, :TD, '1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, "
                   "VF.FONTE, VF.DEPARTAMENTO, VF.CARGO, VF.VINCULO, :PRO, :DSP FROM VINCULOS_FUNCIONARIO VF "
                   "JOIN PROVENTOS PR ON PR.CODIGO = :E WHERE VF.MATRICULA = :MAT",
                   {{"MES", mes}, {"E", evento}, {"TF", tipoFolha}, {"TD", tipoDecimo},
                    {"PRO", reais(pro)}, {"DSP", reais(dsp)},
                    {"MAT", QString::number(vinculo).rightJustified(7, u'0')}});
    }

    // An empty month asks for the whole year. All four bond types are chosen, so the scheme
    // decides what counts as due, while the total takes in every bond.
    pension::ParametrosTabela parametros(pension::Regime r, const char* mes = "", const char* tipo = "N")
    {
        pension::ParametrosTabela p;
        p.escolhas.ano = QStringLiteral("2024");
        p.escolhas.mes = QString::fromLatin1(mes);
        p.escolhas.tipoFolha = QString::fromLatin1(tipo);
        p.escolhas.vinculos = {1, 2, 3, 4};
        p.regime = r;
        return p;
    }

    pension::TabelaContribuicoes n11(const pension::ParametrosTabela& p)
    {
        // The entity's rates are read again on each call, so a change a test makes to them takes
        // effect in the next table.
        return pension::calcularN11(tx, p, pension::lerTaxasEntidade(tx));
    }

    // The own scheme's base of a bond's payroll, as the engine reads it bond by bond.
    Currency basePorVinculo(const char* matricula, const char* mes, const char* tipo = "N")
    {
        // The engine's figure serves as the expected value, so the tests need not repeat its rules
        // on which events enter the base.
        calculation::MotorImpostos motor(tx);
        return motor.BaseCalculoPMSS(QString::fromLatin1(matricula), QString::fromLatin1(mes), QStringLiteral("2024"),
                                     QString::fromLatin1(tipo), 0);
    }
};

TEST_F(TabelasContribuicao, GeralDevidaPorMesComTaxasDaEntidade)
{
    pagar(1, "03", "N", entidade::evSalarioBase, "1000.00", "0");
    pagar(2, "04", "N", entidade::evSalarioBase, "500.00", "0"); // own scheme only
    pagar(1, "05", "N", entidade::evSalarioBase, "300.00", "0");
    pagar(1, "05", "N", entidade::evInss, "0", "24.00");          // an INSS debit lowers the base
    const auto t = n11(parametros(pension::Regime::Geral));
    // linha is the zero-based month: 2 stands for March, 3 for April, 4 for May.
    struct Caso { int linha; const char* total; const char* devida; };
    // The due is 20 percent plus RAT 2 times FAP 1, so 22 percent: 1000.00 gives 200.00 + 20.00.
    // May's 66.00 is 22 percent of the full 300.00, and the total stays at 300.00 too: the debit
    // of 24.00 changes neither figure.
    const Caso casos[] = {
        {2, "1000.00", "220.00"}, // 200.00 + 20.00
        {3, "500.00", "0"},       // a month of own-scheme bonds only
        {4, "300.00", "66.00"},   // the INSS debit is no INSS-incident event: 60.00 + 6.00
        {0, "0", "0"},
        {pension::kLinhaDecimo, "0", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linha);
        EXPECT_EQ(t.linhas[std::size_t(c.linha)].total, reais(c.total));
        EXPECT_EQ(t.linhas[std::size_t(c.linha)].devida, reais(c.devida));
    }
}

TEST_F(TabelasContribuicao, ProprioTaxaDaCompetenciaEAusenteZera)
{
    // The own scheme takes its rate from the row of the month, 11 for March and 14 for December;
    // the months between have none.
    tx.execute("INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, RAT, INSS_EMPRESA, PERC_PMSS) VALUES ('2024', '03', 1, 2, 20, 11)");
    tx.execute("INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, RAT, INSS_EMPRESA, PERC_PMSS) VALUES ('2024', '12', 1, 2, 20, 14)");
    pagar(2, "03", "N", entidade::evSalarioBase, "1000.00", "0");
    pagar(3, "03", "N", entidade::evSalarioBase, "200.00", "0");  // type 3 with the option counts
    pagar(1, "03", "N", entidade::evSalarioBase, "700.00", "0");  // general scheme: total only
    pagar(2, "04", "N", entidade::evSalarioBase, "900.00", "0");  // no rates row for April
    const Currency base03 = basePorVinculo("0000002", "03") + basePorVinculo("0000003", "03");
    // Guards the comparison below, which would also hold if both sides were zero.
    ASSERT_GT(base03, Currency());
    const auto t = n11(parametros(pension::Regime::Proprio));
    // 1000.00 + 200.00 + 700.00: the total takes in the bond of the general scheme, although it
    // adds nothing to the due.
    EXPECT_EQ(t.linhas[2].total, reais("1900.00"));
    // The percentage is applied once to the sum of the bases, not bond by bond, so that rounding
    // happens a single time.
    EXPECT_EQ(t.linhas[2].devida, data::percentualQuatroCasas(base03, reais("11")));
    EXPECT_EQ(t.linhas[3].total, reais("900.00"));
    // Without a rates row for April the due is zero, even though 900.00 was paid.
    EXPECT_EQ(t.linhas[3].devida, Currency());

    // The thirteenth's line takes December's rate.
    pagar(2, "12", "D", entidade::evSalarioBase, "1000.00", "0", "F");
    // Asks for payroll "D" over the whole year, which leaves out the March and April rows of
    // payroll "N".
    const auto d = n11(parametros(pension::Regime::Proprio, "", "D"));
    EXPECT_EQ(d.linhas[pension::kLinhaDecimo].total, reais("1000.00"));
    EXPECT_EQ(d.linhas[pension::kLinhaDecimo].devida,
              data::percentualQuatroCasas(basePorVinculo("0000002", "12", "D"), reais("14")));
    // The final instalment goes to the thirteenth's own line and must not appear under December as
    // well.
    EXPECT_EQ(d.linhas[11].total, Currency());
}

TEST_F(TabelasContribuicao, LinhasPorMesTipoEMesEscolhido)
{
    pagar(1, "03", "N", entidade::evSalarioBase, "100.00", "0");
    // In payroll "D" the TIPODECIMO mark chooses the line: an advance "A" stays in its month, here
    // index 6, while the final "F" goes to the thirteenth's line.
    pagar(1, "07", "D", entidade::evSalarioBase, "40.00", "0", "A");  // an advance of the 13th in July
    pagar(1, "12", "D", entidade::evSalarioBase, "60.00", "0", "F");
    pagar(1, "12", "N", entidade::evSalarioBase, "100.00", "0");

    // The regular payroll ignores both "D" rows: December shows 100.00 and not 160.00, and the
    // thirteenth's line stays zero.
    auto n = n11(parametros(pension::Regime::Geral));
    EXPECT_EQ(n.linhas[2].total, reais("100.00"));
    EXPECT_EQ(n.linhas[11].total, reais("100.00"));
    EXPECT_EQ(n.linhas[pension::kLinhaDecimo].total, Currency());

    auto d = n11(parametros(pension::Regime::Geral, "", "D"));
    EXPECT_EQ(d.linhas[6].total, reais("40.00"));
    EXPECT_EQ(d.linhas[pension::kLinhaDecimo].total, reais("60.00"));
    EXPECT_EQ(d.linhas[11].total, Currency());

    const auto um = n11(parametros(pension::Regime::Geral, "03"));
    // Walks through all the lines, so choosing March must leave December at zero although it has
    // 100.00 of the same payroll.
    for (int i = 0; i < pension::kLinhas; ++i)
        EXPECT_EQ(um.linhas[std::size_t(i)].total, i == 2 ? reais("100.00") : Currency()) << i;

    // No rows at all: thirteen zero lines, no failure.
    const auto vazio = n11(parametros(pension::Regime::Proprio, "", "C"));
    for (const auto& l : vazio.linhas)
        EXPECT_EQ(l, pension::LinhaContribuicao{});
}

TEST_F(TabelasContribuicao, MesAcimaDeDezDigitosSemBancoOuVinculoErrado)
{
    // The two rows add up to 150,000,001.00, eleven digits with the cents. The extra 1.00 must
    // survive to the last places of the due, where it contributes 0.22.
    pagar(1, "06", "N", entidade::evSalarioBase, "150000000.00", "0");
    pagar(1, "06", "N", entidade::evSalarioBase, "1.00", "0");
    const auto t = n11(parametros(pension::Regime::Geral));
    EXPECT_EQ(t.linhas[5].total, reais("150000001.00"));
    EXPECT_EQ(t.linhas[5].devida, reais("33000000.22")); // 30,000,000.20 + 3,000,000.02

    // The bank joins the bond in both sums.
    auto p = parametros(pension::Regime::Geral);
    p.banco = QStringLiteral("104");
    // Bond 1 is the one paid here and its bank is 001, so filtering by 104 has to empty the total
    // as well as the due.
    const auto b = n11(p);
    EXPECT_EQ(b.linhas[5].total, Currency());
    EXPECT_EQ(b.linhas[5].devida, Currency());
    p.banco = QStringLiteral("001");
    EXPECT_EQ(n11(p).linhas[5].devida, reais("33000000.22"));

    // Refusals before any statement.
    auto semTipo = parametros(pension::Regime::Geral);
    semTipo.escolhas.vinculos.clear();
    try {
        n11(semTipo);
        FAIL() << "no bond type accepted";
    } catch (const data::FiltroBaseErro& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Selecione pelo menos um tipo de vínculo."));
    }
    // The other table refuses the same parameters, so the check on bond types holds for both.
    EXPECT_THROW(pension::calcularN12(tx, semTipo), data::FiltroBaseErro);
    // p still holds the four bond types, so the refusal can come only from the text of the bank.
    p.banco = QStringLiteral("1' OR 1=1");
    EXPECT_THROW(n11(p), data::FiltroBaseErro);
}

TEST_F(TabelasContribuicao, N12RetidoPorRegimeEOrgao)
{
    const QString orgao1 = db::scalar(tx, "SELECT ORGAO FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000001'").toString();
    // The organ is looked up instead of assumed: the lowest code that differs from bond 1's. The
    // assertion below stops the test if the entity has a single organ.
    const QString outro
        = db::scalar(tx, "SELECT FIRST 1 CODIGO FROM ORGAO WHERE CODIGO <> :O ORDER BY CODIGO", {{"O", orgao1}}).toString();
    ASSERT_FALSE(outro.isEmpty());
    // Has to precede the payments, because each pay row keeps the organ its bond had when it was
    // inserted.
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET ORGAO = :O WHERE MATRICULA = '0000002'", {{"O", outro}});
    pagar(1, "03", "N", entidade::evSalarioBase, "1000.00", "0");
    pagar(1, "03", "N", entidade::evInss, "0", "80.00");
    pagar(2, "03", "N", entidade::evSalarioBase, "2000.00", "0");
    pagar(2, "03", "N", entidade::evPrevidencia, "0", "220.00");
    pagar(2, "04", "N", entidade::evSalarioBase, "2000.00", "0");

    const auto g = pension::calcularN12(tx, parametros(pension::Regime::Geral));
    // 1000.00 + 2000.00: the total covers both bonds whichever scheme is asked for, and the scheme
    // decides which debit is shown, 80.00 of INSS here and 220.00 below.
    EXPECT_EQ(g.linhas[2].total, reais("3000.00"));
    EXPECT_EQ(g.linhas[2].devida, reais("80.00"));
    const auto pr = pension::calcularN12(tx, parametros(pension::Regime::Proprio));
    EXPECT_EQ(pr.linhas[2].devida, reais("220.00"));
    EXPECT_EQ(pr.linhas[3].total, reais("2000.00"));
    // Bond 2 was paid in April but nothing was withheld, so the total is filled and the retained
    // amount is zero.
    EXPECT_EQ(pr.linhas[3].devida, Currency());

    auto p = parametros(pension::Regime::Proprio);
    p.escolhas.orgao = outro;
    const auto o = pension::calcularN12(tx, p);
    // Unlike the scheme, the organ narrows the total too: 2000.00 of bond 2 remains out of
    // 3000.00.
    EXPECT_EQ(o.linhas[2].total, reais("2000.00"));
    EXPECT_EQ(o.linhas[2].devida, reais("220.00"));
    p.escolhas.orgao = orgao1;
    const auto o1 = pension::calcularN12(tx, p);
    EXPECT_EQ(o1.linhas[2].total, reais("1000.00"));
    // Bond 1's organ has a debit in March, but it is INSS, so under the own scheme nothing is
    // retained.
    EXPECT_EQ(o1.linhas[2].devida, Currency());
}

// The set-based own-scheme base of a competence equals the engine's reading bond
// by bond over a few hundred generated bonds.
TEST(BasePropriaEmConjunto, IgualALeituraPorVinculo)
{
    testsupport::TestDatabase files;
    db::ConnectParams cp;
    cp.database = files.mainPath();
    db::Attachment att = db::Attachment::attach(cp);
    db::Transaction tx(att);
    entidade::Parametros ep;
    ep.vinculos = 300;
    ep.impostos = true;
    entidade::gerar(tx, ep);
    tx.execute("UPDATE VINCULOS SET DESC_PTR = 'S'");
    // The amounts a calculation would leave on the generated input rows.
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = BASE_CALCULO WHERE TIPOPROV = 'P'");
    // A row is of one kind, so its input amount goes to either the credit or the debit column, and
    // the query below drops rows in which both are zero.
    tx.execute("UPDATE FOLHA SET VL_TOTAL_DSP = BASE_CALCULO WHERE TIPOPROV = 'D'");
    // A rate of 100 makes the contribution due equal to the base itself, so the table can be
    // compared directly with the sum of the engine's bases.
    tx.execute("INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, RAT, INSS_EMPRESA, PERC_PMSS) VALUES ('2024', '05', 1, 2, 20, 100)");
    // A proportional 13th credit (DP) counts outside the 13th payroll.
    tx.execute("UPDATE PROVENTOS SET CPROV = 'DP' WHERE CODIGO = :C", {{"C", int(entidade::evGratificacao)}});
    // The code is held on the event and again on the pay row; both are changed, and the lookup of
    // DP credits below reads the one on the row.
    tx.execute("UPDATE FOLHA SET CPROV = 'DP' WHERE CD_PROVENTO = :C", {{"C", int(entidade::evGratificacao)}});
    tx.commitRetaining();

    Currency esperado;
    int vinculos = 0;
    {
        calculation::MotorImpostos motor(tx);
        // Finds the bonds with at least one row that can enter the own scheme's base: a flagged
        // event, a scheme of type 2 or type 3 with the option, and an amount other than zero.
        // Grouping by registration gives each bond once, so its base is not added twice.
        db::Query q(tx, QStringLiteral(
                            "SELECT F.MATRICULA FROM FOLHA F, PROVENTOS P, VINCULOS_FUNCIONARIO VF, LOTACAO L, VINCULOS V "
                            "WHERE L.CODIGO = VF.LOTACAO AND P.CODIGO = F.CD_PROVENTO AND VF.MATRICULA = F.MATRICULA "
                            "AND P.AC_PMSS = 'S' AND F.VINCULO = V.CODIGO AND V.DESC_PTR = 'S' AND ((V.REG_PREV = '2') "
                            "OR ((V.REG_PREV = '3') AND (VF.OPT_PM = 'S'))) AND F.MES_REF = '05' AND F.ANO_REF = '2024' "
                            "AND F.TIPOFOLHA = 'N' AND P.ACUM_LIQUIDO = 'S' AND NOT (COALESCE(F.VL_TOTAL_PRO, 0) = 0 "
                            "AND COALESCE(F.VL_TOTAL_DSP, 0) = 0) GROUP BY F.MATRICULA"));
        q.execute();
        QStringList mats;
        while (q.next())
            mats << q.value(0).toString();
        // The registrations were all fetched beforehand, so the query has been read to its end
        // before the engine runs its own statements in the same transaction.
        for (const QString& m : mats) {
            esperado += motor.BaseCalculoPMSS(m, QStringLiteral("05"), QStringLiteral("2024"), QStringLiteral("N"), 0);
            // The expected sum adds the DP credit on top of the engine's base, and takes one such
            // row per bond, the one with the lowest CODIGO.
            const db::Value dp = db::scalar(tx, "SELECT FIRST 1 COALESCE(VL_TOTAL_PRO, 0) FROM FOLHA WHERE CPROV = 'DP' AND "
                                           "ANO_REF = '2024' AND MES_REF = '05' AND TIPOFOLHA = 'N' AND MATRICULA = :M "
                                           "ORDER BY CODIGO",
                                           {{"M", m}});
            // A bond without a DP row gives null and adds nothing.
            if (!dp.isNull())
                esperado += dp.toCurrency();
            ++vinculos;
        }
    }
    // Makes sure the comparison rests on a real population: with no bonds found, both sides could
    // agree at zero.
    ASSERT_GT(vinculos, 100);
    ASSERT_GT(esperado, Currency());

    pension::ParametrosTabela p;
    p.escolhas.ano = QStringLiteral("2024");
    p.escolhas.mes = QStringLiteral("05");
    p.escolhas.tipoFolha = QStringLiteral("N");
    p.escolhas.vinculos = {1, 2, 3, 4};
    p.regime = pension::Regime::Proprio;
    int chamadas = 0;
    // The callback receives the index of the line being worked on, and its return value tells the
    // calculation whether to go on.
    const auto t = pension::calcularN11(tx, p, pension::lerTaxasEntidade(tx), [&](int linha) {
        // Index 4 is May, the month chosen in the parameters.
        EXPECT_EQ(linha, 4);
        ++chamadas;
        return true;
    });
    // One chosen month means one call; the other twelve lines are not visited.
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(t.linhas[4].devida, esperado);

    // A cancel leaves no table.
    EXPECT_THROW(pension::calcularN11(tx, p, pension::lerTaxasEntidade(tx), [](int) { return false; }),
                 pension::Cancelado);
}

} // namespace demonstrativos_test
