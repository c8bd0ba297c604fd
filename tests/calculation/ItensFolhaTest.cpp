// The item routines on hand-built inputs: no database.

#include "ItensFixture.h"

using namespace itens_teste;

namespace {

// The bond's payroll used by the twelve bases:
//  2024/05 N: SB 3000 (base 3000), GR +500, IN -300, consignment -100, SF +50
//  2024/05 C: SB +999
//  2024/04 N: SB 2800, GR +400, IN -200, IR -150;  2024/04 C: GR +100
//  2023/12 N: SB 2500
struct Bases : Fixture
{
    Bases()
    {
        auto& sb = evento(1, "SB", '+', 'M');
        sb.inss = sb.ir = sb.acumLiquido = sb.faltas = true;
        auto& gr = evento(5, "GR", '+', 'M');
        gr.inss = gr.acumLiquido = gr.faltas = true;
        auto& in = evento(3, "IN", '-', 'P');
        in.ir = in.acumLiquido = true;
        evento(4, "IR", '-', 'P');
        auto& cs = evento(6, "EM", '-', 'M');
        cs.acumLiquido = cs.consignacao = true;
        evento(7, "SF", '+', 'M').acumLiquido = true;
        auto& p = evento(10, "GR", '+', 'P');
        p.baseSalmin = 'N';
        p.vlrBaseFixa = M("1500");
        t.basePares = {{10, 1}, {10, 3}};
        linha("2024", "05", 'N', 1, "3000", "30", "3000", nullptr);
        linha("2024", "05", 'N', 5, "500", "1", "500", nullptr);
        linha("2024", "05", 'N', 3, "10", "1", nullptr, "300");
        linha("2024", "05", 'N', 6, "100", "1", nullptr, "100");
        linha("2024", "05", 'N', 7, "50", "1", "50", nullptr);
        linha("2024", "05", 'C', 1, "999", "30", "999", nullptr);
        linha("2024", "04", 'N', 1, "2800", "30", "2800", nullptr);
        linha("2024", "04", 'N', 5, "400", "1", "400", nullptr);
        linha("2024", "04", 'N', 3, "10", "1", nullptr, "200");
        linha("2024", "04", 'N', 4, "0", "1", nullptr, "150");
        linha("2024", "04", 'C', 5, "100", "1", "100", nullptr);
        linha("2023", "12", 'N', 1, "2500", "30", "2500", nullptr);
    }
    // The percentage row of event 10 with P = 10.
    PayRow item(const char* qtd = "1", char folha = 'N', const char* mes = "05", const char* ano = "2024")
    {
        PayRow r;
        r.codigo = 999;
        r.anoRef = ano;
        r.mesRef = mes;
        r.tipoFolha = QChar(folha);
        r.matricula = kMat;
        r.cdProvento = 10;
        r.baseCalculo = M("10");
        r.quantidade = M(qtd);
        return r;
    }
    Currency com(const char* tipo, const char* qtd = "1", char folha = 'N', const char* outra = "01")
    {
        t.eventos[10].tipoBase = QString::fromLatin1(tipo);
        t.configuracao.tipoBaseOutra = QString::fromLatin1(outra);
        return CalculaProvDspSimples(ctx("2024", "05", folha), item(qtd, folha), 'P', false).valor;
    }
};

} // namespace

TEST(ItensSimples, TwelveBasesOnOnePayroll)
{
    Bases b;
    struct Caso { const char* tipo; char folha; const char* outra; const char* esperado; const char* conta; };
    const Caso casos[] = {
        {"01", 'N', "01", "300", "SB of N: 3000 x 10%"},
        {"01", 'C', "01", "99.9", "SB of C: 999 x 10%"},
        {"02", 'N', "01", "270", "pairs SB +3000, IN -300 = 2700"},
        {"03", 'N', "01", "350", "INSS credits of N: SB 3000 + GR 500"},
        {"03", 'C', "01", "99.9", "INSS credits of C: SB 999"},
        {"04", 'N', "01", "330", "INSS of April, every type: 2800 + 400 + 100"},
        {"04", 'N', "02", "280", "SB of April: 2800"},
        {"04", 'N', "03", "0", "TIPOBASE_OUTRA neither"},
        {"05", 'C', "01", "350", "INSS of the normal payroll even from C"},
        {"06", 'N', "01", "270", "IR of N: SB 3000 - IN 300"},
        {"07", 'N', "01", "260", "IR of April: SB 2800 - IN 200"},
        {"08", 'N', "01", "15", "IRRF withheld in April: 150"},
        {"09", 'C', "01", "300", "SB of the normal payroll: 3000"},
        {"10", 'N', "01", "320", "net: 3000 + 500 - 300 (no consignment, no SF)"},
        {"11", 'N', "01", "150", "VLR_BASEFIXA 1500 x 10%"},
        {"12", 'N', "01", "350", "gross: 3000 + 500"},
        {"13", 'N', "01", "0", "unknown base"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(b.com(c.tipo, "1", c.folha, c.outra), M(c.esperado)) << c.tipo << " " << c.folha << ": " << c.conta;
}

TEST(ItensSimples, QuantityRoundedHalfEvenAndBaseWithoutQuantity)
{
    Bases b;
    EXPECT_EQ(b.com("01", "2.5"), M("600"));   // Q 2: 3000 x 10% x 2
    EXPECT_EQ(b.com("01", "3.5"), M("1200"));  // Q 4
    EXPECT_EQ(b.com("11", "2"), M("150"));     // the fixed base ignores the quantity
    b.t.eventos[10].tipoBase = "01";
    EXPECT_EQ(CalculaProvDspSimples(b.ctx(), b.item(), 'P', true).valor, M("3000"));
    EXPECT_EQ(CalculaProvDspSimples(b.ctx(), b.item(), 'X', false).valor, M("0"));
    b.t.eventos[10].baseSalmin = 'X';
    EXPECT_EQ(b.com("01"), M("0"));
}

TEST(ItensSimples, PreviousMonthOfJanuaryIsDecemberOfTheYearBefore)
{
    Bases b;
    b.t.eventos[10].tipoBase = "04";
    b.t.configuracao.tipoBaseOutra = "02";
    EXPECT_EQ(CalculaProvDspSimples(b.ctx("2024", "01"), b.item("1", 'N', "01"), 'P', false).valor, M("250"));
}

TEST(ItensSimples, RegisteredBaseNeverNegative)
{
    Bases b;
    b.t.basePares = {{10, 3}};
    EXPECT_EQ(b.com("02"), M("0"));
}

TEST(ItensSimples, MinimumWageByGrantOrFlag)
{
    Bases b;
    b.t.salarioMinimo = M("1412.00");  // 2024
    b.t.tipoBaseConcessao[{kMat, 10}] = "11";
    EXPECT_EQ(b.com("02"), M("141.2"));  // 1412 x 10% x 30/30 (the SB row's 30 days)
    b.f.porMatricula[kMat][0].quantidade = M("15");
    EXPECT_EQ(b.com("02"), M("70.6"));   // 15 of 30 days
    b.t.tipoBaseConcessao[{kMat, 10}] = "";
    EXPECT_EQ(b.com("11"), M("150"));    // a grant without base type: the event's, VLR_BASEFIXA
    b.t.tipoBaseConcessao.clear();
    EXPECT_EQ(b.com("11"), M("150"));    // without grant: VLR_BASEFIXA
    b.t.eventos[10].baseSalmin = 'S';
    EXPECT_EQ(b.com("01"), M("70.6"));
    b.t.salarioMinimo.reset();
    auto r = CalculaProvDspSimples(b.ctx(), b.item(), 'P', false);
    EXPECT_EQ(r.valor, M("0"));
    EXPECT_EQ(r.mensagens, QStringList{QStringLiteral("Não há registros na no cadastro de salários mínimos")});
}

TEST(ItensSimples, AmountsFixedValueAndFactor)
{
    Fixture f;
    auto& e = f.evento(20, "GR", '+', 'M');
    PayRow r;
    r.cdProvento = 20;
    r.matricula = kMat;
    r.baseCalculo = M("250");
    r.quantidade = M("3");
    auto valor = [&] { return CalculaProvDspSimples(f.ctx(), r, 'M', false); };
    EXPECT_EQ(valor().valor, M("250"));        // neither flag: the base whatever the quantity
    r.fixo = 'S';
    EXPECT_EQ(valor().valor, M("750"));        // 250 x 3
    e.usarFatorPerc = true;
    e.fatorPerc = M("2");
    EXPECT_EQ(valor().valor, M("375"));        // 750 / 2
    e.fatorPerc = M("0");
    EXPECT_EQ(valor().valor, M("750"));        // factor 0: as none
    e.fatorPerc.reset();
    r.fixo = 'N';
    e.valorFixo = true;
    e.valor = M("80");
    EXPECT_EQ(valor().valor, M("240"));        // the event's value 80 x 3
    EXPECT_EQ(*valor().base, M("80"));
    r.acao = 'D';
    EXPECT_EQ(valor().valor, M("750"));        // typed row keeps 250, x 3 (VALOR_FIXO)
}

TEST(ItensSimples, FixedValueOfBaseThreeOffTheGeneralRegimeWhateverTheAction)
{
    Bases b;
    b.t.eventos[10].valorFixo = true;
    b.t.eventos[10].valor = M("20");
    b.t.eventos[10].tipoBase = "03";
    PayRow r = b.item();
    r.acao = 'D';
    EXPECT_EQ(CalculaProvDspSimples(b.ctx(), r, 'P', false).valor, M("350"));   // typed: P stays 10
    b.t.vinculos[kMat].regPrev = '2';
    b.t.eventos[5].acPmss = true;
    EXPECT_EQ(CalculaProvDspSimples(b.ctx(), r, 'P', false).valor, M("100"));   // own scheme: GR 500 x 20%
}

TEST(ItensSimples, AlimonyPensionerRowInsertedUpdatedOrLeft)
{
    Fixture f;
    f.evento(20, "PA", '-', 'M');
    f.evento(21, "PE", '+', 'M');
    VinculoItem p;
    p.matricula = "0000009";
    p.cdFunciona = 9;
    p.cargo = 77;
    p.orgao = 3;
    p.setor = 4;
    f.t.vinculos.insert(p.matricula, p);
    f.t.pensionistas[1] = {{5, 20, 21, "0000009"}};
    PayRow r;
    r.cdProvento = 20;
    r.matricula = kMat;
    r.fixo = 'S';
    r.baseCalculo = M("133.335");
    r.quantidade = M("3");
    auto res = CalculaProvDspSimples(f.ctx(), r, 'M', false);
    EXPECT_EQ(res.valor, M("400.005"));
    ASSERT_EQ(res.incluir.size(), 1u);
    EXPECT_TRUE(res.atualizar.empty());
    const PayRow& n = res.incluir[0];
    EXPECT_EQ(*n.vlTotalPro, M("400.01"));    // two places, half away
    EXPECT_EQ(n.baseCalculo, M("400.01"));
    EXPECT_EQ(n.matricula, "0000009");
    EXPECT_EQ(n.cdFunciona, 9);
    EXPECT_EQ(n.cdCargo, 77);
    EXPECT_EQ(n.cdOrgao, 3);
    EXPECT_EQ(n.cprov, "PE");
    EXPECT_EQ(n.tipoFolha, QChar('N'));
    EXPECT_EQ(n.usuario, "ADMIN");

    f.linha("2024", "05", 'N', 21, "1", "1", "1", nullptr, "0000009");
    res = CalculaProvDspSimples(f.ctx(), r, 'M', false);
    ASSERT_EQ(res.atualizar.size(), 1u);
    EXPECT_TRUE(res.incluir.empty());
    EXPECT_EQ(*res.atualizar[0].vlTotalPro, M("400.01"));

    res = CalculaProvDspSimples(f.ctx("2024", "05", 'C'), r, 'M', false);
    EXPECT_TRUE(res.atualizar.empty());
    EXPECT_TRUE(res.incluir.empty());
}

TEST(SalarioBase, LevelPostAndWorkload)
{
    Fixture f;
    f.evento(1, "SB", '+', 'M');
    f.evento(2, "CS", '+', 'M');
    f.evento(8, "CS", '+', 'M');
    NivelItem n;
    n.salario = M("2000");
    n.cargaHoraria = 200;
    n.percentualCs = {{2, M("20")}};
    f.t.niveis.insert(4, n);
    PayRow sb;
    sb.cdProvento = 1;
    sb.cdCargo = 70;
    sb.baseCalculo = M("7");
    PayRow cs = sb;
    cs.cdProvento = 2;
    auto& v = f.t.vinculos[kMat];

    EXPECT_EQ(BaseCalculoSalBase(f.ctx(), sb), M("1800"));       // no level: the post
    v.cdNivsal = 4;
    EXPECT_EQ(BaseCalculoSalBase(f.ctx(), sb), M("1600"));       // 2000 x 80%
    EXPECT_EQ(BaseCalculoCompSal(f.ctx(), cs, 70), M("400"));    // 2000 x 20%
    v.salPropCh = true;
    EXPECT_EQ(BaseCalculoSalBase(f.ctx(), sb), M("1200"));       // 150 h x 2000 x 80% / 200 h
    f.t.niveis[4].cargaHoraria = 0;
    EXPECT_EQ(BaseCalculoSalBase(f.ctx(), sb), M("1600"));       // no workload: not proportional
    f.t.niveis[4] = NivelItem{M("1000.01"), 150, {}};
    v.horasTrab = 100;
    EXPECT_EQ(BaseCalculoSalBase(f.ctx(), sb), M("666.6733"));   // 100 x 1000.01 / 150, rounded once
    f.t.niveis[4] = NivelItem{M("2000"), 200, {{2, M("60")}, {8, M("50")}}};
    v.salPropCh = false;
    EXPECT_EQ(BaseCalculoSalBase(f.ctx(), sb), M("0"));          // CS over 100%
    f.t.configuracao.salBase = "03";
    v.cdNivsal.reset();
    EXPECT_EQ(BaseCalculoSalBase(f.ctx(), sb), M("7"));          // '03' without level: unchanged
    f.t.configuracao.salBase = "02";
    v.cdNivsal = 4;
    EXPECT_EQ(BaseCalculoSalBase(f.ctx(), sb), M("7"));          // other SALBASE: unchanged
    f.t.configuracao.salBase = "01";
    sb.acao = 'D';
    EXPECT_EQ(BaseCalculoSalBase(f.ctx(), sb), M("7"));          // typed row
}

TEST(SalarioBase, PercentOfRegisteredBaseTakesTheFullSalary)
{
    Bases b;
    b.f.porMatricula[kMat][0].vlTotalPro = M("1500");  // half a month paid
    b.t.basePares = {{10, 1}, {10, 5}, {10, 3}};
    // 50% of (SB base 3000 + GR 500 - IN 300) x 2
    EXPECT_EQ(perc_fixos(b.ctx(), 'P', 10, M("50"), M("2")), M("3200"));
    EXPECT_EQ(perc_fixos(b.ctx(), 'M', 10, M("50"), M("2")), M("0"));
}

TEST(Faltas, DayHourAndModes)
{
    Fixture f;
    auto& sb = f.evento(1, "SB", '+', 'M');
    sb.faltas = true;
    f.evento(9, "FA", '-', 'M');
    f.linha("2024", "05", 'N', 1, "3000", "15", "1500", nullptr);  // half a month: the full base counts
    PayRow fa;
    fa.cdProvento = 9;
    fa.matricula = kMat;
    fa.quantidade = M("2");
    auto r = CalculaFaltas(f.ctx(), fa);
    EXPECT_EQ(*r.base, M("100"));       // 3000 / 30
    EXPECT_EQ(r.valor, M("200"));
    struct Caso { const char* modo; std::optional<QChar> tipo; const char* esperado; };
    const Caso casos[] = {{"01", std::nullopt, "100"}, {"02", std::nullopt, "20"}, {"03", QChar('H'), "20"},
                          {"03", QChar('D'), "100"}, {"04", std::nullopt, "0"}};
    for (const Caso& c : casos)
        EXPECT_EQ(BasecalculoFaltas(f.ctx(), c.modo, c.tipo), M(c.esperado)) << c.modo;
    f.t.vinculos[kMat].horasTrab = 0;
    EXPECT_EQ(BasecalculoFaltas(f.ctx(), "02", std::nullopt), M("0"));
    fa.acao = 'D';
    fa.baseCalculo = M("55");
    EXPECT_EQ(CalculaFaltas(f.ctx(), fa).valor, M("55"));   // typed: the base is the deduction
}

TEST(Faltas, ServiceRowsAndPercentItems)
{
    Fixture f;
    f.evento(1, "SB", '+', 'M').faltas = true;
    f.evento(11, "AE", '+', 'P').faltas = true;
    f.evento(12, "TR", '+', 'P').faltas = true;
    f.linha("2024", "05", 'N', 1, "3000", "30", "3000", nullptr);
    f.linha("2024", "05", 'N', 11, "5", "1", "150", nullptr);
    f.linha("2024", "05", 'N', 12, "10", "2", "600", nullptr);
    // 5% x 1 + 10% x 2 = 25% of 3000 = 750: (3000 + 750) / 30
    EXPECT_EQ(BasecalculoFaltas(f.ctx(), "01", std::nullopt), M("125"));

    Fixture g;
    g.evento(1, "SB", '+', 'M').faltas = true;
    auto& deb = g.evento(30, "XX", '-', 'P');
    deb.faltas = true;
    deb.tipoBase = "02";
    deb.baseSalmin = 'N';
    auto& um = g.evento(31, "XY", '-', 'P');
    um.faltas = true;
    um.tipoBase = "01";
    auto& tres = g.evento(32, "XZ", '+', 'P');
    tres.faltas = true;
    tres.tipoBase = "03";
    g.t.basePares = {{30, 1}};
    g.linha("2024", "05", 'N', 1, "3000", "30", "3000", nullptr);
    g.linha("2024", "05", 'N', 30, "10", "1", nullptr, "300");   // debit of base '02': + 10% of 3000
    g.linha("2024", "05", 'N', 31, "2", "1", nullptr, "60");     // debit of base '01': - 2% of 3000
    g.linha("2024", "05", 'N', 32, "0", "1", "90", nullptr);     // base '03': + its amount
    // (3000 + 300 - 60 + 90) / 30 = 111
    EXPECT_EQ(BasecalculoFaltas(g.ctx(), "01", std::nullopt), M("111"));
}

TEST(Adiantamento, LastMonthsNormalPayroll)
{
    Bases b;
    b.t.eventos[10].tipoBase = "01";
    PayRow r = b.item("1", 'A');
    r.baseCalculo = M("40");
    EXPECT_EQ(CalculaAdiantamentoSalario(b.ctx("2024", "05", 'A'), r).valor, M("1120"));  // 40% of April's SB 2800
    r.mesRef = "01";
    EXPECT_EQ(CalculaAdiantamentoSalario(b.ctx("2024", "01", 'A'), r).valor, M("1000"));  // 40% of Dec 2023's 2500
}

TEST(Adiantamento, SixthPartAdvancePaidAndIncomeTaxRebates)
{
    Fixture f;
    f.evento(1, "SB", '+', 'M');
    f.evento(2, "AS", '+', 'P');
    f.evento(3, "IR", '-', 'M');
    f.linha("2024", "01", 'N', 1, "1000", "30", "1000", nullptr);
    f.linha("2024", "01", 'N', 1, "900", "30", "900", nullptr);      // a second SB row: the first counts
    EXPECT_EQ(CalculaSextaParte(f.ctx("2024", "01")), M("166.6667"));
    EXPECT_EQ(CalculaDescAdiantamentoSalario(f.ctx("2024", "01")), M("0"));
    f.linha("2024", "01", 'A', 2, "40", "1", "400", nullptr);
    EXPECT_EQ(CalculaDescAdiantamentoSalario(f.ctx("2024", "01")), M("400"));
    f.linha("2023", "12", 'N', 3, "0", "1", nullptr, "120");
    f.linha("2023", "12", 'C', 3, "0", "1", nullptr, "30");
    f.linha("2024", "01", 'N', 3, "0", "1", nullptr, "80");
    f.linha("2024", "01", 'C', 3, "0", "1", nullptr, "15");
    EXPECT_EQ(AbatIRRF_FolMesAnt(f.ctx("2024", "01")), M("150"));  // December's N and C
    EXPECT_EQ(AbatIRRF_FolNormal(f.ctx("2024", "01")), M("80"));   // this month's N only
}
