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
    struct Caso { const char* ano; const char* mes; const char* base; const char* taxa; const char* teto; };
    const Caso casos[] = {
        {"2023", "12", "1000.00", "0", "0"},        // before every version: no band, ceiling 0
        {"2024", "01", "1412.01", "9", "908.86"},   // 2024 from its first month: 1,412.01 in 1,412.01..2,666.68
        {"2024", "12", "1518.00", "9", "908.86"},   // still 2024: 1,518.00 in its 9 % band
        {"2025", "01", "1518.00", "7.5", "951.63"}, // 2025: 1,518.00 is the top of 7.5 %
        {"2025", "13", "2793.88", "9", "951.63"},   // "13" read as "12" of 2025
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.ano) + "/" + k.mes);
        EXPECT_EQ(FaixaInss(d.tabelas, k.mes, k.ano, kMat, 'N', M(k.base)), M(k.taxa));
        EXPECT_EQ(TetoMaximoINSS(d.tabelas, k.ano, k.mes), M(k.teto));
    }
    EXPECT_EQ(ValidadeVigente({"202401", "202501"}, "202412"), QStringLiteral("202401"));
    EXPECT_EQ(ValidadeVigente({"202401", "202501"}, "202312"), QString());
}

TEST_F(Inss, BordasDasFaixasNosDoisAnos)
{
    struct Caso { const char* ano; const char* base; const char* taxa; };
    const Caso casos[] = {
        {"2024", "1412.00", "7.5"}, {"2024", "1412.01", "9"},  {"2024", "2666.68", "9"},
        {"2024", "2666.69", "12"},  {"2024", "4000.03", "12"}, {"2024", "4000.04", "14"},
        {"2024", "7786.02", "14"},  {"2024", "7786.03", "14"},
        {"2025", "1518.00", "7.5"}, {"2025", "1518.01", "9"},  {"2025", "2793.88", "9"},
        {"2025", "2793.89", "12"},  {"2025", "4190.83", "12"}, {"2025", "4190.84", "14"},
        {"2025", "8157.41", "14"},  {"2025", "8157.42", "14"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.ano) + " " + k.base);
        EXPECT_EQ(FaixaInss(d.tabelas, "05", k.ano, kMat, 'N', M(k.base)), M(k.taxa));
    }
    // Above every band: no rate.
    EXPECT_EQ(FaixaInss(d.tabelas, "05", "2024", kMat, 'N', M("10000000.00")), Currency());
}

TEST_F(Inss, LimiteComumAUmaFaixaEAProximaFicaComAProxima)
{
    // A version whose bands share 1,000.00, given out of order: the fixed
    // order (lower limit, then CODIGO) puts 1,000.00..2,000.00 last.
    inss("2026", "01", "1000.00", "2000.00", "9", "500");
    inss("2026", "01", "0.00", "1000.00", "7.5", "500");
    EXPECT_EQ(FaixaInss(d.tabelas, "03", "2026", kMat, 'N', M("1000.00")), M("9"));
    EXPECT_EQ(FaixaInss(d.tabelas, "03", "2026", kMat, 'N', M("999.99")), M("7.5"));
}

TEST_F(Inss, ValorComTetoNosDoisAnos)
{
    struct Caso { const char* ano; const char* sb; const char* taxa; const char* valor; };
    const Caso casos[] = {
        {"2024", "1412.00", "7.5", "105.90"},  // 1,412.00 x 7.5 % = 105.90
        {"2024", "3000.00", "12", "360.00"},   // 3,000.00 x 12 % = 360.00
        {"2024", "8000.00", "14", "908.86"},   // 8,000.00 x 14 % = 1,120.00 > ceiling 908.86
        {"2025", "3000.00", "12", "360.00"},   // 3,000.00 x 12 % = 360.00
        {"2025", "9000.00", "14", "951.63"},   // 9,000.00 x 14 % = 1,260.00 > ceiling 951.63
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
        {"500.00", "360.00"}, // 360.00 + 500.00 = 860.00 <= 908.86: 360.00
        {"700.00", "208.86"}, // 360.00 + 700.00 > 908.86: 908.86 - 700.00 - 0 = 208.86
        {"908.86", "0"},      // 908.86 - 908.86 = 0
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.outro);
        d.vinculos[kMat].inssOutro = M(k.outro);
        EXPECT_EQ(mensal(atual(3)).valor, M(k.valor));
    }
}

TEST_F(Inss, ComplementarDepoisDaNormal)
{
    // N: SB 3,000.00 and its contribution 360.00; C: GR 1,000.00.
    linha("2024", "05", 'N', 1, "3000", "30", "3000", nullptr);
    linha("2024", "05", 'N', 3, "12", "1", nullptr, "360");
    linha("2024", "05", 'C', 5, "1000", "1", "1000", nullptr);
    // Together: 4,000.00 x 12 % = 480.00 - 360.00 withheld in N = 120.00.
    ResultadoItem r = mensal(atual(3, "2024", "05", 'C'));
    EXPECT_EQ(r.base, M("12"));
    EXPECT_EQ(r.valor, M("120.00"));
    // Each payroll alone: 1,000.00 x 7.5 % = 75.00, nothing subtracted (75 + 360 under the ceiling).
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
    // The second: 2,000.00 + 1,500.00 = 3,500.00 x 12 % = 420.00.
    ResultadoItem r = mensal(atual(3, "2024", "05", 'N', 'C', "0", kMat2), tdNone, kMat2);
    EXPECT_EQ(r.base, M("12"));
    EXPECT_EQ(r.valor, M("420.00"));
    // Each bond on its own rows: 1,500.00 x 9 % = 135.00.
    d.configuracao.calcInssIndiv = true;
    r = mensal(atual(3, "2024", "05", 'N', 'C', "0", kMat2), tdNone, kMat2);
    EXPECT_EQ(r.valor, M("135.00"));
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
    // 3,000.00 x 12 % = 360.00 - 100.00 = 260.00.
    ResultadoItem r = decimo(atual(9, "2024", "12", 'D'), tdFinal);
    EXPECT_EQ(r.base, M("12"));
    EXPECT_EQ(r.valor, M("260.00"));
    // An advance of 400.00: 360.00 - 400.00 = -40.00, floored at 0.
    adiant.vlTotalDsp = M("400");
    EXPECT_EQ(decimo(atual(9, "2024", "12", 'D'), tdFinal).valor, Currency());
    // Flag empty: no thirteenth base.
    d.vinculos[kMat].inssBruto2Vinculos.clear();
    EXPECT_EQ(decimo(atual(9, "2024", "12", 'D'), tdFinal).valor, Currency());
}

TEST_F(Inss, FolhaMensalDeDecimoFinalDescontaAdiantamento)
{
    // A monthly IN row in the thirteenth payroll: 2,000.00 x 9 % = 180.00 - advance 50.00 = 130.00.
    linha("2024", "12", 'D', 1, "2000", "30", "2000", nullptr);
    PayRow& adiant = linha("2024", "06", 'D', 3, "9", "1", nullptr, "50");
    adiant.tipoDecimo = 'A';
    EXPECT_EQ(mensal(atual(3, "2024", "12", 'D'), tdFinal).valor, M("130.00"));
    // Not final: the advance is not subtracted.
    EXPECT_EQ(mensal(atual(3, "2024", "12", 'D'), tdAdiantamento).valor, M("180.00"));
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
