// Family allowance: the dependants counted, the band and the prorated base.

#include "ImpostosFixture.h"

using namespace impostos_teste;

namespace {

// Builds a dependant for the allowance. The defaults describe an ordinary child: no expiry date (a
// null QDate), type "03" and DEP_SF on. The income-tax flag is left alone, so the mixed list below
// counts this child in mode "N" and not in mode "S".
DependenteImposto filho(QDate nasc, QDate venc = {}, const char* tipo = "03", bool sf = true)
{
    DependenteImposto d;
    d.datNasc = nasc;
    d.dtaVencSf = venc;
    d.tipoDep = QString::fromLatin1(tipo);
    d.depSf = sf;
    return d;
}

// Builds a dependant for the income tax. An empty idade means no age limit, so someone born in
// 1950 still counts.
DependenteImposto dependenteIr(QDate nasc, std::optional<int> idade)
{
    DependenteImposto d;
    d.datNasc = nasc;
    d.irrf = true;
    d.idadeIrrf = idade;
    return d;
}

TEST(NumDepend, DatasDoFilhoEDoVencimento)
{
    struct Caso { QDate nasc; QDate venc; const char* mes; const char* ano; int n; const char* conta; };
    const Caso casos[] = {
        {{2010, 5, 10}, {}, "04", "2024", 1, "D 30/04/2024 before 14th birthday 10/05/2024"},
        {{2010, 5, 10}, {}, "05", "2024", 1, "the month of the 14th birthday counts"},
        {{2010, 5, 10}, {}, "06", "2024", 0, "after it: no"},
        {{2010, 5, 10}, {2023, 12, 31}, "12", "2023", 1, "the month of DTA_VENC_SF counts"},
        {{2010, 5, 10}, {2023, 12, 31}, "01", "2024", 0, "after DTA_VENC_SF: no"},
        {{2024, 6, 20}, {}, "05", "2024", 0, "born after the month"},
        {{2024, 6, 20}, {}, "06", "2024", 1, "born 20/06 before D 30/06"},
        {{2024, 6, 30}, {}, "06", "2024", 0, "born on the month's last day: not before D"},
        {{2012, 2, 29}, {}, "02", "2026", 1, "29/02/2012 + 14 years one at a time = 28/02/2026: that month"},
    };
    // Each row passes a single child, so the result is 0 or 1. The lower limit is compared by day
    // (birth strictly before D, the month's last day), while the upper limits let their whole
    // month count.
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.conta);
        EXPECT_EQ(NumDepend({filho(k.nasc, k.venc)}, k.mes, k.ano, "N"), k.n);
    }
}

TEST(NumDepend, FilhoInvalidoEDependentesDoImposto)
{
    // Disabled child at 40 counts for the allowance only with DEP_SF 'S'.
    EXPECT_EQ(NumDepend({filho({1984, 1, 1}, {}, "05")}, "05", "2024", "N"), 1);
    // Only DEP_SF differs from the call above, so the drop from 1 to 0 comes from that flag and
    // not from age or type.
    EXPECT_EQ(NumDepend({filho({1984, 1, 1}, {}, "05", false)}, "05", "2024", "N"), 0);
    // Income tax: no age limit without IDADE_IRRF; with 21 and birth 15/08/2003, up to 08/2024.
    EXPECT_EQ(NumDepend({dependenteIr({1950, 1, 1}, std::nullopt)}, "05", "2024", "S"), 1);
    EXPECT_EQ(NumDepend({dependenteIr({2003, 8, 15}, 21)}, "08", "2024", "S"), 1);
    // The 21st birthday falls on 15/08/2024. August still counts as a whole month and September is
    // the first one out.
    EXPECT_EQ(NumDepend({dependenteIr({2003, 8, 15}, 21)}, "09", "2024", "S"), 0);
    // Two of three dependants for the tax; any other mode gives 0.
    const std::vector<DependenteImposto> tres{dependenteIr({2003, 8, 15}, 21), dependenteIr({2010, 1, 1}, 21),
                                             filho({2015, 1, 1})};
    EXPECT_EQ(NumDepend(tres, "08", "2024", "S"), 2);
    // Only the child born in 2015 is left: at 9 years old it is under the limit of 14.
    EXPECT_EQ(NumDepend(tres, "08", "2024", "N"), 1);
    EXPECT_EQ(NumDepend(tres, "08", "2024", "X"), 0);
    // A month that doesn't exist is refused with an exception and not counted as 0.
    EXPECT_THROW(NumDepend(tres, "13", "2024", "S"), std::invalid_argument);
}

struct SalFam : FixtureImpostos
{
    SalFam()
    {
        sf("2024", "0.00", "1819.26", "62.04");
        sf("2025", "0.00", "1906.04", "65.00");
        d.eventosAcumFamilia = {1, 5};
        d.configuracao.salarioFamilia = "01";
        d.dependentes[1] = {filho({2015, 3, 1}), filho({2018, 3, 1})};
        evento(7, "SF", '+', 'M').valor = M("80.00");
    }
    // Adds a band in force from January of the given year. Each gets its own code, so several can
    // be loaded together.
    void sf(const char* ano, const char* min, const char* max, const char* valor)
    {
        LinhaSalarioFamilia l;
        l.codigo = proximaFaixa++;
        l.anoVirg = QString::fromLatin1(ano);
        l.mesVirg = "01";
        l.minimo = M(min);
        l.maximo = M(max);
        l.valor = M(valor);
        d.tabelas.salarioFamilia.push_back(l);
    }
    // Computes the allowance for the SF row (event 7) of the normal payroll. Dates left out are
    // null and stand for no admission or dismissal to prorate by.
    BaseSalarioFamilia base(const char* ano, const char* mes, QDate adm = {}, QDate desl = {})
    {
        const ItemContext ic = ctxDe(kMat, ano, mes, 'N');
        return BaseCalculoSalarioFamilia(ImpostoContext{ic, d}, atual(7, ano, mes), adm, desl);
    }
};

TEST_F(SalFam, FaixaInclusivaEVersoes)
{
    struct Caso { const char* ano; const char* sb; const char* valor; };
    const Caso casos[] = {
        {"2024", "1819.26", "62.04"}, // the band's top is in it
        {"2024", "1819.27", "0"},     // above every band
        {"2024", "0", "0"},           // R not above 0
        {"2025", "1819.27", "65.00"}, // 2025's band goes to 1,906.04
        {"2025", "1906.05", "0"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.ano) + " " + k.sb);
        // Rows of an earlier case in the same year and month would otherwise stay loaded beside
        // the new one, and the salary would no longer be the one under test.
        f.porMatricula.clear();
        linha(k.ano, "05", 'N', 1, k.sb, "30", k.sb, nullptr);
        const BaseSalarioFamilia r = base(k.ano, "05");
        EXPECT_EQ(r.base, M(k.valor));
        // The count doesn't depend on the band: it stays 2 even in the cases whose base is 0.
        EXPECT_EQ(r.quantidade, M("2")); // two children under 14
    }
}

TEST_F(SalFam, ProporcionalAosDias)
{
    d.configuracao.calcSfProporcional = true;
    // Each month tested needs its own salary row, since a remuneration of 0 gives no allowance
    // whatever the dates.
    linha("2024", "03", 'N', 1, "1500", "30", "1500", nullptr);
    linha("2024", "02", 'N', 1, "1500", "30", "1500", nullptr);
    linha("2024", "04", 'N', 1, "1500", "30", "1500", nullptr);
    EXPECT_EQ(base("2024", "03", {2024, 3, 10}).base, M("43.428"));  // 31 - 10 = 21: 62.04 x 21 / 30
    // February 2024 has 29 days but its end is taken as day 30; with 29 the result would be 62.04
    // x 19 / 30 = 39.292. March above keeps its 31.
    EXPECT_EQ(base("2024", "02", {2024, 2, 10}).base, M("41.36"));   // 30 - 10 = 20: 62.04 x 20 / 30
    EXPECT_EQ(base("2024", "03", {}, {2024, 3, 20}).base, M("39.292")); // 20 - 1 = 19: 62.04 x 19 / 30
    EXPECT_EQ(base("2024", "04", {2024, 4, 5}, {2024, 4, 25}).base, M("41.36")); // 25 - 5 = 20
    EXPECT_EQ(base("2024", "03", {2024, 3, 10}, {2024, 3, 9}).base, Currency()); // 9 - 10 = -1 -> 0
    EXPECT_EQ(base("2024", "03", {2024, 1, 10}).base, M("62.04"));  // admitted before the month: whole
    // With the option off, the same admission on 10/03 that gave 43.428 pays the whole band value.
    d.configuracao.calcSfProporcional = false;
    EXPECT_EQ(base("2024", "03", {2024, 3, 10}).base, M("62.04"));
}

TEST_F(SalFam, RegimeProprioEVinculosDaPessoa)
{
    linha("2024", "05", 'N', 1, "1500", "30", "1500", nullptr);
    // A second bond beside the first, under the number 1 that also keys the children in the
    // fixture. Its 1,000.00 must not matter until the option becomes '03'.
    vinculo(kMat2, 1, "N");
    linha("2024", "05", 'N', 1, "1000", "30", "1000", nullptr, kMat2);
    // This bond alone: 1,500.00 in the band.
    EXPECT_EQ(base("2024", "05").base, M("62.04"));
    // '03': 1,500.00 + 1,000.00 = 2,500.00 above the band; the count is the same.
    d.configuracao.salarioFamilia = "03";
    EXPECT_EQ(base("2024", "05").base, Currency());
    EXPECT_EQ(base("2024", "05").quantidade, M("2"));
    // '02': the quantity stays as typed.
    d.configuracao.salarioFamilia = "02";
    EXPECT_FALSE(base("2024", "05").quantidade.has_value());
    // Own scheme without the entity's option: the SF event's VALOR.
    d.configuracao.salarioFamilia = "01";
    // Regime '2' takes the value from the event and not from the band, though 1,500.00 would fit
    // the band. Turning on tabInssSfPm below brings back 62.04 for the same bond.
    d.vinculos[kMat].regPrev = '2';
    EXPECT_EQ(base("2024", "05").base, M("80.00"));
    d.configuracao.tabInssSfPm = true;
    EXPECT_EQ(base("2024", "05").base, M("62.04"));
}

} // namespace
