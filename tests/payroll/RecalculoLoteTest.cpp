// The batch recalculation on an embedded database: the same rows as one bond
// at a time, the selection by bond types, event and payroll type, and a
// cancel that leaves every row.

#include "FolhaSintetica.h"

#include "data/AppErrors.h"
#include "payroll/RecalculoLote.h"

using namespace folhasintetica;
using payroll::FiltroRecalculo;

namespace {

class RecalculoLoteTest : public FolhaSintetica
{
protected:
    void SetUp() override
    {
        vinculos = 200;
        FolhaSintetica::SetUp();
    }
    FiltroRecalculo filtro(const char* tipo = "N")
    {
        FiltroRecalculo f;
        f.tipo = tipo;
        f.escolhas.vinculos = {1, 2, 3, 4};
        return f;
    }
    QStringList matriculas(const payroll::SelecaoRecalculo& s)
    {
        QStringList r;
        for (const auto& v : s.vinculos)
            r << v.matricula;
        r.sort();
        return r;
    }
    QStringList consulta(const char* sql)
    {
        db::Query q(tx, QString::fromLatin1(sql));
        q.execute();
        QStringList r;
        while (q.next())
            r << q.value(0).toString().trimmed();
        r.sort();
        return r;
    }
    void apagarValores()
    {
        tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = NULL, VL_TOTAL_DSP = NULL WHERE CPROV <> 'SB'");
        tx.commitRetaining();
    }
};

TEST_F(RecalculoLoteTest, BatchGivesTheRowsOfOneBondAtATime)
{
    apagarValores();
    const payroll::SelecaoRecalculo s = payroll::selecionarRecalculo(tx, filtro());
    ASSERT_EQ(int(s.vinculos.size()), vinculos);
    EXPECT_EQ(s.ano + s.mes, "202405");
    const payroll::FolhaRecalculo folhaN{"2024", "05", "N", calculation::tdNone};
    calcular()(folhaN, s.vinculos, {});
    const QStringList lote = folhaSemChave();
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM FOLHA WHERE TIPOPROV = 'P' AND VL_TOTAL_PRO IS NULL"), "0");
    tx.rollbackRetaining();
    for (const auto& v : s.vinculos)
        calcular()(folhaN, {v}, {});
    EXPECT_EQ(folhaSemChave(), lote);
}

TEST_F(RecalculoLoteTest, SelectionByItemBondTypeEventAndPayrollType)
{
    FiltroRecalculo f = filtro();
    f.escolhas.vinculos = {2};
    EXPECT_EQ(matriculas(payroll::selecionarRecalculo(tx, f)),
              consulta("SELECT DISTINCT MATRICULA FROM FOLHA WHERE VINCULO = 2"));
    f = filtro();
    f.evento = QString::number(entidade::evGratificacao);
    const QStringList comGratificacao = consulta("SELECT DISTINCT MATRICULA FROM FOLHA WHERE CD_PROVENTO = 2");
    ASSERT_FALSE(comGratificacao.isEmpty());
    EXPECT_EQ(matriculas(payroll::selecionarRecalculo(tx, f)), comGratificacao);
    f = filtro();
    f.escolhas.orgao = "1";
    EXPECT_EQ(matriculas(payroll::selecionarRecalculo(tx, f)),
              consulta("SELECT MATRICULA FROM VINCULOS_FUNCIONARIO WHERE ORGAO = 1"));

    f = filtro();
    f.escolhas.vinculos.clear();
    try {
        payroll::selecionarRecalculo(tx, f);
        FAIL();
    } catch (const data::FiltroBaseErro& e) {
        EXPECT_EQ(e.message(), "Selecione pelo menos um tipo de vínculo.");
    }
    f = filtro();
    f.evento = "2 OR 1=1";
    EXPECT_THROW(payroll::selecionarRecalculo(tx, f), data::FiltroBaseErro);

    // A salary-advance payroll of three bonds is selected and computed.
    tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
               "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPO_CALCULO, "
               "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) "
               "SELECT DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, "
               "OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, 'C', 'A', TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, "
               "CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO FROM FOLHA WHERE CPROV = 'SB' AND MATRICULA IN "
               "('0000001', '0000002', '0000003')");
    const payroll::SelecaoRecalculo a = payroll::selecionarRecalculo(tx, filtro("A"));
    EXPECT_EQ(matriculas(a), (QStringList{"0000001", "0000002", "0000003"}));
    payroll::executarRecalculo(tx, {a.ano, a.mes, "A", payroll::tipoDecimoRecalculo("A", false)}, a.vinculos,
                               calcular(), {});
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM FOLHA WHERE TIPOFOLHA = 'A' AND VL_TOTAL_PRO IS NULL AND TIPOPROV = 'P'"),
              "0");
}

TEST_F(RecalculoLoteTest, EachBondIsComputedWithThePersonAndPostOfItsFirstItem)
{
    // Bond 4's first item of the payroll names another post than its later items and than the bond.
    const QString primeiro = escalar("SELECT MIN(CODIGO) FROM FOLHA WHERE MATRICULA = '0000004' AND ANO_REF = '2024' "
                                     "AND MES_REF = '05' AND TIPOFOLHA = 'N'");
    for (const int cargo : {901, 902})
        tx.execute("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
                   "VALUES (:C, 'Outro', 'O', 1000, '1', 'N')",
                   {{"C", cargo}});
    tx.execute("UPDATE FOLHA SET CD_CARGO = 901 WHERE CODIGO = :C", {{"C", primeiro.toInt()}});
    // A row of another payroll type with a lower code does not count.
    tx.execute("INSERT INTO FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
               "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPO_CALCULO, CD_ORGAO, "
               "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) "
               "SELECT -1, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA + 1, MATRICULA, CD_PROVENTO, CPROV, "
               "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, 'C', 'C', TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, "
               "CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, 902, VINCULO FROM FOLHA WHERE CODIGO = :C",
               {{"C", primeiro.toInt()}});
    const payroll::SelecaoRecalculo s = payroll::selecionarRecalculo(tx, filtro());
    ASSERT_EQ(s.vinculos.size(), 200u);
    for (const auto& v : s.vinculos) {
        const FuncaoGeral::SqlParams m{{"M", v.matricula}};
        const QString sql = QStringLiteral("SELECT FIRST 1 %1 FROM FOLHA WHERE MATRICULA = :M AND ANO_REF = '2024' AND "
                                           "MES_REF = '05' AND TIPOFOLHA = 'N' ORDER BY CODIGO");
        EXPECT_EQ(QString::number(v.cdFunciona), escalar(sql.arg("CD_FUNCIONA"), m)) << v.matricula.toStdString();
        EXPECT_EQ(v.cargo, escalar(sql.arg("CD_CARGO"), m)) << v.matricula.toStdString();
        if (v.matricula == QLatin1String("0000004"))
            EXPECT_EQ(v.cargo, "901");
    }
}

TEST_F(RecalculoLoteTest, CancelLeavesEveryRow)
{
    apagarValores();
    const QStringList antes = folha();
    const payroll::SelecaoRecalculo s = payroll::selecionarRecalculo(tx, filtro());
    EXPECT_THROW(payroll::executarRecalculo(tx, {"2024", "05", "N", calculation::tdNone}, s.vinculos, calcular(),
                                            [](int n, int) { return n < 150; }),
                 data::Abort);
    EXPECT_EQ(folha(), antes);
}

TEST(RecalculoParcela, ThirteenthParcelChecksAndCode)
{
    EXPECT_EQ(payroll::verificarParcela('A', true), payroll::kMsgParcelaAdiantamento);
    EXPECT_EQ(payroll::verificarParcela('F', false), payroll::kMsgParcelaFinal);
    EXPECT_FALSE(payroll::verificarParcela('A', false));
    EXPECT_FALSE(payroll::verificarParcela('F', true));
    EXPECT_EQ(payroll::tipoDecimoRecalculo("D", true), calculation::tdFinal);
    EXPECT_EQ(payroll::tipoDecimoRecalculo("D", false), calculation::tdAdiantamento);
    EXPECT_EQ(payroll::tipoDecimoRecalculo("F", false), calculation::tdFinal);
    EXPECT_EQ(payroll::tipoDecimoRecalculo("N", true), calculation::tdNone);
}

} // namespace
