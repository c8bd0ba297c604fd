// The reference column of payslip lines, per category and per payslip variant.

#include "payslips/ReferenciaContraCheque.h"

#include <gtest/gtest.h>

namespace {

using payslips::ContextoReferencia;
using payslips::LinhaReferencia;
using V = payslips::VarianteReferencia;
using sys::Currency;

Currency N(const char* t) { return *Currency::parse(QString::fromLatin1(t)); }

TEST(ReferenciaContraCheque, TextsByCategoryAndVariant)
{
    struct Case
    {
        const char* cprov;
        const char* ref; // nullptr: null
        const char* q;
        const char* b;
        V v;
        const char* expected;
        const char* operacao = "M";
        const char* tipoDecimo = "N";
    };
    const Case cases[] = {
        {"SB", "", "30", "1500", V::Modelo1, "30d"},
        {"SB", nullptr, "30.000", "0", V::Arquivo, "30d"},
        {"LM", nullptr, "2.5", "0", V::Modelo1, "2,5d"},
        {"LM", nullptr, "2.5", "0", V::TextoModelo4, "1"},
        {"XD", nullptr, "3", "0", V::TextoModelo4, ""},
        {"XD", nullptr, "3", "0", V::Arquivo, "1"},
        {"AE", nullptr, "2", "5", V::Modelo1, "10%/2 Anos"},
        {"AE", nullptr, "1", "2.5", V::Modelo1, "2,5%/1 Ano"},
        {"AE", nullptr, "2", "5", V::Modelo6, "10%/2A"},
        {"AE", nullptr, "2", "5", V::Arquivo, "10%"},
        {"TR", nullptr, "3", "1.5", V::Modelo1, "4,5%/3"},
        {"TR", nullptr, "3", "1.5", V::TextoModelo4, ""},
        {"HE", nullptr, "10", "0", V::Modelo1, "10h/50%"},
        {"HC", nullptr, "1.25", "0", V::TextoModelo5, "1,25h/100%"},
        {"FP", nullptr, "7", "0", V::Modelo1, "7/12"},
        {"FI", nullptr, "2", "0", V::Modelo1, "2/12"},   // the months the notice projects
        {"FI", nullptr, "7", "0", V::Arquivo, ""},
        {"AV", nullptr, "30", "0", V::Modelo1, "30"},
        {"AV", nullptr, "30", "0", V::TextoModelo4, ""},
        {"SP", nullptr, "1", "0", V::Modelo1, "1"},
        {"SP", nullptr, "1", "0", V::TextoModelo4, ""},
        {"IN", nullptr, "1", "11", V::Modelo1, "11%"},
        {"IR", nullptr, "1", "27.5", V::Modelo1, "27,5%/2"},
        {"IR", nullptr, "1", "27.5", V::TextoModelo4, "27,5%"},
        {"FA", nullptr, "2", "0", V::Modelo1, "2d"},
        {"PD", nullptr, "4", "12.5", V::Modelo1, "4"},
        {"PD", nullptr, "4", "12.5", V::Modelo1, "12,5%", "P"},
        {"PD", nullptr, "4", "12.5", V::Modelo1, "", "X"},
        {"HL", nullptr, "4", "12.5", V::Modelo1, "12,5%", "P"},
        {"HL", nullptr, "4", "12.5", V::TextoModelo4, "", "P"},
        {"CS", nullptr, "4", "12.5", V::Modelo1, ""},
        {"ZZ", nullptr, "4", "12.5", V::Modelo1, ""},
        // Instalments: the one in course over the count, where the count allows it.
        {"EC", "24", "20", "0", V::Modelo1, "5/24"},
        {"EC", " 10 ", "12", "0", V::Modelo1, "10"},
        {"EC", "12", "13", "0", V::TextoModelo4, "12"},
        {"EC", "24", "20", "0", V::TextoFuncionario, "24"},
        {"EC", "24", "20", "0", V::Arquivo, "24"},
        {"PD", "12", "3", "0", V::Modelo1, "12"},
        {"PD", "12", "3", "0", V::TextoModelo5, "10/12"},
        {"PD", "3/10", "3", "0", V::TextoModelo5, "3/10"},
        {"EC", nullptr, "7", "0", V::Modelo6, "7"},
        {"EC", nullptr, "7", "0", V::Modelo1, ""},
        {"HP", nullptr, "8", "0", V::Modelo6, "8h/60%"},
        {"HP", "", "8", "0", V::Modelo6, ""},
        {"HP", nullptr, "8", "0", V::Modelo1, ""},
        // The thirteenth: months counted only in a final thirteenth.
        {"DS", nullptr, "1", "0", V::Modelo1, "08/12", "M", "F"},
        {"DS", nullptr, "1", "0", V::Modelo1, "", "M", "A"},
        {"DS", nullptr, "1", "0", V::TextoModelo4, "1", "M", "F"},
        {"UT", nullptr, "1", "0", V::Modelo1, "Ano 12/13"},
        {"UT", nullptr, "1", "0", V::TextoModelo4, "12/13"},
    };
    for (const Case& c : cases) {
        LinhaReferencia l;
        l.cprov = QString::fromLatin1(c.cprov);
        if (c.ref)
            l.ref = QString::fromLatin1(c.ref);
        l.quantidade = N(c.q);
        l.base = N(c.b);
        l.operacao = QString::fromLatin1(c.operacao);
        l.tipoDecimo = QString::fromLatin1(c.tipoDecimo);
        ContextoReferencia ctx;
        ctx.falta = QStringLiteral("01");
        ctx.d13Salario = QStringLiteral("01");
        ctx.dependentesIr = 2;
        ctx.mesesDecimo = 8;
        ctx.ferias = std::pair{QDate(2012, 5, 1), QDate(2013, 4, 30)};
        EXPECT_EQ(payslips::textoReferencia(l, ctx, c.v), QString::fromUtf8(c.expected))
            << c.cprov << " ref " << (c.ref ? c.ref : "null") << " variant " << int(c.v);
    }
}

TEST(ReferenciaContraCheque, SettingsAndMissingFigures)
{
    LinhaReferencia l;
    l.quantidade = N("3");
    l.tipoFalta = QStringLiteral("H");
    ContextoReferencia c;
    l.cprov = QStringLiteral("FA");
    c.falta = QStringLiteral("02");
    EXPECT_EQ(payslips::textoReferencia(l, c, V::Modelo1), "3h");
    c.falta = QStringLiteral("09");
    EXPECT_EQ(payslips::textoReferencia(l, c, V::Modelo1), "3h") << "the row's own kind, in lower case";
    l.cprov = QStringLiteral("AN");
    for (const auto& [ajuste, texto] : {std::pair{"01", "3h/25%"}, {"02", "3h/20%"}, {"03", "3d/25%"}, {"04", "3d/20%"},
                                        {"05", ""}}) {
        c.adicionalNoturno = QString::fromLatin1(ajuste);
        EXPECT_EQ(payslips::textoReferencia(l, c, V::Modelo1), QString::fromLatin1(texto)) << ajuste;
    }
    l.cprov = QStringLiteral("UT");
    EXPECT_EQ(payslips::textoReferencia(l, c, V::Modelo1), "1") << "no vacation paid in the competence";
    l.cprov = QStringLiteral("DS");
    l.tipoDecimo = QStringLiteral("F");
    c.d13Salario = QStringLiteral("03");
    EXPECT_FALSE(payslips::precisaMesesDecimo(l, c, V::Modelo1));
    EXPECT_EQ(payslips::textoReferencia(l, c, V::Modelo1), "1");
    c.d13Salario = QStringLiteral("01");
    EXPECT_TRUE(payslips::precisaMesesDecimo(l, c, V::Modelo1));
    l.cprov = QStringLiteral("IR");
    l.base = N("15");
    c.dependentesIr = 0;
    EXPECT_EQ(payslips::textoReferencia(l, c, V::Modelo1), "15%");
    l.cprov = QStringLiteral("SB");
    l.quantidade.reset();
    EXPECT_EQ(payslips::textoReferencia(l, c, V::Modelo1), "d") << "a null quantity prints nothing before the unit";
}

// The listing by sector: each rule of its table, later rules replacing earlier ones.
TEST(ReferenciaContraCheque, ListingBySectorRuleByRule)
{
    struct Case
    {
        const char* cprov;
        const char* ref; // nullptr: null
        const char* q;
        const char* b;
        const char* expected;
        const char* operacao = "M";
        const char* ajuste = "";  // ADCIONAL_NOTURNO, FALTA or D13_SALARIO as the category reads it
        const char* tipoAts = "1";
        int dependentes = 0;
    };
    const Case cases[] = {
        {"AE", nullptr, "2", "5", "10%/2 Anos"},
        {"AE", nullptr, "1", "2.5", "2,5%/1 Ano"},
        {"AE", nullptr, "3", "1", "3%/3", "M", "", "4"},
        {"QE", nullptr, "3", "1.5", "4,5%/3"},
        {"TR", nullptr, "2", "2", "4%/2"},
        {"DE", nullptr, "2", "2", "4%/2"},
        {"DF", nullptr, "9", "0", "1"},
        {"RF", nullptr, "9", "0", "1"},
        {"DA", nullptr, "9", "0", "9"}, // step 24 replaces step 3
        {"SB", nullptr, "30", "1500", "30d"},
        {"CS", nullptr, "15", "0", "15d"},
        {"AN", nullptr, "4", "0", "4h/25%", "M", "01"},
        {"AN", nullptr, "4", "0", "4h/20%", "M", "02"},
        {"AN", nullptr, "4", "0", "4d/25%", "M", "03"},
        {"AN", nullptr, "4", "0", "4d/20%", "M", "04"},
        {"AN", nullptr, "4", "0", "4h/25%", "M", "05"},
        {"AN", nullptr, "4", "0", "4h/20%", "M", "06"},
        {"AN", nullptr, "4", "0", "", "M", "07"},
        {"HE", nullptr, "10", "0", "10h/50%"},
        {"HD", nullptr, "2,5", "0", "2,5h/50%"},
        {"HS", nullptr, "3", "0", "3h/75%"},
        {"HC", nullptr, "1.25", "0", "1,25h/100%"},
        {"UT", nullptr, "1", "0", "1"},
        {"SP", nullptr, "1", "0", "1"},
        {"DS", nullptr, "1", "0", "08/12", "M", "01"},
        {"DS", nullptr, "1", "0", "1", "M", "03"},
        {"LM", nullptr, "12", "0", "12d"},
        {"XD", nullptr, "2", "0", "2d"},
        {"SF", nullptr, "2", "0", "2"},
        {"FE", nullptr, "30", "0", "30"}, // step 20 replaces step 13
        {"HP", nullptr, "8", "0", "8h/60%"},
        {"HP", " ", "8", "0", " "},
        {"GR", nullptr, "5", "0", "1"},
        {"FP", nullptr, "7", "0", "7/12"},
        {"DP", nullptr, "7", "0", "7/12"},
        {"TP", nullptr, "6", "0", "6"},
        {"FA", nullptr, "2", "0", "2d", "M", "01"},
        {"FA", nullptr, "2", "0", "2h", "M", "02"},
        {"FA", nullptr, "2", "0", "2h", "M", "03"},
        {"FA", nullptr, "2", "0", "", "M", "09"},
        {"IS", nullptr, "1", "5", "5%"},
        {"CA", nullptr, "1", "5", ""},
        {"CF", nullptr, "1", "5", ""},
        {"CC", nullptr, "1", "5", ""},
        {"PD", nullptr, "4", "12.5", "4"},
        {"PD", nullptr, "4", "12.5", "12,5%", "P"},
        {"EC", nullptr, "4", "12.5", "", "X"},
        {"HL", nullptr, "4", "12.5", "12,5%", "P"},
        {"PM", nullptr, "1", "14", "14%"},
        {"AV", nullptr, "30", "0", "30"},
        {"FI", nullptr, "2", "0", "2/12"},
        {"DI", nullptr, "3", "0", "3/12"},
        {"IN", nullptr, "1", "11", "11%"},
        {"ID", nullptr, "1", "9", "9%"},
        {"PS", nullptr, "1", "8", "8%"},
        {"RD", nullptr, "1", "3", "3%"},
        {"IR", nullptr, "1", "27.5", "27,5%/2", "M", "", "1", 2},
        {"IR", nullptr, "1", "27.5", "27,5%"},
        {"ZZ", nullptr, "4", "12.5", ""},
        // A stored REF: as stored; a loan's instalment in course over the count when positive.
        {"EC", "12", "3", "0", "10/12"},
        {"EC", "12", "13", "0", "12"},
        {"EC", "12", "12", "0", "1/12"},
        {"EC", "2A", "1", "0", "2A"},
        {"PD", "12", "3", "0", "12"},
        {"SB", "15d ", "30", "0", "15d "},
    };
    for (const Case& c : cases) {
        LinhaReferencia l;
        l.cprov = QString::fromLatin1(c.cprov);
        if (c.ref)
            l.ref = QString::fromLatin1(c.ref);
        l.quantidade = N(c.q);
        l.base = N(c.b);
        l.operacao = QString::fromLatin1(c.operacao);
        l.tipoFalta = QStringLiteral("H");
        ContextoReferencia ctx;
        ctx.adicionalNoturno = QString::fromLatin1(c.ajuste);
        ctx.falta = QString::fromLatin1(c.ajuste);
        ctx.d13Salario = QString::fromLatin1(c.ajuste);
        ctx.tipoAts = QString::fromLatin1(c.tipoAts);
        ctx.dependentesIr = c.dependentes;
        ctx.mesesDecimo = 8;
        EXPECT_EQ(payslips::textoReferencia(l, ctx, V::ListagemSetor), QString::fromUtf8(c.expected))
            << c.cprov << " ref " << (c.ref ? c.ref : "null") << " q " << c.q << " setting " << c.ajuste;
    }
    // What the figures are asked for: the thirteenth's months (any 13th kind) and the dependants.
    LinhaReferencia ds;
    ds.cprov = QStringLiteral("DS");
    ds.tipoDecimo = QStringLiteral("A");
    ContextoReferencia c;
    c.d13Salario = QStringLiteral("01");
    EXPECT_TRUE(payslips::precisaMesesDecimo(ds, c, V::ListagemSetor));
    c.d13Salario = QStringLiteral("03");
    EXPECT_FALSE(payslips::precisaMesesDecimo(ds, c, V::ListagemSetor));
    LinhaReferencia ir;
    ir.cprov = QStringLiteral("IR");
    EXPECT_TRUE(payslips::precisaDependentes(ir));
    ir.ref = QStringLiteral("7,5%");
    EXPECT_FALSE(payslips::precisaDependentes(ir));
}

} // namespace
