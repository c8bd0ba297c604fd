// A rescission in an installation's first month: the month before the
// dismissal is one the database does not hold, so the rescission's base is the
// bond's first remuneration the database holds, said once; both engines, on a
// new database's shipped events and tables.

#include "../calculation/InstalacaoNovaFixture.h"

#include "calculation/MesesAnteriores.h"
#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"
#include "leave/CalculoRescisao.h"
#include "leave/Rescisao.h"

#include <QRegularExpression>

namespace rescisao_primeiro_mes {

using instalacao_nova::InstalacaoNova;

class RescisaoPrimeiroMes : public ::testing::TestWithParam<const char*>
{
protected:
    InstalacaoNova e;
    FuncaoGeral::SqlEnv env;

    // A rescission of the bond's dismissal, computed into January 2027 as the register asks.
    bool calcular(const QString& mat, const char* tipo, const char* aviso)
    {
        db::Query q(e.tx, "INSERT INTO RESCISAO (CODIGO, MATRICULA, DATA_DESLIG, DTA_ADMISS, TIPO, TAVISOPREVIO, "
                          "FERIAS_VENCIDAS, ANO_REF, MES_REF) SELECT GEN_ID(GEN_RESCISAO_ID, 1), MATRICULA, DATA_DESLIG, "
                          "DAT_ADMISS, :T, :A, 'N', '2027', '01' FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M "
                          "RETURNING CODIGO");
        q.bind("T", QString::fromLatin1(tipo)).bind("A", QString::fromLatin1(aviso)).bind("M", mat);
        q.execute();
        q.next();
        const std::int64_t codigo = q.value(0).toInt();
        q.close();
        e.tx.commitRetaining();
        leave::AmbienteRescisao a{FuncaoGeral::DbCtx{e.tx, env},
                                  calculation::Motores{&calculation::criarCalculadorFolha, &calculation::criarUCalculosFolha},
                                  QStringLiteral("root"), &e.mensagens};
        a.hoje = [] { return QDate(2027, 1, 25); };
        leave::CalculoRescisao calculo(a, {});
        return calculo.calcular(*leave::lerRescisao(e.tx, codigo), "2027", "01");
    }

    // "amount" of the bond's January row of a category ("-" without one, "2x" for two).
    QString de(const QString& mat, const char* cprov)
    {
        const QStringList l = e.linhas(mat, "2027", "01", 'N').filter(QRegularExpression(QStringLiteral("^%1 ").arg(cprov)));
        if (l.isEmpty())
            return QStringLiteral("-");
        if (l.size() > 1)
            return QStringLiteral("%1x").arg(l.size());
        return l.front().section(' ', 1);
    }
};

TEST_P(RescisaoPrimeiroMes, DismissalWithoutCauseInTheFirstMonthTakesTheBaseFromIt)
{
    e.tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = :S", {{"S", QString::fromLatin1(GetParam())}});
    e.vinculo("0000001", "6000", 1, "2020-03-01");
    e.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2027-01-20', COD_DESLIG = '11'");
    // The installation's first payroll: January 2027.
    e.folhaNormal({"0000001"}, "2027", "01",
                  GetParam() == QLatin1String("S") ? calculation::Motor::Novo : calculation::Motor::Antigo);
    e.mensagens.textos.clear();
    ASSERT_TRUE(calcular("0000001", "2", "2")) << e.mensagens.textos.join('|').toStdString();

    EXPECT_EQ(de("0000001", "SB"), "4000.00");   // 20 days
    EXPECT_EQ(db::scalar(e.tx, "SELECT QUANTIDADE FROM FOLHA WHERE CPROV = 'AV'").toCurrency(),
              sys::Currency::fromUnits(48));
    EXPECT_EQ(de("0000001", "AV"), "9600.00");   // 6.000,00 / 30 × 48
    EXPECT_EQ(de("0000001", "FP"), "5500.00");   // 11/12: 1 March 2026 to 20 January 2027
    EXPECT_EQ(de("0000001", "FI"), "500.00");
    EXPECT_EQ(de("0000001", "TP"), "2000.00");
    EXPECT_EQ(de("0000001", "DP"), "500.00");
    EXPECT_EQ(de("0000001", "DI"), "500.00");
    // INSS of the month on the balance alone; of the thirteenth on DP + DI (1.000,00), on their own.
    EXPECT_EQ(de("0000001", "IN"), "368.60");
    EXPECT_EQ(de("0000001", "ID"), "75.00");
    // No income tax: the month's by the 2026 reduction, the thirteenth's below the first band.
    for (const char* c : {"IR", "RD"})
        EXPECT_TRUE(de("0000001", c) == "-" || de("0000001", c) == "0.00") << c << " " << de("0000001", c).toStdString();

    const QString aviso = calculation::mensagemMesesSupridos("202701");
    EXPECT_EQ(e.mensagens.textos.filter(aviso).size(), 1) << e.mensagens.textos.join('|').toStdString();
    EXPECT_FALSE(e.mensagens.textos.join('|').contains("sem base")) << e.mensagens.textos.join('|').toStdString();
}

TEST_P(RescisaoPrimeiroMes, ARescissionRowWithoutBaseSaysWhatToDo)
{
    e.tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = :S", {{"S", QString::fromLatin1(GetParam())}});
    e.vinculo("0000001", "6000", 1, "2020-03-01");
    e.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2027-01-20'");
    // The clerk's own base-salary event, without the vacation third's incidence.
    e.tx.execute("UPDATE PROVENTOS SET ACUM_3FERIAS = 'N' WHERE CPROV = 'SB'");
    e.folhaNormal({"0000001"}, "2027", "01",
                  GetParam() == QLatin1String("S") ? calculation::Motor::Novo : calculation::Motor::Antigo);
    e.mensagens.textos.clear();
    ASSERT_TRUE(calcular("0000001", "2", "2"));
    EXPECT_EQ(de("0000001", "FP"), "0.00");
    EXPECT_EQ(de("0000001", "AV"), "9600.00");
    const QString textos = e.mensagens.textos.join('|');
    EXPECT_TRUE(textos.contains(QStringLiteral(
        "(férias proporcionais) calculado sem base e gravado com 0,00: nenhum provento do vínculo da folha de 01/2027, "
        "considerada para 12/2026 (o mês anterior ao desligamento, anterior à primeira folha do sistema), tem a "
        "incidência \"1/3 de Férias\": marque-a nos eventos da remuneração em Cadastros > Eventos.")))
        << textos.toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral(
        "(1/3 de férias da rescisão) calculado sem base e gravado com 0,00: a rescisão não tem férias proporcionais "
        "nem indenizadas com valor nesta folha.")))
        << textos.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motores, RescisaoPrimeiroMes, ::testing::Values("S", "N"));

} // namespace rescisao_primeiro_mes
