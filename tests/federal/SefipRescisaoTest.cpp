// A rescission computed by the payroll on a new installation's shipped events and tables, then
// declared in SEFIP: the month's remuneration holds the month alone, the thirteenth's holds
// every row of the thirteenth (proportional and indemnified) summed, and the INSS the file
// computes is the INSS withheld, so the error list has nothing to say of the worker.

#include "../calculation/RescisaoComDecimoCaso.h"

#include "federal/SefipGeracao.h"
#include "leave/CalculoRescisao.h"
#include "leave/Rescisao.h"

#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"

#include <QFile>
#include <QTemporaryDir>

namespace sefip_rescisao_test {

using instalacao_nova::InstalacaoNova;
using sys::Currency;

struct Caso
{
    const char* nome;
    const char* admissao;
    const char* desligamento;
    // The payroll's rows, as the screens show them.
    const char* saldo;   // SB
    const char* dp;
    const char* di;
    const char* in;      // the month's INSS
    const char* id;      // the thirteenth's INSS
    // What record 30 declares.
    const char* mes;
    const char* decimo;
};

// P: 51 days of indemnified notice; R: 90 days, the notice reaching into May.
const Caso kCasos[] = {
    {"P", "2019-08-12", "2027-02-10", "1666.67", "416.67", "833.33", "125.69", "93.75", "166667", "125000"},
    {"R", "2000-01-10", "2027-02-20", "3333.33", "833.33", "1250.00", nullptr, nullptr, "333333", "208333"},
};

class SefipRescisao : public ::testing::TestWithParam<std::tuple<const char*, Caso>>
{
protected:
    InstalacaoNova e;
    QTemporaryDir pasta;

    bool rescindir(const QString& mat) { return rescisao_decimo_caso::rescindir(e, mat); }

    Currency soma(const char* cprov)
    {
        return db::scalar(e.tx, "SELECT SUM(COALESCE(VL_TOTAL_PRO, 0) + COALESCE(VL_TOTAL_DSP, 0)) FROM FOLHA "
                                "WHERE CPROV = :C AND ANO_REF = '2027' AND MES_REF = '02'",
                          {{"C", QString::fromLatin1(cprov)}})
            .toCurrency();
    }
};

TEST_P(SefipRescisao, MesEDecimoTerceiroComoAFolhaPagouEInssIgualAoRetido)
{
    const auto& [motor, c] = GetParam();
    e.tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = :S", {{"S", QString::fromLatin1(motor)}});
    e.vinculo("0000001", "5000", 1, c.admissao);
    e.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = :D, COD_DESLIG = '11'",
                 {{"D", QDate::fromString(QString::fromLatin1(c.desligamento), Qt::ISODate)}});
    e.tx.execute("UPDATE FUNCIONARIO SET PIS_PASEP = '12345678919', CTPS = '1234', SERIE_CTPS = '001'");
    // The installation's first payroll is the dismissal's month.
    e.folhaNormal({"0000001"}, "2027", "02",
                  motor == QLatin1String("S") ? calculation::Motor::Novo : calculation::Motor::Antigo);
    ASSERT_TRUE(rescindir("0000001")) << e.mensagens.textos.join('|').toStdString();

    const auto M = [](const char* v) { return *Currency::parse(QString::fromLatin1(v)); };
    ASSERT_EQ(soma("SB"), M(c.saldo));
    ASSERT_EQ(soma("DP"), M(c.dp));
    ASSERT_EQ(soma("DI"), M(c.di));
    if (c.in) {
        ASSERT_EQ(soma("IN"), M(c.in));
        ASSERT_EQ(soma("ID"), M(c.id));
    }

    federal::ParametrosSefip p;
    p.ano = "2027";
    p.mesForm = "02";
    p.pasta = pasta.path();
    const federal::ResultadoSefip r = federal::gerarSefip(e.tx, p);
    ASSERT_EQ(r.gravados, 1) << r.mensagem.toStdString();
    // The INSS the file computes on the month and on the thirteenth (for P 125,69 + 93,75) is the
    // INSS withheld (219,44): the error list says nothing of the worker.
    for (const federal::ErroSefip& erro : r.erros)
        EXPECT_NE(erro.matricula, QStringLiteral("0000001")) << erro.mensagem.toStdString();

    QFile f(r.arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray r30, r32;
    for (const QByteArray& l : f.readAll().split('\n')) {
        if (l.startsWith("30"))
            r30 = l;
        else if (l.startsWith("32"))
            r32 = l;
    }
    ASSERT_FALSE(r30.isEmpty());
    const auto centavos = [](const char* v) { return QByteArray(v).rightJustified(15, '0'); };
    EXPECT_EQ(r30.mid(167, 15), centavos(c.mes)) << c.nome;      // remuneration without the thirteenth
    EXPECT_EQ(r30.mid(182, 15), centavos(c.decimo)) << c.nome;   // the thirteenth paid in the month
    EXPECT_EQ(r30.mid(231, 15), centavos(c.decimo)) << c.nome;   // the thirteenth's INSS base of the movement
    const QString data = QDate::fromString(QString::fromLatin1(c.desligamento), Qt::ISODate).toString("ddMMyyyy");
    EXPECT_EQ(r32.mid(123, 11), ("I1" + data + "S").toLatin1()) << c.nome;
}

INSTANTIATE_TEST_SUITE_P(Motores, SefipRescisao,
                         ::testing::Combine(::testing::Values("S", "N"), ::testing::ValuesIn(kCasos)),
                         [](const auto& info) {
                             return std::string(std::get<1>(info.param).nome)
                                    + (std::get<0>(info.param) == std::string("S") ? "_Novo" : "_Antigo");
                         });

} // namespace sefip_rescisao_test
