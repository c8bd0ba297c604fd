// The contributions payment report's figures, the pension contributions report's
// figures and the IPM list over the small March 2026 payroll: bonds 0000002 and
// 0000003 of the own scheme (type 3), the others of the general scheme (type 23).
#include "pension/ContribuicaoIPM.h"
#include "pension/ContribuicaoPrevidenciaria.h"
#include "pension/RecolhimentoContribPrev.h"

#include "ListagemFolhaFixture.h"
#include "TestDatabase.h"
#include "platform/db/Db.h"

#include <gtest/gtest.h>

namespace previdencia_relatorios_test {

using listagem_fixture::M;
using sys::Currency;

// GoogleTest builds a new fixture for each test, so every test starts from its own database and
// may change rates, bonds or pay rows without putting them back.
class PrevidenciaRelatorios : public ::testing::Test
{
protected:
    // Declared before the attachment and the transaction because members are destroyed in reverse
    // order: the transaction goes first, then the attachment, and the files last, once neither is
    // there to use them.
    testsupport::TestDatabase files{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;

    // The order matters: the common payroll comes first, the updates below rewrite rows it has
    // inserted, and `pagar` comes last because it joins the bond with an event that must already
    // exist.
    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        listagem_fixture::inserir(tx);
        // The expected figures rest on these rates: RAT 2 times FAP 0.5 makes an accident rate of
        // 1 %, INSS_EMPRESA is 20 %, PERC_PMSS 11 % plus PM_FUND_RESERVA 2 % makes 13 % for the
        // own scheme, and PERC_OUTRAS_INSS is 5.8 %. Changing one here moves the amounts written
        // out in the tests.
        tx.execute("insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
                   "ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, FAP, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, "
                   "COD_CONVBB_PG, NUM_PASEP_FOP, PERC_PMSS, PM_FUND_RESERVA, PERC_OUTRAS_INSS, INST_PREV, CNPJENTSIND, "
                   "CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) values "
                   "(1, 'PREFEITURA DE TESTE', '12345678000195', '1', '1', '582', '8411600', 'N', '1', 'RUA A', '1', "
                   "'CENTRO', '60000000', '2304400', 'PREFEITO', '2402', 2, 0.5, 20, 'S', 30, '1', '1', 11, 2, 5.8, "
                   "'IPM TESTE', '', '', '', '', '', '', '', '')");
        // Sources with their bodies: organ 1 pays from the Prefeitura, organ 2 from the Câmara.
        tx.execute("insert into FONTE (CODIGO, NOME, ORGAO) values (1, 'PROPRIOS', 'PM')");
        tx.execute("insert into FONTE (CODIGO, NOME, ORGAO) values (2, 'CAMARA', 'CM')");
        // Source and organ share the same number from here on, which is why the tests can filter
        // the views by CD_FONTE = 1 and mean organ 1. Only rows already present are touched; those
        // added later by `pagar` take the source passed to it.
        tx.execute("update SETOR set CD_FONTE = CD_ORGAO");
        tx.execute("update FOLHA set CD_FONTE = CD_ORGAO");
        // With DESC_PTR 'S' both bond types count for the base and the employer's share; the
        // per-bond test later sets 23 to 'N' to see them drop to zero.
        tx.execute("update VINCULOS set DESC_PTR = 'S', TIPO_VINCULO = '1' where CODIGO = 23");
        // Kind '17' belongs to no group of model one, so the own-scheme amounts exercise the
        // fallback to its first row.
        tx.execute("update VINCULOS set DESC_PTR = 'S', TIPO_VINCULO = '17' where CODIGO = 3");
        // A family allowance paid to CARLA (own scheme).
        tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                   "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
                   "AC_ISS, CLASSIFICACAO, ORDEM, AC_PMSS) values (10, 'SALARIO FAMILIA', '+', 'S', 'M', 'N', 'N', 'N', "
                   "'S', 'N', 'N', 'N', 'SF', 'N', 'N', 'N', 'N', 'N', 'O', '010', 'N')");
        // `pagar` copies CPROV from the event, so a debit on event 11 reaches the pay row marked
        // 'PM' and counts as the insured's own-scheme contribution.
        tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                   "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
                   "AC_ISS, CLASSIFICACAO, ORDEM, AC_PMSS) values (11, 'PREVIDENCIA MUNICIPAL', '-', 'S', 'P', 'N', 'N', "
                   "'N', 'S', 'N', 'N', 'N', 'PM', 'N', 'N', 'N', 'N', 'N', 'O', '011', 'N')");
        // These two rows give CARLA the 50 expected as benefits in model two and as DEDUCAO in the
        // per-bond report, and the 110 expected as her own-scheme contribution, 11 % of a base of
        // 1000.
        pagar("0000003", 10, "P", "50", "0", 1);
        pagar("0000003", 11, "D", "0", "110", 1);
        // Commits but keeps the transaction open, so the tests go on using `tx`. What they change
        // afterwards is seen by the report functions because these receive the same transaction.
        tx.commitRetaining();
    }

    // Adds one March 2026 pay row by selecting from the bond and the event, so organ, unit,
    // sector, position and bond type agree with the registration. If the registration or the event
    // doesn't exist, the select yields no row and nothing is inserted, without an error.
    void pagar(const char* matricula, int evento, const char* tipo, const char* pro, const char* dsp, int fonte)
    {
        tx.execute("insert into FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                   "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
                   "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
                   "VINCULO) select current_date, '2026', '03', 'T', VF.CD_FUNCIONA, VF.MATRICULA, P.CODIGO, P.CPROV, :T, "
                   "P.OPERACAO, 'S', 1, 0, :PRO, :DSP, 'C', 'N', 'N', '1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, 0, :F, 0, "
                   "VF.CARGO, VF.VINCULO from VINCULOS_FUNCIONARIO VF join PROVENTOS P on P.CODIGO = :E "
                   "where VF.MATRICULA = :M",
                   {{"T", tipo}, {"PRO", M(pro)}, {"DSP", M(dsp)}, {"F", fonte}, {"E", evento}, {"M", matricula}});
    }

    // Year, month and payroll type match what `pagar` writes ('2026', '03', 'N'), and both bond
    // types are chosen so that the two schemes enter the selection. No organ or source is set
    // here.
    data::FiltroBaseEscolhas marco()
    {
        data::FiltroBaseEscolhas e;
        e.ano = QStringLiteral("2026");
        e.mes = QStringLiteral("03");
        e.tipoFolha = QStringLiteral("N");
        e.vinculos = {3, 23};
        return e;
    }

    // Runs on the test's own transaction, so the sum includes rows and updates not yet committed.
    Currency soma(const QString& sql) { return db::scalar(tx, sql).toCurrency(); }
};

TEST_F(PrevidenciaRelatorios, CritiquesOfTheSourceRegister)
{
    EXPECT_TRUE(pension::recolhimento::criticas(tx).empty());
    // ORGAO is left out of the insert and stays null, which is what the second critique reports.
    tx.execute("insert into FONTE (CODIGO, NOME) values (7, 'SEM ORGAO')");
    tx.execute("update SETOR set CD_FONTE = 0 where CODIGO = 12");
    // The first call proved the list empty for the prepared data, so both entries found now come
    // from the two changes above.
    const auto c = pension::recolhimento::criticas(tx);
    // An assertion rather than an expectation, because the lines below index both entries. The
    // sector's critique is expected ahead of the source's.
    ASSERT_EQ(c.size(), 2u);
    // The two trailing blanks belong to the expected text: nothing is printed after source 0.
    EXPECT_EQ(c[0].erro, QStringLiteral("SETOR: 12 COMPRAS -> FONTE: 0  "));
    EXPECT_EQ(c[0].descricao, QStringLiteral("O Setor não pode ser associado a esta Fonte de Recurso."));
    EXPECT_EQ(c[1].erro, QStringLiteral("Fonte: 7 SEM ORGAO"));
    EXPECT_EQ(c[1].descricao, QStringLiteral("Esta Fonte de Recurso deve ser associada a um Órgão."));
}

TEST_F(PrevidenciaRelatorios, ModelOneAddsBothRegimesAndPutsUnknownKindsOnTheFirstRow)
{
    const auto linhas = pension::recolhimento::consultar(tx, marco());
    const auto m = pension::recolhimento::modelo1(linhas);
    // Stops the test if the row count differs, since rows 0 and 5 are read directly.
    ASSERT_EQ(m.size(), 6u);
    // Kind '17' has no group: it lands on "Servidores efetivos" with kind '1'.
    const Currency proprioPm = soma("select sum(VALOR) from VIEW_GPM where ANO_REF = '2026' and MES_REF = '03' "
                                    "and TIPOFOLHA = 'N' and CD_FONTE = 1");
    // The general scheme's amount is the sum of employer, accident and insured shares, while the
    // own scheme's is read from the single VALOR column.
    const Currency geralPm = soma("select sum(PATRONAL_INSS + RAT_INSS + EMPREGADOS_INSS) from VIEW_GPS "
                                  "where ANO_REF = '2026' and MES_REF = '03' and TIPOFOLHA = 'N' and CD_FONTE = 1");
    const Currency geralCm = soma("select sum(PATRONAL_INSS + RAT_INSS + EMPREGADOS_INSS) from VIEW_GPS "
                                  "where ANO_REF = '2026' and MES_REF = '03' and TIPOFOLHA = 'N' and CD_FONTE = 2");
    // Without these two checks, empty views would give zero on both sides and the comparisons
    // below would pass without proving anything.
    ASSERT_NE(proprioPm, Currency());
    ASSERT_NE(geralPm, Currency());
    EXPECT_TRUE(m[0].preenchida);
    // Column 1 is the body 'PM' and column 0 is 'CM'. Bond type 3 has kind '17' and type 23 has
    // kind '1', yet both schemes are added into this one cell.
    EXPECT_EQ(m[0].valores[1], proprioPm + geralPm); // PM
    EXPECT_EQ(m[0].valores[0], geralCm);             // CM
    // Nothing may spill into the other five rows, so an amount with an unknown kind is neither
    // lost nor counted twice.
    for (std::size_t i = 1; i < m.size(); ++i)
        EXPECT_FALSE(m[i].preenchida) << i;
    EXPECT_EQ(m[5].tipoVinculo.left(13), QStringLiteral("Terceirização"));
    EXPECT_EQ(pension::recolhimento::grupoTipoVinculo(QStringLiteral("13")), QStringLiteral("Agentes Políticos"));
    // The kind is given with a leading blank and must still find its group.
    EXPECT_EQ(pension::recolhimento::grupoTipoVinculo(QStringLiteral(" 7")), QStringLiteral("Servidores temporários"));
    // An empty group is the answer for an unknown kind; model one is what then places the amount
    // on its first row.
    EXPECT_TRUE(pension::recolhimento::grupoTipoVinculo(QStringLiteral("17")).isEmpty());
}

TEST_F(PrevidenciaRelatorios, ModelTwoPutsBenefitsOnBothLinesOfTheBody)
{
    const auto m = pension::recolhimento::modelo2(pension::recolhimento::consultar(tx, marco()));
    // The rows below are addressed by fixed position, so the exact total is asserted before any is
    // read.
    ASSERT_EQ(m.size(), 51u);
    EXPECT_EQ(m[0].fonte, QStringLiteral("REGIME PRÓPRIO DE PREVIDÊNCIA SOCIAL (RPPS)"));
    // A heading has no amount at all, unlike a line with nothing to show, which holds zero. The
    // dereferences below rely on that difference.
    EXPECT_FALSE(m[0].valor.has_value());
    // Rows 3 (block A) and 13 (block B): the Prefeitura's own-scheme lines.
    const auto& f = m[2];
    // Both lines cover the same body and differ in index: 'F' is checked against the insured's
    // withholding and 'P' against the employer's share.
    const auto& p = m[12];
    EXPECT_EQ(f.fonte, QStringLiteral("Prefeitura (Gestão)"));
    EXPECT_EQ(f.index, QStringLiteral("F"));
    EXPECT_EQ(p.index, QStringLiteral("P"));
    const QString onde = QStringLiteral(" from VIEW_GPM where ANO_REF = '2026' and MES_REF = '03' and TIPOFOLHA = 'N' "
                                        "and CD_FONTE = 1");
    EXPECT_EQ(*f.valor, soma("select sum(BASE_PM)" + onde));
    EXPECT_EQ(*f.retidaDevida, soma("select sum(EMPREGADOS_PM)" + onde));
    EXPECT_EQ(*p.retidaDevida, soma("select sum(PATRONAL_PM)" + onde));
    // The 50 is CARLA's family allowance. It is expected whole on each of the two lines, not split
    // between them.
    EXPECT_EQ(*f.beneficiosPagos, M("50"));
    EXPECT_EQ(*p.beneficiosPagos, M("50"));
    // Ties the view's sum to a known amount, the 110 debit inserted in SetUp, so the check doesn't
    // depend on the view alone.
    EXPECT_EQ(*f.retidaDevida, M("110"));
    // Block B's "Outros" carries no regime; block C receives nothing.
    EXPECT_TRUE(m[19].regime.isEmpty());
    // Zero, but present: this line of block C has a value where a heading would have none.
    EXPECT_EQ(*m[22].valor, Currency());
    // The general scheme's Câmara line (block D) holds DAVI's base.
    EXPECT_EQ(m[34].orgao, QStringLiteral("CM"));
    EXPECT_EQ(*m[34].valor, M("2000"));
}

TEST_F(PrevidenciaRelatorios, PensionContributionsPerBond)
{
    // A pay row of ANA's outside her organ is left out of the selection and her figures stand.
    tx.execute("update VINCULOS_FUNCIONARIO set FIXAR_BASE_PM = 'S', BASE_PM = 900 where MATRICULA = '0000003'");
    // CARLA's base was fixed at 900 just before this call, in the same transaction, so the report
    // must use it instead of her pay.
    report::DataSource d = pension::contribuicao::linhasPorVinculo(tx, marco());
    std::vector<std::vector<report::Value>> linhas;
    // Rows are asked for by index until `hasRow` says no, and copied out so that the checks can
    // read them as plain values. Column 0 holds the registration.
    for (int i = 0; d.hasRow(i); ++i) {
        std::vector<report::Value> l;
        for (int c = 0; c < d.columns().size(); ++c)
            l.push_back(d.value(i, c));
        linhas.push_back(l);
    }
    // BRUNO's debits are of no contributory event: he is not listed.
    QStringList mats;
    for (const auto& l : linhas)
        mats << std::get<QString>(l[0]);
    // The order isn't plain registration order: 0000004 comes after 0000006. The indexes used
    // below depend on it, with ANA at 0 and CARLA at 1.
    EXPECT_EQ(mats, (QStringList{QStringLiteral("0000001"), QStringLiteral("0000003"), QStringLiteral("0000006"),
                                 QStringLiteral("0000004")}));
    // Finds the column by name and reads it as Currency; `std::get` throws if the cell holds
    // another type, so an empty cell can't pass for zero.
    auto fig = [&](int linha, const char* col) {
        return std::get<Currency>(linhas[std::size_t(linha)][std::size_t(d.columnIndex(QString::fromLatin1(col)))]);
    };
    // ANA (general): base 1500 + 150 + 200; employer 20 %; accident 2 % x 0.5; insured 203.50; third 5.8 %.
    EXPECT_EQ(fig(0, "BASE"), M("1850"));
    // 20 % of 1850 is 370. The accident share is 1 % of the same base, 18.50, and the third
    // parties' 5.8 % gives 107.30.
    EXPECT_EQ(fig(0, "EMPRESA"), M("370"));
    EXPECT_EQ(fig(0, "ACIDENTE"), M("18.50"));
    EXPECT_EQ(fig(0, "SEGURADO"), M("203.50"));
    EXPECT_EQ(fig(0, "TERCEIROS"), M("107.30"));
    // CARLA (own, fixed base 900): base 900 whatever her pay; employer (11 + 2) % of it; the PM debit.
    EXPECT_EQ(fig(1, "BASE"), M("900"));
    // 13 % of 900 is 117. Taken on her March base of 1000 it would be 130, so this also shows that
    // the fixed base feeds the employer's share.
    EXPECT_EQ(fig(1, "EMPRESA"), M("117"));
    // The accident share belongs to the general scheme, so an own-scheme bond shows zero.
    EXPECT_EQ(fig(1, "ACIDENTE"), Currency());
    // Two debits of 110 each: the own-scheme one added in SetUp and her INSS.
    EXPECT_EQ(fig(1, "SEGURADO"), M("220")); // her INSS and own-scheme debits
    EXPECT_EQ(fig(1, "DEDUCAO"), M("50"));
    // DESC_PTR 'N': no base, employer or accident, still the insured's share.
    tx.execute("update VINCULOS set DESC_PTR = 'N' where CODIGO = 23");
    // The report is asked for again because the bond type changed after `d` was built. ANA still
    // comes first, so row 0 is hers.
    report::DataSource d2 = pension::contribuicao::linhasPorVinculo(tx, marco());
    ASSERT_TRUE(d2.hasRow(0));
    EXPECT_EQ(std::get<Currency>(d2.value(0, QStringLiteral("BASE"))), Currency());
    EXPECT_EQ(std::get<Currency>(d2.value(0, QStringLiteral("EMPRESA"))), Currency());
    // The insured's share comes from the debits on the payroll, not from the base, and so survives
    // a base of zero.
    EXPECT_EQ(std::get<Currency>(d2.value(0, QStringLiteral("SEGURADO"))), M("203.50"));
}

TEST_F(PrevidenciaRelatorios, PerBondLinesSkipABondWithoutPersonAndKeepTheNextBondsRows)
{
    // CARLA's bond loses its person: she is not listed, and the bonds after her in
    // registration order keep their own pay rows and print order.
    auto linhas = [&] {
        // Each call runs the report anew, so the same lambda serves before and after the bond is
        // changed.
        report::DataSource d = pension::contribuicao::linhasPorVinculo(tx, marco());
        std::vector<std::pair<QString, Currency>> r;
        for (int i = 0; d.hasRow(i); ++i)
            r.emplace_back(std::get<QString>(d.value(i, QStringLiteral("MATRICULA"))),
                           std::get<Currency>(d.value(i, QStringLiteral("BASE"))));
        return r;
    };
    const auto antes = linhas();
    // Four rows are needed because entries 0, 2 and 3 are picked out below.
    ASSERT_EQ(antes.size(), 4u);
    // The bond and its pay rows stay; only the link to the person goes.
    tx.execute("update VINCULOS_FUNCIONARIO set CD_FUNCIONA = null where MATRICULA = '0000003'");
    const auto depois = linhas();
    // Entry 1 is CARLA's. Comparing the base together with the registration shows a slip by one
    // bond, where the names would be right but the amounts would belong to a neighbour.
    EXPECT_EQ(depois, (std::vector<std::pair<QString, Currency>>{antes[0], antes[2], antes[3]}));
}

TEST_F(PrevidenciaRelatorios, OrganFiguresCountAFixedBaseOncePerBond)
{
    // CARLA: fixed base 900 over three qualifying pay rows.
    tx.execute("update VINCULOS_FUNCIONARIO set FIXAR_BASE_PM = 'S', BASE_PM = 900 where MATRICULA = '0000003'");
    // With her March salary these two credits make three qualifying rows. Counting the fixed base
    // per row would give 2700 instead of 900.
    pagar("0000003", 2, "P", "30", "0", 1);
    pagar("0000003", 1, "P", "20", "0", 1);
    // A fixed base without a qualifying row gives nothing: BRUNO has debits only.
    tx.execute("update VINCULOS_FUNCIONARIO set FIXAR_BASE_PM = 'S', BASE_PM = 700 where MATRICULA = '0000002'");
    // The organ totals are built from the same selection as the per-bond lines but grouped, so
    // repeated rows of one bond must not repeat its fixed base.
    report::DataSource d = pension::contribuicao::linhasPorOrgao(tx, marco());
    // Asking for row 1 also guarantees row 0; both are read below.
    ASSERT_TRUE(d.hasRow(1));
    EXPECT_EQ(std::get<std::int64_t>(d.value(0, QStringLiteral("CD_ORGAO"))), 1);
    // Organ 1: own 900 + general ANA 1850 and FABIO 1200.
    EXPECT_EQ(std::get<Currency>(d.value(0, QStringLiteral("BASE"))), M("3950"));
    // 117 is 13 % of CARLA's 900, and 610 is 20 % of the general base of 3050 (1850 + 1200).
    EXPECT_EQ(std::get<Currency>(d.value(0, QStringLiteral("EMPRESA"))), M("117") + M("610"));
    // 1 % of the general base of 3050; CARLA's 900 adds nothing here.
    EXPECT_EQ(std::get<Currency>(d.value(0, QStringLiteral("ACIDENTE"))), M("30.50"));
    EXPECT_EQ(std::get<Currency>(d.value(1, QStringLiteral("BASE"))), M("2000"));
}

TEST_F(PrevidenciaRelatorios, IpmListPerBond)
{
    // A second bond of CARLA's person, with only a family allowance.
    tx.execute("insert into VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, "
               "SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, "
               "CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
               "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) values (9, '0000009', 3, 3, "
               "1, 1, 1, 1, 0, 0, 0, 200, 40, '2023-01-01', 'S', 'S', '001', '1', '1', 'N', '00', 'N', 'N', 'N', 'N', "
               "'N', 'N', 'N', 'N', 'N')");
    // Must follow the insert of the bond, since `pagar` takes organ, sector and bond type from it.
    pagar("0000009", 10, "P", "62.04", "0", 1);
    report::DataSource d = pension::ipm::linhas(tx, marco());
    QStringList mats;
    for (int i = 0; d.hasRow(i); ++i)
        mats << std::get<QString>(d.value(i, QStringLiteral("MATRICULA")));
    // BRUNO has no own-scheme amount; CARLA's two bonds are listed apart.
    EXPECT_EQ(mats, (QStringList{QStringLiteral("0000003"), QStringLiteral("0000009")}));
    // Row 1 is the new bond. A family allowance alone lists it, yet enters neither the base nor
    // the insured's contribution.
    EXPECT_EQ(std::get<Currency>(d.value(1, QStringLiteral("BASE_PM"))), Currency());
    EXPECT_EQ(std::get<Currency>(d.value(1, QStringLiteral("EMPREGADOS_PM"))), Currency());
    EXPECT_EQ(std::get<Currency>(d.value(1, QStringLiteral("SAL_FAM_PM"))), M("62.04"));
    // No base is fixed in this test, so CARLA's comes from her pay: 1000, with 11 % of it
    // withheld.
    EXPECT_EQ(std::get<Currency>(d.value(0, QStringLiteral("BASE_PM"))), M("1000"));
    EXPECT_EQ(std::get<Currency>(d.value(0, QStringLiteral("EMPREGADOS_PM"))), M("110"));
}

} // namespace previdencia_relatorios_test
