// Income tax withheld on the published tables of 02/2024 and 05/2025. From
// 05/2023 the monthly base subtracts the simplified discount (564.80 with the
// 02/2024 table, 607.20 with 05/2025) wherever it is greater than the legal
// deductions.

#include "ImpostosFixture.h"

using namespace impostos_teste;

namespace {

struct Irrf : FixtureImpostos
{
    Irrf()
    {
        // 02/2024: exempt to 2,259.20, deductions 169.44/381.44/662.77/896.00.
        versao(1, "2024", "02", "189.59", "1903.98");
        faixa(1, "0.00", "2259.20", "0", "0");
        faixa(1, "2259.21", "2826.65", "7.5", "169.44");
        faixa(1, "2826.66", "3751.05", "15", "381.44");
        faixa(1, "3751.06", "4664.68", "22.5", "662.77");
        faixa(1, "4664.69", "9999999.99", "27.5", "896.00");
        // 05/2025: exempt to 2,428.80, deductions 182.16/394.16/675.49/908.73.
        versao(2, "2025", "05", "189.59", "1903.98");
        faixa(2, "0.00", "2428.80", "0", "0");
        faixa(2, "2428.81", "2826.65", "7.5", "182.16");
        faixa(2, "2826.66", "3751.05", "15", "394.16");
        faixa(2, "3751.06", "4664.68", "22.5", "675.49");
        faixa(2, "4664.69", "9999999.99", "27.5", "908.73");
        d.configuracao.calcIrrfIndiv = "S";
    }
    void versao(std::int64_t cod, const char* ano, const char* mes, const char* dep, const char* apon)
    {
        d.tabelas.irrf.push_back(VersaoIrrf{cod, ano, mes, M(dep), M(apon)});
    }
    void faixa(std::int64_t cod, const char* min, const char* max, const char* aliq, const char* ded)
    {
        d.tabelas.itensIrrf.push_back(FaixaIrrf{proximaFaixa++, cod, M(min), M(max), M(aliq), M(ded)});
    }
    ResultadoItem ir(const char* ano = "2024", const char* mes = "05", char folha = 'N', const QString& mat = kMat,
                     TTipoDecimo td = tdNone)
    {
        const ItemContext ic = ctxDe(mat, ano, mes, folha);
        return CalculaIRRF(ImpostoContext{ic, d}, atual(4, ano, mes, folha, 'C', "0", mat), td);
    }
    void dependentes(int n)
    {
        DependenteImposto dep;
        dep.datNasc = QDate(2015, 1, 1);
        dep.irrf = true;
        d.dependentes[1] = std::vector<DependenteImposto>(n, dep);
    }
};

TEST_F(Irrf, BandasComLimitesIncluidos)
{
    // Each salary is the base plus the simplified discount of 564.80.
    struct Caso { const char* sb; const char* valor; const char* conta; };
    const Caso casos[] = {
        {"2824.00", "0", "base 2,259.20: exempt band's top"},
        {"2824.01", "0.0008", "2,259.21 x 7.5 % = 169.44075 -> 169.4408 - 169.44"},
        {"3391.45", "42.5588", "2,826.65 x 7.5 % = 211.99875 -> 211.9988 - 169.44"},
        {"3391.46", "42.559", "2,826.66 x 15 % = 423.999 - 381.44"},
        {"5564.80", "479.00", "5,000.00 x 27.5 % = 1,375.00 - 896.00"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.conta);
        f.porMatricula.clear();
        linha("2024", "05", 'N', 1, k.sb, "30", k.sb, nullptr);
        EXPECT_EQ(ir().valor, M(k.valor));
    }
    // 05/2025, less 607.20: base 2,428.80 exempt, 2,428.81 x 7.5 % = 182.16075 -> 182.1608 - 182.16 = 0.0008.
    f.porMatricula.clear();
    linha("2025", "05", 'N', 1, "3036.00", "30", "3036.00", nullptr);
    EXPECT_EQ(ir("2025", "05").valor, Currency());
    f.porMatricula.clear();
    linha("2025", "05", 'N', 1, "3036.01", "30", "3036.01", nullptr);
    EXPECT_EQ(ir("2025", "05").valor, M("0.0008"));
    // 04/2025 still uses 02/2024 (less 564.80): 2,428.81 x 7.5 % - 169.44 = 12.7208.
    f.porMatricula.clear();
    linha("2025", "04", 'N', 1, "2993.61", "30", "2993.61", nullptr);
    EXPECT_EQ(ir("2025", "04").valor, M("12.7208"));
}

TEST_F(Irrf, DependentesEAbatimento)
{
    linha("2024", "05", 'N', 1, "3000", "30", "3000", nullptr);
    linha("2024", "05", 'N', 3, "12", "1", nullptr, "360");
    // The INSS of 360.00 is less than the simplified 564.80: 3,000.00 - 564.80 = 2,435.20
    // x 7.5 % = 182.64 - 169.44 = 13.20.
    ResultadoItem r = ir();
    EXPECT_EQ(r.base, M("7.5"));
    EXPECT_EQ(r.valor, M("13.20"));
    // Two dependants: 360.00 + 2 x 189.59 = 739.18 win: 2,260.82 x 7.5 % = 169.5615 - 169.44 = 0.1215.
    dependentes(2);
    EXPECT_EQ(ir().valor, M("0.1215"));
    dependentes(0);
    // An AI rebate of 5.00: 13.20 - 5.00 = 8.20; of 50.00: below 0, so 0.
    PayRow& ai = linha("2024", "05", 'N', 12, "5", "1", "5", nullptr);
    EXPECT_EQ(ir().valor, M("8.20"));
    ai.vlTotalPro = M("50");
    EXPECT_EQ(ir().valor, Currency());
}

TEST_F(Irrf, DezReaisNaoRetidos)
{
    linha("2024", "05", 'N', 1, "3000", "30", "3000", nullptr);
    linha("2024", "05", 'N', 3, "12", "1", nullptr, "360");
    PayRow& ai = linha("2024", "05", 'N', 12, "3.20", "1", "3.20", nullptr);
    d.configuracao.notDescIrrfMenos10 = true;
    EXPECT_EQ(ir().valor, Currency());          // 13.20 - 3.20 = 10.00: not withheld
    ai.vlTotalPro = M("3.19");
    EXPECT_EQ(ir().valor, M("10.01"));          // 13.20 - 3.19 = 10.01: withheld
    d.configuracao.notDescIrrfMenos10 = false;
    ai.vlTotalPro = M("3.20");
    EXPECT_EQ(ir().valor, M("10.00"));
}

TEST_F(Irrf, AposentadoPelasDatasDeNascimento)
{
    struct Caso { QDate nasc; bool aposentado; const char* ano; const char* mes; const char* valor; const char* conta; };
    const Caso casos[] = {
        // The retiree's portion is subtracted besides the simplified discount.
        {{1960, 2, 1}, true, "2025", "01", "20.4015",
         "65 on 01/02/2025: 5,000 - 564.80 - 1,903.98 = 2,531.22 x 7.5 % = 189.8415 - 169.44 (02/2024 table)"},
        {{1961, 2, 1}, true, "2026", "01", "4.5015",
         "65 on 01/02/2026 in calendar years: 5,000 - 607.20 - 1,903.98 = 2,488.82 x 7.5 % = 186.6615 - 182.16"},
        {{1961, 2, 2}, true, "2026", "01", "312.89",
         "64 on 01/02/2026: 5,000 - 607.20 = 4,392.80 x 22.5 % = 988.38 - 675.49"},
        {{1950, 1, 1}, false, "2025", "01", "335.15", "not retired: 4,435.20 x 22.5 % = 997.92 - 662.77"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.conta);
        f.porMatricula.clear();
        d.vinculos[kMat].dataNasc = k.nasc;
        d.vinculos[kMat].aposentado = k.aposentado;
        linha(k.ano, k.mes, 'N', 1, "5000", "30", "5000", nullptr);
        EXPECT_EQ(ir(k.ano, k.mes).valor, M(k.valor));
    }
}

TEST_F(Irrf, ComplementarEFerias)
{
    linha("2024", "05", 'N', 1, "3000", "30", "3000", nullptr);
    linha("2024", "05", 'N', 3, "12", "1", nullptr, "360");
    linha("2024", "05", 'N', 4, "7.5", "1", nullptr, "13.20");
    linha("2024", "05", 'C', 5, "1000", "1", "1000", nullptr);
    // C with N: 4,000.00 less the simplified 564.80 (greater than the INSS 360.00) =
    // 3,435.20 x 15 % = 515.28 - 381.44 = 133.84 - 13.20 withheld in N = 120.64.
    EXPECT_EQ(ir("2024", "05", 'C').valor, M("120.64"));
    // F alone: 3,000.00 - 564.80 = 2,435.20 x 7.5 % = 182.64 - 169.44 = 13.20, nothing of N subtracted.
    linha("2024", "05", 'F', 1, "3000", "30", "3000", nullptr);
    EXPECT_EQ(ir("2024", "05", 'F').valor, M("13.20"));
}

TEST_F(Irrf, OutrosVinculos)
{
    VinculoImposto& b = vinculo(kMat2, 1, "N");
    b.irrfBruto2Vinculos = "S";
    b.deduzirIrOutroVinc = "N";
    linha("2024", "05", 'N', 1, "3000", "30", "3000", nullptr);
    linha("2024", "05", 'N', 1, "2000", "30", "2000", nullptr, kMat2);
    // The first bond: the second taxes the gross of both: 0.
    EXPECT_EQ(ir().valor, Currency());
    // The second: 3,000 + 2,000 - 564.80 = 4,435.20 x 22.5 % - 662.77 = 335.15.
    EXPECT_EQ(ir("2024", "05", 'N', kMat2).valor, M("335.15"));
    // Taxed together by the settings, flags off: the first bond's base is the same and the
    // other bond's 100.00 withheld is subtracted: 335.15 - 100.00 = 235.15.
    d.vinculos[kMat2].irrfBruto2Vinculos.clear();
    d.configuracao.calcIrrfIndiv = "N";
    linha("2024", "05", 'N', 4, "0", "1", nullptr, "100", kMat2);
    EXPECT_EQ(ir().valor, M("235.15"));
}

TEST_F(Irrf, DecimoTerceiroEscreveABase)
{
    d.vinculos[kMat].irrfBruto2Vinculos = "N";
    linha("2024", "12", 'D', 8, "3000", "1", "3000", nullptr);
    linha("2024", "12", 'D', 9, "12", "1", nullptr, "360");
    PayRow& adiant = linha("2024", "11", 'D', 4, "0", "1", nullptr, "10");
    adiant.tipoDecimo = 'A';
    const ItemContext ic = ctxDe(kMat, "2024", "12", 'D');
    // 3,000.00 - 360.00 = 2,640.00: 198.00 - 169.44 = 28.56 - the advance's 10.00 = 18.56.
    const ResultadoIrrf13 r = CalculaIRRF13(ImpostoContext{ic, d}, atual(11, "2024", "12", 'D'), tdFinal);
    EXPECT_EQ(r.bases.baseIrrf, M("2640"));
    EXPECT_EQ(r.bases.tipoFol, QChar('D'));
    EXPECT_EQ(r.linha.base, M("7.5"));
    EXPECT_EQ(r.linha.valor, M("18.56"));
}

TEST_F(Irrf, DecimoFinalDescontaOAdiantamentoUmaVez)
{
    // The final thirteenth payroll of 12/2024: 5,000.00 x 27.5 % - 896.00 = 479.00.
    linha("2024", "12", 'D', 1, "5000", "1", "5000", nullptr);
    EXPECT_EQ(ir("2024", "12", 'D', kMat, tdFinal).valor, M("479.00"));
    // The advance of 06/2024 withheld 50.00: subtracted once, 429.00 (not 379.00).
    PayRow& adiant = linha("2024", "06", 'D', 4, "0", "1", nullptr, "50");
    adiant.tipoDecimo = 'A';
    EXPECT_EQ(ir("2024", "12", 'D', kMat, tdFinal).valor, M("429.00"));
    // Another final payroll of 11/2024 withheld 30.00: 479.00 - 50.00 - 30.00 = 399.00.
    PayRow& outraFinal = linha("2024", "11", 'D', 4, "0", "1", nullptr, "30");
    outraFinal.tipoDecimo = 'F';
    EXPECT_EQ(ir("2024", "12", 'D', kMat, tdFinal).valor, M("399.00"));
    // Taxed together: the other bond's advance tax of 20.00 is subtracted too: 379.00.
    vinculo(kMat2, 1, "N");
    PayRow& outroAdiant = linha("2024", "06", 'D', 4, "0", "1", nullptr, "20", kMat2);
    outroAdiant.tipoDecimo = 'A';
    d.configuracao.calcIrrfIndiv = "N";
    EXPECT_EQ(ir("2024", "12", 'D', kMat, tdFinal).valor, M("379.00"));
    // The advance payroll itself subtracts nothing earlier: 479.00.
    EXPECT_EQ(ir("2024", "12", 'D', kMat, tdAdiantamento).valor, M("479.00"));
}

TEST_F(Irrf, DeducoesDoContrachequeEAutonomo)
{
    dependentes(2);
    linha("2024", "05", 'N', 1, "3000", "30", "3000", nullptr);
    vinculo(kMat2, 1, "N");
    linha("2024", "05", 'N', 1, "2000", "30", "2000", nullptr, kMat2);
    const ItemContext ic1 = ctxDe(kMat, "2024", "05", 'N');
    // 2 x 189.59 = 379.18 give way to the simplified 564.80 (no legal-deduction rows).
    EXPECT_EQ(DeducoesIRRF(ImpostoContext{ic1, d}), M("564.80"));
    // With an INSS row of 300.00 inside the flagged sum: 564.80 - 300.00 = 264.80 < 379.18.
    linha("2024", "05", 'N', 3, "9", "1", nullptr, "300");
    EXPECT_EQ(DeducoesIRRF(ImpostoContext{ic1, d}), M("379.18"));
    // Given by the caller: 100.00 inside the flagged sum leaves 464.80 of the discount.
    EXPECT_EQ(DeducoesIRRF(ImpostoContext{ic1, d}, M("100")), M("464.80"));
    d.vinculos[kMat].aposentado = true;
    d.vinculos[kMat].dataNasc = QDate(1950, 1, 1);
    EXPECT_EQ(DeducoesIRRF(ImpostoContext{ic1, d}), M("2283.16")); // 379.18 + 1,903.98
    // Before 05/2023 the dependants alone (the 02/2024 table is not yet in force: nothing).
    const ItemContext ic0 = ctxDe(kMat, "2023", "04", 'N');
    EXPECT_EQ(DeducoesIRRF(ImpostoContext{ic0, d}), Currency());
    // The second bond is not the person's first with rows: nothing.
    const ItemContext ic2 = ctxDe(kMat2, "2024", "05", 'N');
    EXPECT_EQ(DeducoesIRRF(ImpostoContext{ic2, d}), Currency());
    // 5,000 - 550 - 189.59 = 4,260.41 x 22.5 % = 958.59225 -> 958.5922 - 662.77 = 295.8222
    // (550 + 189.59 above the simplified 564.80).
    EXPECT_EQ(CalculaIRRF_Autonomo(d.tabelas, "2024", "05", 1, M("5000"), M("550")), M("295.8222"));
    // No deductions: 3,000 - 564.80 = 2,435.20 x 7.5 % = 182.64 - 169.44 = 13.20.
    EXPECT_EQ(CalculaIRRF_Autonomo(d.tabelas, "2024", "05", 0, M("3000"), Currency()), M("13.20"));
    // Before every version: no band.
    EXPECT_EQ(CalculaIRRF_Autonomo(d.tabelas, "2023", "05", 1, M("5000"), M("550")), Currency());
}

TEST_F(Irrf, DescontoSimplificadoDesdeMaioDe2023)
{
    // 05/2023's table: exempt to 2,112.00 (simplified discount 528.00), 7.5 % less 158.40,
    // 15 % less 370.40, 22.5 % less 651.73, 27.5 % less 884.96; valid from 04/2023 here so
    // that one table shows the rule's first month.
    versao(3, "2023", "04", "189.59", "1903.98");
    faixa(3, "0.00", "2112.00", "0", "0");
    faixa(3, "2112.01", "2826.65", "7.5", "158.40");
    faixa(3, "2826.66", "3751.05", "15", "370.40");
    faixa(3, "3751.06", "4664.68", "22.5", "651.73");
    faixa(3, "4664.69", "9999999.99", "27.5", "884.96");
    struct Caso { const char* ano; const char* mes; const char* sb; const char* inss; int deps; const char* valor; const char* conta; };
    const Caso casos[] = {
        {"2023", "04", "3000", "300", 0, "44.10", "legal deductions only: 2,700.00 x 7.5 % = 202.50 - 158.40"},
        {"2023", "05", "3000", "300", 0, "27.00", "528.00 > 300.00: 2,472.00 x 7.5 % = 185.40 - 158.40"},
        {"2025", "06", "5000", "509.60", 2, "249.5345",
         "509.60 + 2 x 189.59 = 888.78 > 607.20: 4,111.22 x 22.5 % = 925.0245 - 675.49"},
        {"2025", "06", "3500", "313.41", 0, "39.76", "607.20 > 313.41: 2,892.80 x 15 % = 433.92 - 394.16"},
        {"2025", "06", "3500", "313.41", 2, "28.3958",
         "313.41 + 379.18 = 692.59 > 607.20: 2,807.41 x 7.5 % = 210.55575 -> 210.5558 - 182.16 = 28.3958"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.ano) + "/" + k.mes + ": " + k.conta);
        f.porMatricula.clear();
        dependentes(k.deps);
        linha(k.ano, k.mes, 'N', 1, k.sb, "30", k.sb, nullptr);
        linha(k.ano, k.mes, 'N', 3, "0", "1", nullptr, k.inss);
        EXPECT_EQ(ir(k.ano, k.mes).valor, M(k.valor));
    }
    // An absence lowers the income itself, whatever discount applies: 3,500.00 - 100.00
    // - 607.20 = 2,792.80 x 7.5 % = 209.46 - 182.16 = 27.30.
    f.porMatricula.clear();
    dependentes(0);
    auto& fa = evento(13, "FA", '-', 'M');
    fa.ir = fa.acumLiquido = true;
    linha("2025", "06", 'N', 1, "3500", "30", "3500", nullptr);
    linha("2025", "06", 'N', 13, "1", "1", nullptr, "100");
    EXPECT_EQ(ir("2025", "06").valor, M("27.30"));
    // The thirteenth payroll keeps the legal deductions: 3,500.00 x 15 % - 394.16 = 130.84.
    f.porMatricula.clear();
    linha("2025", "12", 'D', 1, "3500", "1", "3500", nullptr);
    EXPECT_EQ(ir("2025", "12", 'D').valor, M("130.84"));
    EXPECT_EQ(DescontoSimplificado(TabelaVigente(d.tabelas, "2024", "05")), M("564.80"));
    EXPECT_EQ(DescontoSimplificado(TabelaVigente(d.tabelas, "2025", "13")), M("607.20"));
}

} // namespace
