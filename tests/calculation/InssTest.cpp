// The INSS routines on the published tables of 2024 and 2025: no database.

#include "ImpostosFixture.h"

using namespace impostos_teste;

namespace {

struct Inss : FixtureImpostos
{
    ResultadoItem mensal(const PayRow& linha, TTipoDecimo td = tdNone, const QString& mat = kMat)
    {
        const ItemContext ic = ctxDe(mat, qPrintable(linha.anoRef), qPrintable(linha.mesRef), linha.tipoFolha.toLatin1());
        return calculaINSS(ImpostoContext{ic, d}, linha, td);
    }
    ResultadoItem decimo(const PayRow& linha, TTipoDecimo td)
    {
        const ItemContext ic = ctxDe(kMat, qPrintable(linha.anoRef), qPrintable(linha.mesRef), linha.tipoFolha.toLatin1());
        return calculaINSS13(ImpostoContext{ic, d}, linha, td);
    }
};

TEST_F(Inss, VersaoVigenteNasDuasVersoesEAntesDelas)
{
    // The contribution shows which version is in force (both progressive).
    struct Caso { const char* ano; const char* mes; const char* base; const char* valor; const char* teto; };
    const Caso casos[] = {
        {"2023", "12", "1000.00", "0", "0"},          // before every version: nothing, ceiling 0
        {"2024", "01", "1412.01", "105.9009", "908.86"}, // 1,412.00 x 7.5 % + 0.01 x 9 %
        {"2024", "12", "1518.00", "115.44", "908.86"},   // 105.90 + 106.00 x 9 % = 115.44 (2024 still)
        {"2025", "01", "1518.00", "113.85", "951.63"},   // 1,518.00 x 7.5 % (2025)
        {"2025", "13", "2793.88", "228.6792", "951.63"}, // "13" read as "12": 113.85 + 1,275.88 x 9 %
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.ano) + "/" + k.mes);
        EXPECT_EQ(ContribuicaoInss(d.tabelas, k.mes, k.ano, M(k.base)), M(k.valor));
        EXPECT_EQ(TetoMaximoINSS(d.tabelas, k.ano, k.mes), M(k.teto));
    }
    EXPECT_EQ(ValidadeVigente({"202401", "202501"}, "202412"), QStringLiteral("202401"));
    EXPECT_EQ(ValidadeVigente({"202401", "202501"}, "202312"), QString());
}

TEST_F(Inss, ProgressivaNasBordasDasFaixasDe2025)
{
    // 2025 bands: 1,518.00 at 7.5 %, 2,793.88 at 9 %, 4,190.83 at 12 %, 8,157.41 at 14 %;
    // each band's rate on the slice above the previous band's top, rounded once to four
    // places; the row's rate is the effective one (amount / base x 100, three places).
    struct Caso { const char* base; const char* valor; const char* taxa; const char* conta; };
    const Caso casos[] = {
        {"1518.00", "113.85", "7.5", "1,518.00 x 7.5 %"},
        {"1518.01", "113.8509", "7.5", "113.85 + 0.01 x 9 % = 113.8509; 7.49995 % -> 7.500"},
        {"2793.88", "228.6792", "8.185", "113.85 + 1,275.88 x 9 % = 228.6792"},
        {"3500.00", "313.4136", "8.955", "228.6792 + 706.12 x 12 % = 313.4136"},
        {"8157.41", "951.63", "11.666", "+ 1,396.95 x 12 % + 3,966.58 x 14 % = 951.6344 > ceiling 951.63"},
        {"10000.00", "951.63", "12.096", "+ 1,842.59 x 14 % = 1,209.597 > ceiling 951.63"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.conta);
        f.porMatricula.clear();
        linha("2025", "05", 'N', 1, k.base, "30", k.base, nullptr);
        const ResultadoItem r = mensal(atual(3, "2025", "05"));
        EXPECT_EQ(r.base, M(k.taxa));
        EXPECT_EQ(r.valor, M(k.valor));
        EXPECT_EQ(FaixaInss(d.tabelas, "05", "2025", kMat, 'N', M(k.base)), M(k.taxa));
    }
    // A base of 0 keeps the first band's rate and pays nothing.
    EXPECT_EQ(FaixaInss(d.tabelas, "05", "2025", kMat, 'N', Currency()), M("7.5"));
    EXPECT_EQ(ContribuicaoInss(d.tabelas, "05", "2025", Currency()), Currency());
}

TEST_F(Inss, FaixaInteiraAteFevereiroDe2020EProgressivaDesdeMarco)
{
    // One version valid from 01/2020 with the bands of 03/2020: 1,045.00 / 2,089.60 /
    // 3,134.40 / 6,101.06 at 7.5/9/12/14 %, ceiling 713.10.
    inss("2020", "01", "0.00", "1045.00", "7.5", "713.10");
    inss("2020", "01", "1045.01", "2089.60", "9", "713.10");
    inss("2020", "01", "2089.61", "3134.40", "12", "713.10");
    inss("2020", "01", "3134.41", "6101.06", "14", "713.10");
    struct Caso { const char* mes; const char* base; const char* valor; const char* taxa; const char* conta; };
    const Caso casos[] = {
        {"02", "3000.00", "360.00", "12", "the band holding the base on the whole base: 3,000.00 x 12 %"},
        {"03", "3000.00", "281.637", "9.388", "78.375 + 1,044.60 x 9 % + 910.40 x 12 % = 281.637"},
        {"02", "1045.00", "78.375", "7.5", "both ends of a band included: 1,045.00 in 7.5 %"},
        {"02", "1045.01", "94.0509", "9", "1,045.01 in 9 %, on the whole base"},
        {"02", "7000.00", "0", "0", "above every band: no rate, as the tables' last band should not end"},
        {"03", "7000.00", "713.0974", "10.187", "every band whole: 713.0974, under the ceiling 713.10"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.mes) + ": " + k.conta);
        f.porMatricula.clear();
        linha("2020", k.mes, 'N', 1, k.base, "30", k.base, nullptr);
        const ResultadoItem r = mensal(atual(3, "2020", k.mes));
        EXPECT_EQ(r.base, M(k.taxa));
        EXPECT_EQ(r.valor, M(k.valor));
    }
}

TEST_F(Inss, LimiteComumAUmaFaixaEAProximaFicaComAProxima)
{
    // Before March 2020, a version whose bands share 1,000.00, given out of order: the
    // fixed order (lower limit, then CODIGO) puts 1,000.00..2,000.00 last.
    inss("2019", "01", "1000.00", "2000.00", "9", "500");
    inss("2019", "01", "0.00", "1000.00", "7.5", "500");
    EXPECT_EQ(FaixaInss(d.tabelas, "03", "2019", kMat, 'N', M("1000.00")), M("9"));
    EXPECT_EQ(FaixaInss(d.tabelas, "03", "2019", kMat, 'N', M("999.99")), M("7.5"));
    // From March 2020 the same bands slice the base: 1,000.00 x 7.5 %, then 9 % above it.
    inss("2020", "03", "1000.00", "2000.00", "9", "500");
    inss("2020", "03", "0.00", "1000.00", "7.5", "500");
    EXPECT_EQ(ContribuicaoInss(d.tabelas, "03", "2020", M("1500.00")), M("120.00"));
}

TEST_F(Inss, ValorComTetoNosDoisAnos)
{
    struct Caso { const char* ano; const char* sb; const char* taxa; const char* valor; };
    const Caso casos[] = {
        {"2024", "1412.00", "7.5", "105.90"},    // 1,412.00 x 7.5 % = 105.90
        {"2024", "3000.00", "8.627", "258.8196"}, // 105.90 + 1,254.68 x 9 % + 333.32 x 12 % = 258.8196
        {"2024", "8000.00", "11.735", "908.86"},  // ... + 3,785.99 x 14 % + 213.98 x 14 % = 938.819 > 908.86
        {"2025", "3000.00", "8.447", "253.4136"}, // 228.6792 + 206.12 x 12 % = 253.4136
        {"2025", "9000.00", "11.884", "951.63"},  // 1,069.597 > ceiling 951.63
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.ano) + " " + k.sb);
        f.porMatricula.clear();
        linha(k.ano, "05", 'N', 1, k.sb, "30", k.sb, nullptr);
        const ResultadoItem r = mensal(atual(3, k.ano));
        EXPECT_EQ(r.base, M(k.taxa));
        EXPECT_EQ(r.valor, M(k.valor));
    }
}

TEST_F(Inss, InssOutroAbaixoENoTeto)
{
    linha("2024", "05", 'N', 1, "3000", "30", "3000", nullptr);
    struct Caso { const char* outro; const char* valor; };
    const Caso casos[] = {
        {"500.00", "258.8196"}, // 258.8196 + 500.00 <= 908.86: 258.8196
        {"700.00", "208.86"},   // 258.8196 + 700.00 > 908.86: 908.86 - 700.00 - 0 = 208.86
        {"908.86", "0"},        // 908.86 - 908.86 = 0
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.outro);
        d.vinculos[kMat].inssOutro = M(k.outro);
        EXPECT_EQ(mensal(atual(3)).valor, M(k.valor));
    }
}

TEST_F(Inss, ComplementarDepoisDaNormal)
{
    // N: SB 3,000.00 and its contribution 258.82; C: GR 1,000.00.
    linha("2024", "05", 'N', 1, "3000", "30", "3000", nullptr);
    linha("2024", "05", 'N', 3, "8.627", "1", nullptr, "258.82");
    linha("2024", "05", 'C', 5, "1000", "1", "1000", nullptr);
    // The progression over both: 4,000.00 gives 258.8196 + 1,000.00 x 12 % = 378.8196
    // (rate 9.470), less 258.82 withheld in N = 119.9996.
    ResultadoItem r = mensal(atual(3, "2024", "05", 'C'));
    EXPECT_EQ(r.base, M("9.47"));
    EXPECT_EQ(r.valor, M("119.9996"));
    // Each payroll alone: 1,000.00 x 7.5 % = 75.00, nothing subtracted (75 + 258.82 under the ceiling).
    d.configuracao.calcInssIndiv = true;
    r = mensal(atual(3, "2024", "05", 'C'));
    EXPECT_EQ(r.base, M("7.5"));
    EXPECT_EQ(r.valor, M("75.00"));
}

TEST_F(Inss, DoisVinculosComBrutoNoSegundo)
{
    vinculo(kMat2, 1, "S");
    linha("2024", "05", 'N', 1, "2000", "30", "2000", nullptr);
    linha("2024", "05", 'N', 1, "1500", "30", "1500", nullptr, kMat2);
    // The first bond: the second carries the contribution, base 0 -> 0.
    EXPECT_EQ(mensal(atual(3)).valor, Currency());
    // The second: 2,000.00 + 1,500.00 = 3,500.00: 258.8196 + 500.00 x 12 % = 318.8196.
    ResultadoItem r = mensal(atual(3, "2024", "05", 'N', 'C', "0", kMat2), tdNone, kMat2);
    EXPECT_EQ(r.base, M("9.109"));
    EXPECT_EQ(r.valor, M("318.8196"));
    // Each bond on its own rows: 1,412.00 x 7.5 % + 88.00 x 9 % = 113.82.
    d.configuracao.calcInssIndiv = true;
    r = mensal(atual(3, "2024", "05", 'N', 'C', "0", kMat2), tdNone, kMat2);
    EXPECT_EQ(r.valor, M("113.82"));
}

TEST_F(Inss, AutonomoPagaOnzeMesmoDigitado)
{
    d.vinculos[kMat].autonomo = true;
    linha("2024", "05", 'N', 1, "3000", "30", "3000", nullptr);
    // A typed row with 20 %: 3,000.00 x 11 % = 330.00.
    const ResultadoItem r = mensal(atual(3, "2024", "05", 'N', 'D', "20"));
    EXPECT_EQ(r.base, M("11"));
    EXPECT_EQ(r.valor, M("330.00"));
}

TEST_F(Inss, DecimoFinalSobreAdiantamento)
{
    linha("2024", "12", 'D', 8, "3000", "1", "3000", nullptr);
    // The advance's contribution in 11/2024.
    PayRow& adiant = linha("2024", "11", 'D', 3, "9", "1", nullptr, "100");
    adiant.tipoDecimo = 'A';
    // The thirteenth's own progression: 3,000.00 gives 258.8196 - 100.00 = 158.8196.
    ResultadoItem r = decimo(atual(9, "2024", "12", 'D'), tdFinal);
    EXPECT_EQ(r.base, M("8.627"));
    EXPECT_EQ(r.valor, M("158.8196"));
    // An advance of 400.00: 258.8196 - 400.00 is negative, floored at 0.
    adiant.vlTotalDsp = M("400");
    EXPECT_EQ(decimo(atual(9, "2024", "12", 'D'), tdFinal).valor, Currency());
    // Flag empty: no thirteenth base.
    d.vinculos[kMat].inssBruto2Vinculos.clear();
    EXPECT_EQ(decimo(atual(9, "2024", "12", 'D'), tdFinal).valor, Currency());
}

TEST_F(Inss, FolhaMensalDeDecimoFinalDescontaAdiantamento)
{
    // A monthly IN row in the thirteenth payroll: 1,412.00 x 7.5 % + 588.00 x 9 % = 158.82
    // - advance 50.00 = 108.82.
    linha("2024", "12", 'D', 1, "2000", "30", "2000", nullptr);
    PayRow& adiant = linha("2024", "06", 'D', 3, "9", "1", nullptr, "50");
    adiant.tipoDecimo = 'A';
    EXPECT_EQ(mensal(atual(3, "2024", "12", 'D'), tdFinal).valor, M("108.82"));
    // Not final: the advance is not subtracted.
    EXPECT_EQ(mensal(atual(3, "2024", "12", 'D'), tdAdiantamento).valor, M("158.82"));
}

TEST_F(Inss, OutroVinculoComBrutoSoNoMesmoRegime)
{
    // The engines ask with the bond type's regime: another bond of the person with rows in the
    // payroll takes the contribution on the gross only when flagged 'S' and of the regime asked.
    struct Caso
    {
        char regime;       // asked
        char regPrevOutro; // the other bond's type
        const char* bruto; // its INSS_BRUTO_2VINCULOS
        char folhaOutro;   // the payroll type of its rows (asked: 'N')
        bool esperado;
    };
    const Caso casos[] = {
        {'2', '2', "S", 'N', false}, // own scheme, flagged, rows in the payroll
        {'2', '1', "S", 'N', true},  // flagged, but of the general regime
        {'2', '2', "N", 'N', true},  // same regime, not flagged
        {'2', '2', "", 'N', true},   // same regime, flag empty
        {'2', '2', "S", 'C', true},  // rows in another payroll type only
        {'3', '3', "S", 'N', false}, // optional scheme, flagged
        {'3', '2', "S", 'N', true},
        {'1', '2', "S", 'N', true},  // the general regime does not see an own-scheme bond
        {'1', '1', "S", 'N', false},
    };
    for (const Caso& c : casos) {
        f = FolhasItens{};
        vinculo(kMat2, 1, c.bruto, c.regPrevOutro);
        linha("2024", "05", 'N', 1, "2000", "30", "2000", nullptr);
        linha("2024", "05", c.folhaOutro, 1, "1500", "30", "1500", nullptr, kMat2);
        const ItemContext ic = ctxDe(kMat, "2024", "05", 'N');
        EXPECT_EQ(verifica_inssvinc(ImpostoContext{ic, d}, QChar(c.regime)), c.esperado)
            << c.regime << " " << c.regPrevOutro << " '" << c.bruto << "' " << c.folhaOutro;
    }
}

} // namespace
