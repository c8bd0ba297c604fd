// The own pension scheme: bases (cut to cents) and the contribution.

#include "ImpostosFixture.h"

using namespace impostos_teste;

namespace {

// Checks the own-scheme base and contribution on payroll rows held in memory. The fixture flags SB
// and GR as credits and FA as a debit of both the monthly and the thirteenth's base, and sets the
// PM rate to 11. A test adds its rows and changes settings, then calls base or base13, which build
// a fresh context for the competence asked. Settings stay in force until the test ends, so the
// order of the steps matters.
struct Pm : FixtureImpostos
{
    Pm()
    {
        t.eventos[1].acPmss = t.eventos[1].acum13 = true;  // SB
        t.eventos[5].acPmss = t.eventos[5].acum13 = true;  // GR
        auto& fa = evento(15, "FA", '-', 'M');
        fa.acPmss = fa.acum13 = true;
        evento(13, "PM", '-', 'P').valor = M("11");
        d.vinculos[kMat].regPrev = '2';
        d.vinculos[kMat].tipoVinculo = "2";
    }
    Currency base(const char* ano = "2024", const char* mes = "05", char folha = 'N', TTipoDecimo td = tdNone,
                  Currency s13 = {})
    {
        const ItemContext ic = ctxDe(kMat, ano, mes, folha);
        return BaseCalculoPMSS(ImpostoContext{ic, d}, td, s13);
    }
    Currency base13(const char* mes, char folha, TTipoDecimo td)
    {
        // Indexes at each call, once the test has added its rows, so the thirteenth reads the year
        // as it now stands.
        f.indexar();
        const ItemContext ic = ctxDe(kMat, "2024", mes, folha);
        return BaseCalculoPMSS13(ImpostoContext{ic, d}, td);
    }
    // SB 1,000.00 in the normal payroll of each month from..to, GR 0.07 in C of `ultimo`.
    void ano(int de, int ate, int falta = 0)
    {
        for (int m = de; m <= ate; ++m) {
            // Held in a named variable because constData() points into it while linha runs; month
            // 1 becomes "01".
            const QByteArray mes = QString::asprintf("%02d", m).toLatin1();
            // The month keeps a payroll row, but none of kMat's, so its year has one month less.
            if (m == falta) {
                linha("2024", mes.constData(), 'N', 1, "500", "30", "500", nullptr, kMat2); // another bond only
                continue;
            }
            linha("2024", mes.constData(), 'N', 1, "1000", "30", "1000", nullptr);
        }
        const QByteArray ult = QString::asprintf("%02d", ate).toLatin1();
        // The 0.07 tells the modes apart: over 12 months the year adds up to 12,000.07, the last
        // month to 1,000.07 and the others to 1,000.00.
        linha("2024", ult.constData(), 'C', 5, "0.07", "1", "0.07", nullptr);
    }
};

TEST_F(Pm, BaseMensal)
{
    linha("2024", "05", 'N', 1, "800", "30", "800", nullptr);
    linha("2024", "05", 'N', 15, "50", "1", nullptr, "50");
    EXPECT_EQ(base(), M("750.00"));                  // 800.00 - 50.00
    // The floor acts on the gross, before FA comes off; raising the net 750.00 instead would give
    // 1,100.00.
    d.configuracao.pisoPmSm = true;
    t.salarioMinimo = M("1100.00");
    EXPECT_EQ(base(), M("1050.00"));                 // gross raised to 1,100.00 - 50.00
    d.vinculos[kMat].pinss = true;
    EXPECT_EQ(base(), Currency());                   // contributes to INSS
}

TEST_F(Pm, AposentadoBaseFixaETruncamento)
{
    // A reference to the stored row, so each new vlTotalPro below is what the next base() reads.
    PayRow& sb = linha("2024", "05", 'N', 1, "5000", "30", "5000", nullptr);
    d.vinculos[kMat].aposentado = true;
    EXPECT_EQ(base(), Currency());                   // 5,000.00 - greatest MINIMO 7,786.03 < 0
    sb.vlTotalPro = M("9000");
    EXPECT_EQ(base(), M("1213.97"));                 // 9,000.00 - 7,786.03
    d.vinculos[kMat].aposentado = false;
    // Four places show the cut: rounding would give 1,234.57.
    sb.vlTotalPro = M("1234.5678");
    EXPECT_EQ(base(), M("1234.56"));                 // cut, not rounded
    d.vinculos[kMat].fixarBasePm = true;
    d.vinculos[kMat].basePm = M("2000");
    EXPECT_EQ(base(), M("2000"));                    // the fixed base whatever the pay
    sb.vlTotalPro = M("0");
    EXPECT_EQ(base(), Currency());                   // no own-scheme pay: nothing
    // Final thirteenth with BASE_PMSS13: the fixed base, else the accumulated thirteenth cut.
    d.configuracao.basePmss13 = true;
    // The only pay row is 05/2024 with 0.00, so the 2,000.00 does not depend on December pay,
    // unlike the monthly base just above.
    EXPECT_EQ(base("2024", "12", 'D', tdFinal, M("1234.5678")), M("2000"));
    d.vinculos[kMat].fixarBasePm = false;
    EXPECT_EQ(base("2024", "12", 'D', tdFinal, M("1234.5678")), M("1234.56"));
}

TEST_F(Pm, OutroVinculoCarregaAContribuicao)
{
    VinculoImposto& b = vinculo(kMat2, 1, "S", '2');
    b.tipoVinculo = "3";
    linha("2024", "05", 'N', 1, "3000", "30", "3000", nullptr);
    linha("2024", "05", 'N', 1, "2000", "30", "2000", nullptr, kMat2);
    // The bond's own 3,000.00 yields nothing here because the other bond carries it; together the
    // two results charge the pay once.
    EXPECT_EQ(base(), Currency());
    // The flagged bond takes both own-scheme bonds: 3,000 + 2,000.
    const ItemContext ic = ctxDe(kMat2, "2024", "05", 'N');
    EXPECT_EQ(BaseCalculoPMSS(ImpostoContext{ic, d}, tdNone, {}), M("5000"));
}

TEST_F(Pm, ContribuicaoComTeto)
{
    const ItemContext ic = ctxDe(kMat, "2024", "13", 'D');
    EXPECT_EQ(BasePMSS(t), M("11"));
    EXPECT_EQ(Calcula_PMSS(ImpostoContext{ic, d}, M("11"), M("10000")), M("1100.00")); // 10,000 x 11 %
    // The ceiling limits the contribution, not the base: 11 % of a base held at 7,786.03 would be
    // only 856.46.
    d.configuracao.tetoPm = true;
    EXPECT_EQ(Calcula_PMSS(ImpostoContext{ic, d}, M("11"), M("10000")), M("908.86"));  // the 2024 ceiling
    EXPECT_EQ(Calcula_PMSS(ImpostoContext{ic, d}, M("11"), M("-10")), Currency());     // never below 0
}

TEST_F(Pm, DecimoFinalPorModo)
{
    ano(1, 12);
    struct Caso { const char* modo; const char* base; const char* conta; };
    const Caso casos[] = {
        {"01", "1000.00", "12,000.07 / 12 = 1,000.0058 cut"},
        {"02", "1000.00", "every month paid: TOT of 11/2024"},
        {"03", "1000.00", "TOT of 11/2024"},
        {"04", "1000.07", "1,000.07 x (12 - 12 + 12) / 12"},
        {"05", "1000.07", "1,000.07 x 12 / 12"},
        {"09", "0", "no such mode"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.conta);
        t.configuracao.d13Salario = k.modo;
        EXPECT_EQ(base13("12", 'D', tdFinal), M(k.base));
    }
    // The fixed base replaces the average too: mode 01 gave 1,000.00 on these same rows.
    d.vinculos[kMat].fixarBasePm = true;
    d.vinculos[kMat].basePm = M("2000");
    t.configuracao.d13Salario = "01";
    EXPECT_EQ(base13("12", 'D', tdFinal), M("2000"));
}

TEST_F(Pm, DecimoFinalComMesSemPagamento)
{
    vinculo(kMat2, 2, "N");
    // June has no pay for kMat, leaving 11 x 1,000.00 + 0.07 = 11,000.07. Mode 02 then leaves
    // November's total for an average over 12.
    ano(1, 12, 6);
    struct Caso { const char* modo; const char* base; const char* conta; };
    const Caso casos[] = {
        {"02", "916.67", "06/2024 unpaid: 11,000.07 / 12 = 916.6725 cut"},
        {"04", "916.73", "11 months: 1,000.07 x 11 / 12 = 916.7308 cut"},
        {"05", "916.73", "1,000.07 x 11 / 12"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.conta);
        t.configuracao.d13Salario = k.modo;
        EXPECT_EQ(base13("12", 'D', tdFinal), M(k.base));
    }
}

TEST_F(Pm, AdiantamentoPorModo)
{
    // Mode 03 starts from January to May, 5 x 1,000.00, without June's 1,000.07; modes 01 and 02
    // start from June.
    ano(1, 6);
    struct Caso { const char* modo; const char* base; const char* conta; };
    const Caso casos[] = {
        {"01", "500.03", "1,000.07 x 6 / 6 / 2 = 500.035 cut"},
        {"02", "500.03", "the current competence: the same"},
        {"03", "2916.66", "5,000.00 x (6 + 1) / 6 / 2 = 2,916.6667 cut"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.conta);
        t.configuracao.adiantDecimo = k.modo;
        EXPECT_EQ(base13("06", 'A', tdAdiantamento), M(k.base));
    }
    // With no thirteenth type the base is zero, even in an advance payroll with a mode still set.
    EXPECT_EQ(base13("06", 'A', tdNone), Currency());
}

} // namespace

namespace {

TEST_F(Pm, DecimoFinalModoTresCortaOsCentavos)
{
    // 11/2024 holds 999.9999 in memory: the latest competence before 12/2024, cut to 999.99.
    linha("2024", "11", 'N', 1, "999.9999", "30", "999.9999", nullptr);
    // December's 1,000.00 is also what 999.9999 would round to, so reading the wrong month or
    // rounding would both fail the test.
    linha("2024", "12", 'N', 1, "1000", "30", "1000", nullptr);
    t.configuracao.d13Salario = "03";
    EXPECT_EQ(base13("12", 'D', tdFinal), M("999.99"));
}

} // namespace
