// A bond whose net pay comes out below zero is named when the calculation
// ends, by both engines, whether one bond is computed (its Calcula) or a
// whole payroll (the batch run); a bond with a positive net is not.

#include "EntidadeNova.h"
#include "TestDatabase.h"

#include "calculation/CalculoLote.h"
#include "calculation/MotorFolha.h"
#include "data/MessageSink.h"

#include <gtest/gtest.h>

namespace {

using namespace calculation;

class Mensagens : public data::MessageSink
{
public:
    QStringList textos;
    void show(const QString&, const QString& texto, Icon) override { textos << texto; }
};

class LiquidoNegativo : public ::testing::TestWithParam<Motor>
{
protected:
    testsupport::TestDatabase files;   // the shipped events
    db::Attachment att;
    db::Transaction tx;
    Mensagens mensagens;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        instalacao_nova::entidadeEEstrutura(tx);
        tx.execute("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (1, "
                   "'ASSISTENTE', '1', 2000, '411010', 'N')");
        tx.execute("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "VINCULO_DIRF, REG_PREV, AUTONOMO) VALUES (1, 'CELETISTA', 'X', 'S', '10', 'S', 1, 'N', 1, '1', "
                   "'N')");
        for (int n : {1, 2}) {
            tx.execute(QStringLiteral(
                           "INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, "
                           "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, "
                           "ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE) VALUES (%1, 'PESSOA', "
                           "'1985-03-15', '52998224725', 'RUA A', '10', 'CENTRO', '60000000', '2304400', '7', '1', "
                           "'SSP', '2000-01-01', '1', '1', '1', 'SOLTEIRO', 'F', 'BRASILEIRA', '2304400', 'CAPAZ', "
                           "'MAE')")
                           .arg(n));
            tx.execute(QStringLiteral(
                           "INSERT INTO VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, "
                           "CD_UNID_ORC, SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, "
                           "PROCESSA, BANCO, AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, "
                           "INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, "
                           "INO_TETO_MAX, INFSEFIP, NIVEL, SAL_PROP_CH, OPT_PM) VALUES (%1, '000000%1', %1, 1, 1, 1, "
                           "1, 1, 0, 0, 0, 200, 40, '2025-01-02', 'S', 'S', '001', '1234', '123456', 'S', '00', 'N', "
                           "'N', 'N', 'N', 'N', 'N', 'N', 'S', 'N', 'N', 'N')")
                           .arg(n));
            tx.execute(QStringLiteral(
                           "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, "
                           "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, "
                           "TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, "
                           "CD_DEPTO, CD_CARGO, VINCULO) SELECT '2026-01-05', '2026', '01', 'root', %1, '000000%1', "
                           "P.CODIGO, 'SB', 'P', 'M', 'S', 30, 0, 0, 'C', 'N', 'N', '1', 1, 1, 1, 0, 0, 0, 1, 1 "
                           "FROM PROVENTOS P WHERE P.CPROV = 'SB'")
                           .arg(n));
        }
        // The first bond owes a vacation advance larger than its month: a typed deduction of 3.000,00.
        tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                   "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
                   "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
                   "VINCULO) SELECT '2026-01-05', '2026', '01', 'root', 1, '0000001', P.CODIGO, 'DF', 'D', 'M', 'N', "
                   "1, 3000, 3000, 'D', 'N', 'N', '1', 1, 1, 1, 0, 0, 0, 1, 1 FROM PROVENTOS P WHERE P.CPROV = 'DF'");
        tx.commitRetaining();
    }

    // The bond's net as the payroll holds it, as the message writes it ("-1.155,69").
    QString liquido(const char* matricula)
    {
        sys::Currency v = db::scalar(tx, QStringLiteral("SELECT SUM(COALESCE(F.VL_TOTAL_PRO, 0)) - "
                                                        "SUM(COALESCE(F.VL_TOTAL_DSP, 0)) FROM FOLHA F JOIN PROVENTOS P "
                                                        "ON P.CODIGO = F.CD_PROVENTO WHERE F.MATRICULA = '%1' AND "
                                                        "P.ACUM_LIQUIDO = 'S'")
                                                  .arg(QLatin1String(matricula)))
                              .toCurrency();
        QString t = v.toString(2);
        t.replace(u'.', u',');
        return t;
    }
};

TEST_P(LiquidoNegativo, TheWholeRunNamesTheBondAtItsEnd)
{
    calcularVinculosLote({tx, "2026", "01", QChar('N'), GetParam(), "root", QDate(2026, 1, 5), mensagens},
                         {{"0000001", 1, std::nullopt, 1, tdNone}, {"0000002", 2, std::nullopt, 1, tdNone}}, {});
    // 2.000,00 less INSS less the 3.000,00: below zero; the second bond is paid.
    const QString l = liquido("0000001");
    ASSERT_TRUE(l.startsWith('-')) << l.toStdString();
    EXPECT_FALSE(liquido("0000002").startsWith('-'));
    const QStringList negativos = mensagens.textos.filter(QStringLiteral("líquido negativo"));
    ASSERT_EQ(negativos.size(), 1) << mensagens.textos.join(" | ").toStdString();
    EXPECT_TRUE(negativos[0].startsWith(QStringLiteral("1 vínculo(s) ficaram com líquido negativo")));
    // "-1.155,69" with the thousands' dot.
    QString esperado = l;
    if (esperado.size() > 7)
        esperado.insert(esperado.indexOf(',') - 3, '.');
    EXPECT_TRUE(negativos[0].contains(QStringLiteral("0000001: ") + esperado)) << negativos[0].toStdString();
    EXPECT_FALSE(negativos[0].contains(QStringLiteral("0000002")));
}

TEST_P(LiquidoNegativo, OneBondsCalculationNamesItToo)
{
    PayRowStore store(tx);
    const ConfiguracaoCalculo cfg = lerConfiguracaoCalculo(tx);
    FuncaoGeral::SqlEnv env;
    env.mensagens = &mensagens;
    ContextoCalculo ctx{FuncaoGeral::DbCtx{tx, env, nullptr, nullptr}, store, cfg, "root", QDate(2026, 1, 5), mensagens};
    for (const char* m : {"0000002", "0000001"}) {
        std::unique_ptr<CalculoFolha> motor = EscolherCalculo(motoresDoPrograma(), ctx, GetParam());
        motor->Calcula("2026", "01", QString(m).right(1), m, QString(), "1", "N", tdNone);
    }
    const QStringList negativos = mensagens.textos.filter(QStringLiteral("líquido negativo"));
    ASSERT_EQ(negativos.size(), 1) << mensagens.textos.join(" | ").toStdString();
    EXPECT_TRUE(negativos[0].contains(QStringLiteral("0000001: -"))) << negativos[0].toStdString();
}

TEST(MensagemLiquidoNegativo, ALongListShowsItsFirstThirtyAndTheCount)
{
    std::vector<std::pair<QString, sys::Currency>> v;
    for (int i = 1; i <= 32; ++i)
        v.emplace_back(QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')), sys::Currency::fromUnits(-1234567));
    const QString m = mensagemLiquidoNegativo(v);
    EXPECT_TRUE(m.startsWith(QStringLiteral("32 vínculo(s)")));
    EXPECT_TRUE(m.contains(QStringLiteral("0000030: -1.234.567,00")));
    EXPECT_FALSE(m.contains(QStringLiteral("0000031:")));
    EXPECT_TRUE(m.contains(QStringLiteral("... e mais 2.")));
    EXPECT_TRUE(mensagemLiquidoNegativo({}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Motores, LiquidoNegativo, ::testing::Values(Motor::Novo, Motor::Antigo));

} // namespace
