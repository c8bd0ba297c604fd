// The calculation of a new normal month's bonds at the opening, over a small
// synthetic entity: the computed rows by either engine, a cancel, a failing
// bond, and the engines' messages gathered over the run.

#include "EntidadeSintetica.h"
#include "TestDatabase.h"

#include "calculation/CalculoAbertura.h"
#include "calculation/MotorFolha.h"
#include "calculation/NovoMesNormal.h"
#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"
#include "data/AppErrors.h"
#include "platform/system/Currency.h"

#include <gtest/gtest.h>

namespace calculo_abertura_test {

namespace {

using entidade::Perfil;

struct Gravador : data::MessageSink
{
    QStringList textos;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

class CalculoAberturaTest : public ::testing::TestWithParam<const char*>
{
protected:
    testsupport::TestDatabase files;
    db::Attachment att;
    db::Transaction tx;
    Gravador sink;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        entidade::Parametros p;
        p.vinculos = 30;   // normal month 2024/05
        entidade::gerar(tx, p);
        tx.execute("DELETE FROM AFASTAMENTO");
        tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = :N, INS_EVE_LIC_MED = 'N', CAD_FERIAS_AUTOMATICO = 'N', "
                   "ABAT_IRRF = '01', DIG_PM_INSS_IR = 'N', SALARIO_FAMILIA = '01'",
                   {{"N", QString::fromLatin1(GetParam())}});
        entidade::inserirTabelasImpostos(tx, "2024");
        // Bonds 13 (one dependant) and 15 (none), general regime, pay INSS and income tax; the others are exempt.
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET PINSS = 'N', PIRRF = 'N' WHERE MATRICULA IN ('0000013', '0000015')");
        tx.commitRetaining();
    }

    // Opens 2024/06 as the competence form does: carry forward, then the calculation, nothing committed.
    void abrir(const std::function<bool(int, int)>& progresso = {}, const std::function<void()>& antes = {})
    {
        calculation::ParametrosNovoMes p;
        p.ano = "2024";
        p.mes = "06";
        p.anoAnt = "2024";
        p.mesAnt = "05";
        p.usuario = "ANA";
        p.hoje = QDate(2024, 6, 3);
        calculation::NovoMesNormal novo(tx, p);
        const auto lista = novo.executar();
        if (antes)
            antes();
        const calculation::CalculoAbertura abertura{
            FuncaoGeral::DbCtx{tx, FuncaoGeral::SqlEnv{}},
            calculation::Motores{&calculation::criarCalculadorFolha, &calculation::criarUCalculosFolha},
            "2024", "06", "ANA", QDate(2024, 6, 3), sink};
        calculation::calcularVinculosAbertura(abertura, novo.vinculosACalcular(lista), progresso);
    }

    int contar(const char* sql)
    {
        db::Query q(tx, QString::fromLatin1(sql));
        q.execute();
        q.next();
        return q.value(0).toInt();
    }
    // "CPROV amount" of a bond's June rows, by event.
    QStringList linhas(const QString& mat)
    {
        db::Query q(tx, "SELECT CPROV, COALESCE(VL_TOTAL_PRO, VL_TOTAL_DSP) FROM FOLHA WHERE MATRICULA = :MAT AND "
                        "ANO_REF = '2024' AND MES_REF = '06' AND TIPOFOLHA = 'N' ORDER BY CD_PROVENTO, CODIGO");
        q.bind("MAT", mat).execute();
        QStringList out;
        while (q.next())
            out << q.value(0).toString().trimmed() + QLatin1Char(' ') +
                       (q.value(1).isNull() ? QStringLiteral("null") : q.value(1).toCurrency().toString());
        return out;
    }
    QString compAberta()
    {
        db::Query q(tx, QStringLiteral("SELECT COALESCE(COMP_ABERTA, '') FROM PARAMS_SYSTEM"));
        q.execute();
        return q.next() ? q.value(0).toString() : QString();
    }
    int junho() { return contar("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '06'"); }
};

TEST_P(CalculoAberturaTest, ComputesEveryBondOfTheNewMonth)
{
    abrir();
    const struct
    {
        int vinculo;
        const char* linhas;
    } casos[] = {
        // 4,000.00 by the progression: 258.8196 + 1,000.00 x 12 % = 378.8196; the legal deductions, the INSS
        // and the dependant's 189.59 (568.41), beat the simplified 564.80: 3,431.59 x 15 % - 381.44
        {13, "SB 4000.0000 | IN 378.8200 | IR 133.3000"},
        // 5,100.00: 378.8196 + 0.03 x 12 % + 1,099.97 x 14 % = 532.819; the simplified 564.80 beats the
        // INSS: 4,535.20 x 22.5 % - 662.77
        {15, "SB 5000.0000 | PD 100.0000 | IN 532.8200 | IR 357.6500"},
        // exempt from both
        {11, "SB 3000.0000"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(linhas(Perfil::matricula(c.vinculo)).join(" | ").toStdString(), c.linhas) << c.vinculo;
    // No row of the month is left uncomputed, and nothing was shown: no message was met.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '06' AND "
                     "VL_TOTAL_PRO IS NULL AND VL_TOTAL_DSP IS NULL"),
              0);
    EXPECT_TRUE(sink.textos.isEmpty()) << sink.textos.join('\n').toStdString();
}

TEST_P(CalculoAberturaTest, ACancelStopsBeforeTheBondAndTheRollbackLeavesNothing)
{
    const QString comp = compAberta();
    std::vector<int> perguntas;
    EXPECT_THROW(abrir([&](int n, int total) {
                     perguntas.push_back(n);
                     EXPECT_EQ(total, 30);
                     return n < 5;
                 }),
                 data::Abort);
    EXPECT_EQ(perguntas, (std::vector<int>{1, 2, 3, 4, 5}));
    // The carried rows are still in the transaction (the run undid its own); the opening rolls it back.
    EXPECT_GT(junho(), 0);
    tx.rollbackRetaining();
    EXPECT_EQ(junho(), 0);
    EXPECT_EQ(compAberta(), comp);
    EXPECT_TRUE(sink.textos.isEmpty());
}

TEST_P(CalculoAberturaTest, AFailingBondIsNamedInTheError)
{
    // The INSS row the run adds to bond 15 copies an organ that does not exist.
    try {
        abrir({}, [this] { tx.execute("UPDATE VINCULOS_FUNCIONARIO SET ORGAO = 99 WHERE MATRICULA = '0000015'"); });
        FAIL() << "the organ's reference was not refused";
    } catch (const data::Abort&) {
        FAIL() << "a failure reported as a cancel";
    } catch (const std::exception& e) {
        const QString texto = QString::fromUtf8(e.what());
        EXPECT_TRUE(texto.startsWith(QStringLiteral("Erro no cálculo da matrícula 0000015:\r\r"))) << e.what();
        EXPECT_GT(texto.size(), QStringLiteral("Erro no cálculo da matrícula 0000015:\r\r").size());
    }
    tx.rollbackRetaining();
    EXPECT_EQ(junho(), 0);
}

TEST_P(CalculoAberturaTest, AMessageIsShownOnceWithItsNumberOfBonds)
{
    // No income-tax event: both taxed bonds meet the same message.
    tx.execute("DELETE FROM PROVENTOS WHERE CPROV = 'IR'");
    abrir();
    ASSERT_EQ(sink.textos.size(), 1) << sink.textos.join('\n').toStdString();
    EXPECT_TRUE(sink.textos.front().endsWith(QStringLiteral("\r\r(2 vínculos)"))) << sink.textos.front().toStdString();
    EXPECT_EQ(linhas(Perfil::matricula(13)).join(" | ").toStdString(), "SB 4000.0000 | IN 378.8200");
}

INSTANTIATE_TEST_SUITE_P(Motores, CalculoAberturaTest, ::testing::Values("S", "N"));

} // namespace

} // namespace calculo_abertura_test
