// The salary adjustment on an embedded database: the new base from the row's
// base (a 15-day salary keeps its monthly base), amount and percentage, a
// bond with rows in two payroll types, the refusals, and a cancel that leaves
// every row.

#include "FolhaSintetica.h"

#include "data/AppErrors.h"
#include "payroll/ReajusteSalarial.h"

namespace reajuste_salarial_test {

using namespace folhasintetica;
using payroll::FiltroReajuste;
using payroll::TipoReajuste;

namespace {

TEST(NovaBaseReajuste, AmountOrPercentageToFourPlacesHalfEven)
{
    struct Caso
    {
        const char* base;
        TipoReajuste tipo;
        const char* valor;
        const char* esperado;
    } const casos[] = {
        {"1234.56", TipoReajuste::Percentual, "10", "1358.016"},
        {"1234.56", TipoReajuste::Moeda, "150", "1384.56"},
        {"2000", TipoReajuste::Percentual, "10", "2200"},
        {"0.0025", TipoReajuste::Percentual, "10", "0.0027"},    // 0.00025 goes to the even 0.0002
        {"0.0035", TipoReajuste::Percentual, "10", "0.0039"},    // 0.00035 goes to the even 0.0004
        {"1000", TipoReajuste::Percentual, "-5.5", "945"},
        {"1000", TipoReajuste::Moeda, "-0.01", "999.99"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(payroll::novaBaseReajuste(M(c.base), c.tipo, M(c.valor)), M(c.esperado)) << c.base << " " << c.valor;
}

TEST(ValidarReajuste, RefusesMissingInputsAndCodesThatAreNoNumbers)
{
    FiltroReajuste ok;
    ok.evento = "1";
    ok.valor = M("10");
    ok.tipoSalario = "SB - Salário Base";
    EXPECT_EQ(payroll::validarReajuste(ok), "");
    struct Caso
    {
        void (*mudar)(FiltroReajuste&);
        QString mensagem;
    } const casos[] = {
        {[](FiltroReajuste& f) { f.evento = " "; }, payroll::kMsgReajusteIncompleto},
        {[](FiltroReajuste& f) { f.valor = {}; }, payroll::kMsgReajusteIncompleto},
        {[](FiltroReajuste& f) { f.tipoSalario.clear(); }, payroll::kMsgReajusteIncompleto},
        {[](FiltroReajuste& f) { f.orgao = "1 OR 1=1"; }, "O código de órgão \"1 OR 1=1\" é inválido: informe somente números."},
    };
    for (const Caso& c : casos) {
        FiltroReajuste f = ok;
        c.mudar(f);
        EXPECT_EQ(payroll::validarReajuste(f), c.mensagem);
    }
}

class ReajusteTest : public FolhaSintetica
{
protected:
    FiltroReajuste filtro(TipoReajuste tipo, const char* valor)
    {
        FiltroReajuste f;
        f.evento = "1";
        f.tipo = tipo;
        f.valor = M(valor);
        f.tipoSalario = "SB - Salário Base";
        return f;
    }
    payroll::ResultadoReajuste executar(const FiltroReajuste& f, const calculation::ProgressoLote& p = {})
    {
        return payroll::executarReajuste(tx, payroll::selecionarReajuste(tx, f), "ANA", QDate(2024, 5, 31), sink, p);
    }
    QString sb(const QString& coluna, const QString& matricula, const char* tipo = "N")
    {
        return escalar("SELECT " + coluna + " FROM FOLHA WHERE MATRICULA = :M AND CD_PROVENTO = 1 AND "
                       "ANO_REF = '2024' AND MES_REF = '05' AND TIPOFOLHA = :T",
                       {{"M", matricula}, {"T", QString::fromLatin1(tipo)}});
    }
};

TEST_F(ReajusteTest, FifteenDaysKeepTheMonthlyBaseAndAreRecomputedByTheOlderEngine)
{
    // A base no level of the entity has (they are multiples of 500), paid for 15 days.
    const QString mat = entidade::Perfil::matricula(7);
    tx.execute("UPDATE FOLHA SET QUANTIDADE = 15, BASE_CALCULO = 2100 WHERE MATRICULA = :M AND CD_PROVENTO = 1",
               {{"M", mat}});
    calculation::calcularVinculosLote(
        calculation::CalculoLote{tx, "2024", "05", QChar('N'), calculation::Motor::Antigo, "ANA", QDate(2024, 5, 31), sink},
        {{mat, entidade::Perfil::pessoa(7), std::nullopt, 0, calculation::tdNone}});
    tx.commitRetaining();
    ASSERT_EQ(sb("VL_TOTAL_PRO", mat), "1050.00");
    const QStringList antes = folha();

    // The salary range is of the base: the amount of 1,050.00 picks nothing, the base of 2,100.00 this row alone.
    FiltroReajuste f = filtro(TipoReajuste::Percentual, "10");
    f.salarioIni = M("1049.99");
    f.salarioFim = M("1050.01");
    EXPECT_TRUE(payroll::selecionarReajuste(tx, f).linhas.empty());
    f.salarioIni = M("2099.99");
    f.salarioFim = M("2100.01");
    const payroll::SelecaoReajuste s = payroll::selecionarReajuste(tx, f);
    ASSERT_EQ(s.linhas.size(), 1u);
    EXPECT_EQ(s.linhas[0].linha.matricula, mat);
    // 2,100.00 + 10 %: from the base, not from the amount (which would give 1,155.00, half the salary).
    EXPECT_EQ(s.linhas[0].novaBase, M("2310"));
    const payroll::ResultadoReajuste r =
        payroll::executarReajuste(tx, s, "ANA", QDate(2024, 5, 31), sink, {});
    EXPECT_EQ(r.linhas, 1);
    EXPECT_EQ(r.vinculos, 1);
    EXPECT_EQ(sb("BASE_CALCULO", mat), "2310.00");
    EXPECT_EQ(sb("VL_TOTAL_PRO", mat), "1155.00");
    // Other bonds' rows are as they were.
    const QStringList depois = folha();
    ASSERT_EQ(antes.size(), depois.size());
    for (int i = 0; i < antes.size(); ++i)
        if (antes[i].section(u'|', 1, 1) != mat)
            EXPECT_EQ(antes[i], depois[i]);
}

TEST_F(ReajusteTest, AmountOverEveryBondTypeAndBothPayrollTypesOfABond)
{
    // A complementary payroll in the same month for one bond: its SB row is adjusted and recomputed too.
    const QString mat = entidade::Perfil::matricula(3);
    tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
               "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, "
               "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) SELECT DAT_GERAR, ANO_REF, MES_REF, "
               "USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, 30, 500, ACAO, 'C', "
               "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO "
               "FROM FOLHA WHERE MATRICULA = :M AND CD_PROVENTO = 1",
               {{"M", mat}});
    tx.commitRetaining();
    const QString baseN = sb("BASE_CALCULO", mat);
    // A loan of an instalment event: only the older engine adds it to the payroll (the newer is configured).
    ASSERT_EQ(escalar("SELECT CALCULOS_NOVOS FROM PARAMS_SYSTEM"), "S");
    tx.execute("INSERT INTO EMPRESTIMO (MATRICULA, CD_FUNCIONA, CD_PROVENTO, VALOR, VL_PREST, QTDE_PREST, QTDE_PAG, "
               "DATA, ANO, MES, ANO_FIM, MES_FIM) VALUES (:M, :P, 3, 1000, 100, 10, 0, '2024-01-10', '2024', '01', "
               "'2024', '12')",
               {{"M", mat}, {"P", entidade::Perfil::pessoa(3)}});
    tx.commitRetaining();
    const QString linhasSb = escalar("SELECT COUNT(*) FROM FOLHA WHERE CD_PROVENTO = 1");
    const payroll::ResultadoReajuste r = executar(filtro(TipoReajuste::Moeda, "150"));
    EXPECT_EQ(QString::number(r.linhas), linhasSb);
    EXPECT_EQ(r.vinculos, vinculos + 1);
    EXPECT_EQ(M(sb("BASE_CALCULO", mat).toLatin1()), M(baseN.toLatin1()) + M("150"));
    EXPECT_EQ(sb("BASE_CALCULO", mat, "C"), "650.00");
    EXPECT_EQ(sb("VL_TOTAL_PRO", mat, "C"), "650.00");
    // Every SB row paid for 30 days is its new base.
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM FOLHA WHERE CD_PROVENTO = 1 AND QUANTIDADE = 30 AND "
                      "VL_TOTAL_PRO <> BASE_CALCULO"),
              "0");
    // Twice: the first pass adds the instalment and counts it, the second finds it counted.
    EXPECT_EQ(escalar("SELECT REF || ' ' || VL_TOTAL_DSP FROM FOLHA WHERE MATRICULA = :M AND CD_PROVENTO = 3 AND "
                      "TIPOFOLHA = 'N'",
                      {{"M", mat}}),
              "1/10 100.00");
    EXPECT_EQ(escalar("SELECT QTDE_PAG || ' ' || COMP_ATUAL FROM EMPRESTIMO WHERE MATRICULA = :M", {{"M", mat}}),
              "1 202405");
}

TEST_F(ReajusteTest, SelectionByBondTypeOrganAndAdmissionAndNothingAtAnotherCategory)
{
    FiltroReajuste f = filtro(TipoReajuste::Percentual, "10");
    f.vinculos = {2};
    f.orgao = "1";
    const QString esperado = escalar("SELECT COUNT(*) FROM FOLHA WHERE CD_PROVENTO = 1 AND VINCULO = 2 AND CD_ORGAO = 1");
    ASSERT_NE(esperado, "0");
    EXPECT_EQ(QString::number(payroll::selecionarReajuste(tx, f).linhas.size()), esperado);
    f = filtro(TipoReajuste::Percentual, "10");
    f.admissaoIni = QDate(2000, 1, 1);
    f.admissaoFim = QDate(2009, 12, 31);
    EXPECT_EQ(QString::number(payroll::selecionarReajuste(tx, f).linhas.size()),
              escalar("SELECT COUNT(*) FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                      "WHERE F.CD_PROVENTO = 1 AND VF.DAT_ADMISS BETWEEN '2000-01-01' AND '2009-12-31'"));
    f.tipoSalario = "XX - nada";
    EXPECT_TRUE(payroll::selecionarReajuste(tx, f).linhas.empty());
}

TEST_F(ReajusteTest, CancelLeavesEveryRow)
{
    const QStringList antes = folha();
    EXPECT_THROW(executar(filtro(TipoReajuste::Percentual, "10"), [](int n, int) { return n < 30; }), data::Abort);
    EXPECT_EQ(folha(), antes);
}

} // namespace

} // namespace reajuste_salarial_test
