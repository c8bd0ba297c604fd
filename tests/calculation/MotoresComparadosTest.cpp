// The same entity through both engines: a plain bond gives the same rows;
// each of a few known differences shows in its own rows and nowhere else.

#include "MotorFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace motores_comparados_test {

using namespace calculation;
using calctest::M;
namespace ev = calctest::ev;

namespace {

using Linha = calctest::MotorFixture::Linha;

struct Resultado
{
    std::vector<PayRow> antigo, novo;
    std::int64_t feriasAntigo = 0, feriasNovo = 0;
};

// Two copies of the entity, prepared alike; the older engine computes one,
// the newer the other (chosen by CALCULOS_NOVOS through EscolherCalculo).
Resultado ambos(const std::function<void(calctest::MotorFixture&)>& preparar, const QString& mat, int pessoa,
                const char* ano, const char* mes, const char* folha, TTipoDecimo td)
{
    Resultado r;
    for (const bool novo : {false, true}) {
        calctest::MotorFixture f;
        f.tx.execute(novo ? "UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = 'S'" : "UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = 'N'");
        preparar(f);
        f.calcular(mat, pessoa, ano, mes, folha, td);
        (novo ? r.novo : r.antigo) = f.folha(mat, ano, mes, QLatin1Char(folha[0]).toLatin1());
        (novo ? r.feriasNovo : r.feriasAntigo) =
            db::scalar(f.tx, "SELECT COUNT(*) FROM FERIAS WHERE MATRICULA = :M", {{"M", mat}}).toInt();
    }
    return r;
}

// The categories whose rows differ between the two payrolls (rows compared in order).
std::set<QString> diferencas(const std::vector<PayRow>& a, const std::vector<PayRow>& b)
{
    std::set<QString> cats;
    for (const auto& l : a)
        cats.insert(l.cprov);
    for (const auto& l : b)
        cats.insert(l.cprov);
    std::set<QString> r;
    for (const QString& c : cats)
        if (calctest::MotorFixture::de(a, c.toLatin1().constData()) != calctest::MotorFixture::de(b, c.toLatin1().constData()))
            r.insert(c);
    return r;
}

const QString kMat = QStringLiteral("0000001");

} // namespace

TEST(MotoresComparados, PlainBondGivesTheSameRows)
{
    const Resultado r = ambos(
        [](calctest::MotorFixture& f) {
            f.vinculo(kMat, 1, 1);
            f.linha(kMat, 1, {ev::SB, "30", "3000"});
            f.linha(kMat, 1, {ev::PD, "1", "500"});
        },
        kMat, 1, "2024", "05", "N", tdNone);
    EXPECT_EQ(r.antigo, r.novo);
    EXPECT_EQ(calctest::MotorFixture::de(r.antigo, "IN").size(), 1u);
    EXPECT_EQ(calctest::MotorFixture::de(r.antigo, "IR").size(), 1u);
}

// Bonds exempt from INSS and income tax, so that a difference does not move the taxes.
TEST(MotoresComparados, EachDifferenceShowsInItsOwnRows)
{
    struct Caso
    {
        const char* nome;
        std::function<void(calctest::MotorFixture&)> preparar;
        const char* ano;
        const char* mes;
        const char* folha;
        TTipoDecimo td;
        std::set<QString> difere;
        std::function<void(const Resultado&)> confere;
    };
    const Caso casos[] = {
        {"SB de 31 dias: 31/30 no antigo, 30 no novo",
         [](calctest::MotorFixture& f) {
             f.vinculo(kMat, 1, 1, "S", "S");
             f.linha(kMat, 1, {ev::SB, "31", "3000"});
             f.linha(kMat, 1, {ev::PD, "1", "500"});
         },
         "2024", "05", "N", tdNone, {"SB"},
         [](const Resultado& r) {
             EXPECT_EQ(calctest::MotorFixture::de(r.antigo, "SB")[0].vlTotalPro, M("3100"));
             EXPECT_EQ(calctest::MotorFixture::de(r.novo, "SB")[0].vlTotalPro, M("3000"));
         }},
        {"Mês 13: AN pelo décimo terceiro e QE mantido no antigo",
         [](calctest::MotorFixture& f) {
             f.vinculo(kMat, 1, 1, "S", "S");
             f.linha(kMat, 1, {ev::SB, "30", "3000", "3000", 'C', "2024", "12"});
             f.linha(kMat, 1, {ev::AN, "10", "20", "200", 'C', "2024", "13"});
             f.linha(kMat, 1, {ev::QE, "2", "5", "300", 'C', "2024", "13"});
             f.linha(kMat, 1, {ev::PD, "1", "500", "1", 'C', "2024", "13"});
         },
         "2024", "13", "N", tdNone, {"AN", "QE"},
         [](const Resultado& r) {
             EXPECT_EQ(calctest::MotorFixture::de(r.antigo, "QE")[0].vlTotalPro, M("300"));
             EXPECT_EQ(calctest::MotorFixture::de(r.antigo, "AN")[0].quantidade, M("1"));
         }},
        {"AS digitado: percentual no antigo, valor no novo",
         [](calctest::MotorFixture& f) {
             f.vinculo(kMat, 1, 1, "S", "S");
             f.linha(kMat, 1, {ev::SB, "30", "3000", "3000", 'C', "2024", "04"});
             f.linha(kMat, 1, {ev::AS, "1", "40", "1", 'D', "2024", "05", 'A'});
         },
         "2024", "05", "A", tdNone, {"AS"},
         [](const Resultado& r) {
             EXPECT_EQ(calctest::MotorFixture::de(r.antigo, "AS")[0].vlTotalPro, M("1200"));
             EXPECT_EQ(calctest::MotorFixture::de(r.novo, "AS")[0].vlTotalPro, M("40"));
         }},
        {"UT: registro de férias só no novo",
         [](calctest::MotorFixture& f) {
             f.tx.execute("UPDATE PARAMS_SYSTEM SET CAD_FERIAS_AUTOMATICO = 'S', TERCOFERIAS = '01'");
             f.vinculo(kMat, 1, 1, "S", "S");
             f.linha(kMat, 1, {ev::SB, "30", "3000"});
             f.linha(kMat, 1, {ev::UT, "1", "0"});
         },
         "2024", "05", "N", tdNone, {},
         [](const Resultado& r) {
             EXPECT_EQ(r.feriasAntigo, 0);
             EXPECT_EQ(r.feriasNovo, 1);
         }},
        {"Previdência por opção: PM só no novo",
         [](calctest::MotorFixture& f) {
             f.vinculo(kMat, 1, 3, "N", "S", "S");
             f.linha(kMat, 1, {ev::SB, "30", "3000"});
             f.linha(kMat, 1, {ev::PM, "1", "11", "1"});
         },
         "2024", "05", "N", tdNone, {"PM"},
         [](const Resultado& r) {
             EXPECT_TRUE(calctest::MotorFixture::de(r.antigo, "PM").empty());
             ASSERT_EQ(calctest::MotorFixture::de(r.novo, "PM").size(), 1u);
             EXPECT_EQ(calctest::MotorFixture::de(r.novo, "PM")[0].vlTotalDsp, M("330"));
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Resultado r = ambos(c.preparar, kMat, 1, c.ano, c.mes, c.folha, c.td);
        EXPECT_EQ(diferencas(r.antigo, r.novo), c.difere);
        c.confere(r);
    }
}

// A base salary of 3,000.00 and a bonus of 500.00 in 11/2025, on the tables in force then,
// through both engines: the contribution by the progression and the income tax with the
// simplified discount.
TEST(MotoresComparados, ContribuicoesPelaLeiEmVigorEmNovembroDe2025)
{
    const Resultado r = ambos(
        [](calctest::MotorFixture& f) {
            const char* const inss[][3] = {{"0", "1518.00", "7.5"}, {"1518.01", "2793.88", "9"},
                                           {"2793.89", "4190.83", "12"}, {"4190.84", "8157.41", "14"}};
            for (const auto& b : inss)
                f.tx.execute("INSERT INTO INSS_DESC_PREV (CODIGO, MINIMO, MAXIMO, SERV_PERC, TETOMAX, ANO_VIRG, "
                             "MES_VIRG) VALUES (GEN_ID(GEN_INSS_DESC_PREV_ID, 1), :MI, :MA, :P, 951.63, '2025', '01')",
                             {{"MI", M(b[0])}, {"MA", M(b[1])}, {"P", M(b[2])}});
            f.tx.execute("INSERT INTO PIRRF (COD_TAB, MES_VIRG, ANO_VIRG, DED_DEP, DEP_APON) "
                         "VALUES (2, '05', '2025', 189.59, 1903.98)");
            const char* const irrf[][4] = {{"0", "2428.80", "0", "0"}, {"2428.81", "2826.65", "7.5", "182.16"},
                                           {"2826.66", "3751.05", "15", "394.16"},
                                           {"3751.06", "4664.68", "22.5", "675.49"},
                                           {"4664.69", "9999999.99", "27.5", "908.73"}};
            int codigo = 101;
            for (const auto& b : irrf)
                f.tx.execute("INSERT INTO ITENS_IRRF (CODIGO, COD_TAB, VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO) "
                             "VALUES (:C, 2, :MI, :MA, :A, :D)",
                             {{"C", codigo++}, {"MI", M(b[0])}, {"MA", M(b[1])}, {"A", M(b[2])}, {"D", M(b[3])}});
            f.vinculo(kMat, 1, 1);
            f.linha(kMat, 1, {ev::SB, "30", "3000", nullptr, 'C', "2025", "11"});
            f.linha(kMat, 1, {ev::PD, "1", "500", "500", 'C', "2025", "11"});
        },
        kMat, 1, "2025", "11", "N", tdNone);
    EXPECT_EQ(r.antigo, r.novo);
    const auto um = [&](const char* cprov) {
        const auto l = calctest::MotorFixture::de(r.novo, cprov);
        return l.size() == 1 ? l.front().vlTotalDsp.value_or(sys::Currency()) : sys::Currency::fromUnits(-1);
    };
    // 1,518.00 x 7.5 % + 1,275.88 x 9 % + 706.12 x 12 % = 313.4136; the row shows 8.955 %.
    EXPECT_EQ(um("IN"), M("313.41"));
    EXPECT_EQ(calctest::MotorFixture::de(r.novo, "IN").front().baseCalculo, M("8.955"));
    // 607.20 (25 % of 2,428.80) is more than the INSS: 3,500.00 - 607.20 = 2,892.80 x 15 % - 394.16.
    EXPECT_EQ(um("IR"), M("39.76"));
    sys::Currency liquido;
    for (const PayRow& l : r.novo)
        liquido += l.vlTotalPro.value_or(sys::Currency()) - l.vlTotalDsp.value_or(sys::Currency());
    EXPECT_EQ(liquido, M("3146.83"));
}

} // namespace motores_comparados_test
