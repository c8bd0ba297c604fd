// The monthly reduction of the income tax from 01/2026, on the tables a new
// database is made with (read from a copy of the template, never typed here):
// the worked figures through the routines and through both engines, the
// limits of the reduction, 12/2025 unchanged, the thirteenth salary, the
// autonomous worker and a complementary payroll in the month of a normal one.

#include "ImpostosFixture.h"
#include "MotorFixture.h"
#include "calculation/ImpostosLoads.h"
#include "calculation/ImpostosMotor.h"

#include <gtest/gtest.h>

namespace reducao_irrf_test {

using namespace impostos_teste;
using sys::Currency;

namespace {

// The tax tables of a new database, read once by the same load as a calculation's.
const TabelasImpostos& tabelasOficiais()
{
    static const TabelasImpostos t = [] {
        testsupport::TestDatabase files;
        db::ConnectParams p;
        p.database = files.mainPath();
        db::Attachment att = db::Attachment::attach(p);
        db::Transaction tx;
        tx.start(att);
        CargaImpostos carga(tx);
        TabelasImpostos r = carga.registros().tabelas;
        tx.commit();
        return r;
    }();
    return t;
}

struct Reducao : FixtureImpostos
{
    Reducao()
    {
        d.tabelas = tabelasOficiais();
        d.configuracao.calcIrrfIndiv = "S";
        auto& pd = evento(6, "PD", '+', 'M');
        pd.ir = pd.acumLiquido = true;
        auto& fa = evento(7, "FA", '-', 'M');
        fa.ir = fa.acumLiquido = true;
    }
    void dependentes(int n)
    {
        DependenteImposto dep;
        dep.datNasc = QDate(2015, 1, 1);
        dep.irrf = true;
        d.dependentes[1] = std::vector<DependenteImposto>(n, dep);
    }
    // A month's salary with its INSS; the IR row's amount (four places).
    Currency mensal(const char* ano, const char* mes, const char* salario, const char* inss)
    {
        f.porMatricula.clear();
        linha(ano, mes, 'N', 1, salario, "30", salario, nullptr);
        linha(ano, mes, 'N', 3, "9", "1", nullptr, inss);
        const ItemContext ic = ctxDe(kMat, ano, mes, 'N');
        return CalculaIRRF(ImpostoContext{ic, d}, atual(4, ano, mes, 'N'), tdNone).valor;
    }
};

} // namespace

TEST(ReducaoIrrfTabelas, UmaVersaoDe2026AoLadoDaTabelaDoImposto)
{
    const TabelasImpostos& t = tabelasOficiais();
    ASSERT_EQ(t.reducaoIrrf.size(), 1u);
    const VersaoReducaoIrrf& v = t.reducaoIrrf.front();
    EXPECT_EQ(v.anoVirg + v.mesVirg, "202601");
    EXPECT_EQ(v.limiteIsencao, M("5000"));
    EXPECT_EQ(v.reducaoMaxima, M("312.89"));
    EXPECT_EQ(v.parcelaFixa, M("978.62"));
    EXPECT_EQ(v.percentual, M("13.3145"));
    EXPECT_EQ(v.limiteSuperior, M("7350"));
    EXPECT_FALSE(ReducaoVigente(t, "2025", "12"));
    EXPECT_TRUE(ReducaoVigente(t, "2026", "01"));
    EXPECT_TRUE(ReducaoVigente(t, "2030", "07"));
    // The INSS of the worked figures: 2026's progression, 2025's for 12/2025, and the 2026 ceiling.
    EXPECT_EQ(ContribuicaoInss(t, "01", "2026", M("4000")), M("368.5998"));
    EXPECT_EQ(ContribuicaoInss(t, "12", "2025", M("4000")), M("373.4136"));
    EXPECT_EQ(ContribuicaoInss(t, "01", "2026", M("6000")), M("641.5144"));
    EXPECT_EQ(TetoMaximoINSS(t, "2026", "01"), M("988.07"));
}

// The reduction alone, at its limits: R up to 5,000.00 takes the whole tax up to 312.89; above,
// 978.62 - 0.133145 x R (four places, ties to even), between 0 and the tax; none above 7,350.00.
TEST(ReducaoIrrfTabelas, LimitesDaReducao)
{
    const TabelasImpostos& t = tabelasOficiais();
    struct Caso { const char* rendimento; const char* imposto; const char* reducao; const char* conta; };
    const Caso casos[] = {
        {"5000.00", "312.89", "312.89", "up to 5,000.00: the whole tax"},
        {"4000.00", "114.76", "114.76", "the whole tax"},
        {"5000.00", "400.00", "312.89", "at most 312.89"},
        {"5000.01", "500.00", "312.8937", "978.62 - 665.72633145 -> 665.7263"},
        {"5000.01", "312.8922", "312.8922", "never above the tax"},
        {"6000.00", "564.8548", "179.75", "978.62 - 798.87"},
        {"7350.00", "884.1298", "0.0042", "978.62 - 978.61575 -> 978.6158"},
        {"7350.01", "884.1298", "0", "above 7,350.00: none"},
        {"6000.00", "0", "0", "no tax, nothing to reduce"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.conta);
        EXPECT_EQ(ReducaoIRRF(t, "2026", "01", M(c.rendimento), M(c.imposto)), M(c.reducao));
    }
    EXPECT_EQ(ReducaoIRRF(t, "2025", "12", M("4000"), M("114.76")), Currency());
}

// Salaries worked by hand, each with its reckoning, through CalculaIRRF (INSS rows as 2026's or 2025's
// table gives them, the 05/2025 income-tax table, no dependants unless said).
TEST_F(Reducao, ValoresCalculadosPelaRotinaMensal)
{
    struct Caso { const char* ano; const char* mes; const char* salario; const char* inss; int dependentes; const char* ir; const char* conta; };
    const Caso casos[] = {
        {"2026", "01", "4000.00", "368.60", 0, "0", "3,392.80 x 15 % - 394.16 = 114.76, R 4,000.00: all reduced"},
        {"2025", "12", "4000.00", "373.41", 0, "114.76", "12/2025: no reduction"},
        {"2026", "01", "5000.00", "501.51", 0, "0", "4,392.80 x 22.5 % - 675.49 = 312.89, all reduced"},
        {"2026", "01", "5000.01", "501.52", 0, "0", "312.8922 less 312.8937, never below 0"},
        {"2026", "01", "5500.00", "571.51", 2, "101.7823", "4,549.31: 348.1048 - (978.62 - 732.2975)"},
        {"2026", "01", "6000.00", "641.51", 0, "385.1048", "5,358.49: 564.8548 - 179.75"},
        {"2026", "01", "7350.00", "830.51", 0, "884.1256", "6,519.49: 884.1298 - 0.0042"},
        {"2026", "01", "7350.01", "830.52", 0, "884.1298", "above 7,350.00: the table's tax"},
        {"2026", "01", "10000.00", "988.07", 0, "1569.5508", "9,011.93 x 27.5 % - 908.73"},
        {"2026", "13", "6000.00", "641.51", 0, "385.1048", "month 13 read as 12"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.conta);
        dependentes(c.dependentes);
        EXPECT_EQ(mensal(c.ano, c.mes, c.salario, c.inss), M(c.ir));
    }
}

// R is the income before the legal deductions: an absence lowers it, the INSS and the
// dependants do not.
TEST_F(Reducao, RendimentoSemAsDeducoesLegais)
{
    linha("2026", "01", 'N', 1, "7500", "30", "7500", nullptr);
    linha("2026", "01", 'N', 7, "200", "1", nullptr, "200");
    linha("2026", "01", 'N', 3, "9", "1", nullptr, "823.51");
    dependentes(1);
    const ItemContext ic = ctxDe(kMat, "2026", "01", 'N');
    EXPECT_EQ(RendimentoIRRF(ImpostoContext{ic, d}), M("7300"));
    // 7,300.00 - 823.51 - 189.59 = 6,286.90 x 27.5 % - 908.73 = 820.1675, less 978.62 - 971.9585.
    EXPECT_EQ(CalculaIRRF(ImpostoContext{ic, d}, atual(4, "2026", "01", 'N'), tdNone).valor, M("813.506"));
}

// Taxed on its own, the thirteenth is reduced on the thirteenth alone (its contributions are
// legal deductions, not part of R).
TEST_F(Reducao, DecimoTerceiroReduzidoPeloProprioDecimo)
{
    d.vinculos[kMat].irrfBruto2Vinculos = "N";
    const auto decimo = [&](const char* ano, const char* valor, const char* inss) {
        f.porMatricula.clear();
        linha(ano, "12", 'D', 8, valor, "1", valor, nullptr);
        linha(ano, "12", 'D', 9, "9", "1", nullptr, inss);
        const ItemContext ic = ctxDe(kMat, ano, "12", 'D');
        return CalculaIRRF13(ImpostoContext{ic, d}, atual(11, ano, "12", 'D'), tdFinal).linha.valor;
    };
    // 3,500.00 - 308.60 = 3,191.40 x 15 % - 394.16 = 84.55: reduced to 0 in 2026, withheld in 2025.
    EXPECT_EQ(decimo("2026", "3500", "308.60"), Currency());
    EXPECT_EQ(decimo("2025", "3500", "308.60"), M("84.55"));
    // 6,000.00 - 641.51: 564.8548 less 978.62 - 0.133145 x 6,000.00 (not x 5,358.49) = 385.1048.
    EXPECT_EQ(decimo("2026", "6000", "641.51"), M("385.1048"));
}

// Several payrolls of the month: the reduction is worked on the month's combined income and tax,
// then what the other payrolls withheld is subtracted.
TEST_F(Reducao, FolhaComplementarNoMesDaNormal)
{
    linha("2026", "01", 'N', 1, "4000", "30", "4000", nullptr);
    linha("2026", "01", 'N', 3, "9", "1", nullptr, "368.60");
    linha("2026", "01", 'C', 6, "3000", "1", "3000", nullptr);
    linha("2026", "01", 'C', 3, "9", "1", nullptr, "412.91");
    PayRow& irNormal = linha("2026", "01", 'N', 4, "0", "1", nullptr, "0");
    const ItemContext ic = ctxDe(kMat, "2026", "01", 'C');
    const auto complementar = [&] { return CalculaIRRF(ImpostoContext{ic, d}, atual(4, "2026", "01", 'C'), tdNone).valor; };
    // 7,000.00 - 781.51 = 6,218.49 x 27.5 % - 908.73 = 801.3548, R 7,000.00: less 978.62 - 932.015.
    EXPECT_EQ(complementar(), M("754.7498"));
    // What the normal payroll withheld comes off after the reduction.
    irNormal.vlTotalDsp = M("100");
    EXPECT_EQ(complementar(), M("654.7498"));
}

TEST_F(Reducao, AutonomoReduzidoPeloBruto)
{
    const TabelasImpostos& t = d.tabelas;
    // 4,000.00 less the simplified 607.20 (above the 440.00 contribution): 114.76, reduced to 0 in 2026.
    EXPECT_EQ(CalculaIRRF_Autonomo(t, "2026", "03", 0, M("4000"), M("440")), Currency());
    EXPECT_EQ(CalculaIRRF_Autonomo(t, "2025", "12", 0, M("4000"), M("440")), M("114.76"));
    // 6,000.00 - 660.00 = 5,340.00 x 27.5 % - 908.73 = 559.77, less 179.75 on the gross.
    EXPECT_EQ(CalculaIRRF_Autonomo(t, "2026", "03", 0, M("6000"), M("660")), M("380.02"));
}

namespace {

// A bond of the engines' entity on the official tables: `salario` of base salary in the competence,
// computed by the engine CALCULOS_NOVOS chooses; its IN and IR rows as stored.
struct LinhasImposto
{
    Currency inss, ir;
};

LinhasImposto pelosMotores(bool novo, const char* ano, const char* mes, const char* salario, int dependentes,
                           std::vector<calculation::PayRow>* complementar = nullptr, const char* extra = nullptr)
{
    calctest::MotorFixture f(calctest::MotorFixture::Tabelas::Oficiais);
    f.tx.execute(novo ? "UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = 'S'" : "UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = 'N'");
    f.tx.execute("UPDATE CARGOS SET SALARIO_BASE = :S WHERE CODIGO = 1", {{"S", calctest::M(salario)}});
    f.vinculo(QStringLiteral("0000001"), 1, 1);
    for (int i = 0; i < dependentes; ++i)
        f.tx.execute("INSERT INTO DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, DAT_NASC, TIPO_DEP, IRRF, DEP_SF) "
                     "VALUES (GEN_ID(GEN_DEPENDENTES_ID, 1), 1, 'FILHO', 'FILHO', '2015-01-01', '01', 'S', 'N')");
    f.linha(QStringLiteral("0000001"), 1, {calctest::ev::SB, "30", salario, nullptr, 'C', ano, mes});
    f.calcular(QStringLiteral("0000001"), 1, ano, mes);
    // A tax row of nothing may be left out: 0.
    const auto valor = [](const std::vector<calculation::PayRow>& linhas, const char* cprov) {
        const auto l = calctest::MotorFixture::de(linhas, cprov);
        return l.empty() ? Currency() : l.size() == 1 ? l.front().vlTotalDsp.value_or(Currency()) : Currency::fromUnits(-1);
    };
    if (complementar) {
        f.linha(QStringLiteral("0000001"), 1, {calctest::ev::PD, "1", extra, extra, 'C', ano, mes, 'C'});
        f.calcular(QStringLiteral("0000001"), 1, ano, mes, "C");
        *complementar = f.folha(QStringLiteral("0000001"), ano, mes, 'C');
        return {valor(*complementar, "IN"), valor(*complementar, "IR")};
    }
    const std::vector<calculation::PayRow> linhas = f.folha(QStringLiteral("0000001"), ano, mes, 'N');
    return {valor(linhas, "IN"), valor(linhas, "IR")};
}

} // namespace

TEST(ReducaoIrrfMotores, ValoresCalculadosPelosDoisMotores)
{
    struct Caso { const char* ano; const char* mes; const char* salario; int dependentes; const char* inss; const char* ir; };
    const Caso casos[] = {
        {"2026", "01", "4000", 0, "368.60", "0"},
        {"2025", "12", "4000", 0, "373.41", "114.76"},
        {"2026", "01", "5000.01", 0, "501.52", "0"},
        {"2026", "01", "5500", 2, "571.51", "101.78"},
        {"2026", "01", "6000", 0, "641.51", "385.10"},
        {"2026", "01", "7350", 0, "830.51", "884.13"},
        {"2026", "01", "10000", 0, "988.07", "1569.55"},
    };
    for (const bool novo : {false, true})
        for (const Caso& c : casos) {
            SCOPED_TRACE(QStringLiteral("%1 %2/%3 %4").arg(novo ? "novo" : "antigo", c.mes, c.ano, c.salario).toStdString());
            const LinhasImposto r = pelosMotores(novo, c.ano, c.mes, c.salario, c.dependentes);
            EXPECT_EQ(r.inss, M(c.inss));
            EXPECT_EQ(r.ir, M(c.ir));
        }
}

TEST(ReducaoIrrfMotores, ComplementarNoMesDaNormalPelosDoisMotores)
{
    for (const bool novo : {false, true}) {
        SCOPED_TRACE(novo ? "novo" : "antigo");
        std::vector<calculation::PayRow> linhas;
        // The normal payroll: 4,000.00, no tax. The complementary adds 3,000.00: the month's
        // 7,000.00 pays 781.51 of INSS (412.91 here) and 801.3548 by the table, less 46.605.
        const LinhasImposto r = pelosMotores(novo, "2026", "01", "4000", 0, &linhas, "3000");
        EXPECT_EQ(r.inss, M("412.91"));
        EXPECT_EQ(r.ir, M("754.75"));
    }
}

TEST(ReducaoIrrfMotores, AutonomoPelaRotinaDeFora)
{
    calctest::MotorFixture f(calctest::MotorFixture::Tabelas::Oficiais);
    MotorImpostos m(f.tx);
    EXPECT_EQ(m.CalculaIRRF_Autonomo("2026", "05", 0, M("4000"), M("440"), QDate()), Currency());
    EXPECT_EQ(m.CalculaIRRF_Autonomo("2025", "05", 0, M("4000"), M("440"), QDate()), M("114.76"));
}

} // namespace reducao_irrf_test
