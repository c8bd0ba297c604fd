// A new database, as the installation creates it, calculates its first payroll
// with no setting changed: the bond's base salary comes from its post and the
// INSS and income-tax rows are added by the events the database ships, by both
// engines.

#include "EntidadeNova.h"
#include "TestDatabase.h"

#include "calculation/CalculoLote.h"
#include "data/MessageSink.h"

#include <gtest/gtest.h>

namespace {

class Mensagens : public data::MessageSink
{
public:
    QStringList textos;
    void show(const QString&, const QString& texto, Icon) override { textos << texto; }
};


class PrimeiraFolha : public ::testing::TestWithParam<calculation::Motor>
{
protected:
    testsupport::TestDatabase files;
    db::Attachment att;
    db::Transaction tx;
    Mensagens mensagens;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        // The registers a clerk types before the first month: entity, structure, post, bond type, person, bond.
        instalacao_nova::entidadeEEstrutura(tx);
        tx.execute("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (1, "
                   "'ASSISTENTE', '1', 6000, '411010', 'N')");
        tx.execute("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "VINCULO_DIRF, REG_PREV, AUTONOMO) VALUES (1, 'CELETISTA', 'X', 'S', '10', 'S', 1, 'N', 1, '1', "
                   "'N')");
        tx.execute("INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, "
                   "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, "
                   "ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE) VALUES (1, 'MARIA', "
                   "'1985-03-15', '52998224725', 'RUA A', '10', 'CENTRO', '60000000', '2304400', '7', '1', 'SSP', "
                   "'2000-01-01', '1', '1', '1', 'SOLTEIRO', 'F', 'BRASILEIRA', '2304400', 'CAPAZ', 'MAE')");
        tx.execute("INSERT INTO VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, "
                   "CD_UNID_ORC, SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, "
                   "PROCESSA, BANCO, AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
                   "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL, SAL_PROP_CH, OPT_PM) "
                   "VALUES (1, '0000001', 1, 1, 1, 1, 1, 1, 0, 0, 0, 200, 40, '2026-01-02', 'S', 'S', '001', '1234', "
                   "'123456', 'S', '00', 'N', "
                   "'N', 'N', 'N', 'N', 'N', 'N', 'S', 'N', 'N', 'N')");
        // The base salary the clerk adds in the month's maintenance, to be calculated.
        tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                   "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, "
                   "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
                   "VINCULO) SELECT '2026-01-05', '2026', '01', 'root', 1, '0000001', P.CODIGO, 'SB', 'P', 'M', 'S', "
                   "30, 0, 0, 'C', 'N', 'N', '1', 1, 1, 1, 0, 0, 0, 1, 1 FROM PROVENTOS P WHERE P.CPROV = 'SB'");
    }

    // The bond's rows: "CPROV amount" in the events' order.
    QStringList linhas()
    {
        db::Query q(tx, "SELECT F.CPROV, COALESCE(F.VL_TOTAL_PRO, 0) + COALESCE(F.VL_TOTAL_DSP, 0) FROM FOLHA F "
                        "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE F.MATRICULA = '0000001' ORDER BY P.ORDEM");
        q.execute();
        QStringList r;
        while (q.next())
            r << q.value(0).toString().trimmed() + QLatin1Char(' ') + q.value(1).toCurrency().toString(2);
        return r;
    }
};

TEST_P(PrimeiraFolha, TheBaseSalaryComesFromThePostAndTheTaxRowsAreAdded)
{
    // Nothing of the configuration changed: the base salary is fixed by the post.
    EXPECT_EQ(db::scalar(tx, "SELECT SALBASE FROM PARAMS_SYSTEM").toString(), "01");
    calculation::calcularVinculosLote({tx, "2026", "01", QChar('N'), GetParam(), "root", QDate(2026, 1, 5), mensagens},
                                      {{"0000001", 1, std::nullopt, 1, calculation::tdNone}}, {});
    const QStringList r = linhas();
    ASSERT_EQ(r.size(), 3) << r.join(", ").toStdString() << " | " << mensagens.textos.join(" | ").toStdString();
    EXPECT_EQ(r[0], "SB 6000.00");
    // 2026 INSS by bands on 6.000,00.
    EXPECT_EQ(r[1], "IN 641.51");
    EXPECT_TRUE(r[2].startsWith("IR ")) << r[2].toStdString();
    EXPECT_GT(r[2].mid(3).toDouble(), 0.0) << r[2].toStdString();
    EXPECT_TRUE(mensagens.textos.isEmpty()) << mensagens.textos.join(" | ").toStdString();
    // Net pay counts every row: the shipped events all count in it.
    EXPECT_EQ(db::scalar(tx, "SELECT COUNT(*) FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                             "WHERE F.MATRICULA = '0000001' AND P.ACUM_LIQUIDO = 'S'")
                  .toInt(),
              3);
}

INSTANTIATE_TEST_SUITE_P(Motores, PrimeiraFolha,
                         ::testing::Values(calculation::Motor::Novo, calculation::Motor::Antigo));

} // namespace
