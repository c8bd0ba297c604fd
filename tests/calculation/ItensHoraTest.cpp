// Hour-based items: each member's remuneration base and rate on one payroll.

#include "ItensFixture.h"

using namespace itens_teste;

namespace {

// 2024/05 N of a bond of 200 h a month, 8 h a day:
//  SB base 3000 paid 1500 (every flag); GR +400 (overtime, night);
//  GS +600 (workload supplement only); AE +150 and TR +90 (percentages, base type none);
//  X 10 % of the base salary (+300), Y -50 (base '03'), Z +70 (base '04').
struct Horas : Fixture
{
    Horas()
    {
        auto& v = t.vinculos[kMat];
        v.horasTrab = 200;
        v.horasDia = 8;
        auto flags = [](EventoItem& e, bool he, bool an, bool sc) {
            e.hExtra = he;
            e.acAdNoturno = an;
            e.acSupCHoraria = sc;
            return &e;
        };
        flags(evento(1, "SB", '+', 'M'), true, true, true);
        flags(evento(2, "GR", '+', 'M'), true, true, false);
        flags(evento(3, "GS", '+', 'M'), false, false, true);
        flags(evento(4, "AE", '+', 'P'), true, true, false)->tipoBase = "99";
        flags(evento(5, "TR", '+', 'P'), true, true, false)->tipoBase = "99";
        flags(evento(6, "GX", '+', 'P'), true, true, false)->tipoBase = "01";
        flags(evento(7, "GY", '-', 'P'), true, true, false)->tipoBase = "03";
        flags(evento(8, "GZ", '+', 'P'), true, true, false)->tipoBase = "04";
        evento(20, "HE", '+', 'M');  // the row being computed
        linha("2024", "05", 'N', 1, "3000", "15", "1500", nullptr);
        linha("2024", "05", 'N', 2, "400", "1", "400", nullptr);
        linha("2024", "05", 'N', 3, "600", "1", "600", nullptr);
        linha("2024", "05", 'N', 4, "5", "1", "150", nullptr);
        linha("2024", "05", 'N', 5, "3", "1", "90", nullptr);
        linha("2024", "05", 'N', 6, "10", "1", "300", nullptr);
        linha("2024", "05", 'N', 7, "0", "1", nullptr, "50");
        linha("2024", "05", 'N', 8, "0", "1", "70", nullptr);
    }
    PayRow item(const char* qtd = "1")
    {
        PayRow r;
        r.matricula = kMat;
        r.cdProvento = 20;
        r.quantidade = M(qtd);
        return r;
    }
    Currency taxa(ItemHora i, std::int64_t ch = 0) { return BaseCalculoHora(ctx(), item(), i, ch).base.value_or(M("-1")); }
};

} // namespace

TEST(ItensHora, RateOfEachMember)
{
    Horas h;
    h.t.configuracao.tipoBaseOutra = "01";
    h.t.configuracao.adicionalNoturno = "01";
    struct Caso { ItemHora item; const char* r; const char* taxa; const char* conta; };
    const Caso casos[] = {
        {ItemHora::HE, "3960", "29.7", "3000 + 400 + (150 + 90) + (300 - 50 + 70); / 200 x 1.5"},
        {ItemHora::HC, "3960", "39.6", "/ 200 x 2"},
        {ItemHora::HS, "3870", "33.8625", "A only AE: 3000 + 400 + 150 + 320; / 200 x 1.75"},
        {ItemHora::HD, "3870", "24.1875", "/ 30 / 8 x 1.5"},
        {ItemHora::HA, "3870", "6.45", "/ 200 / 3"},
        {ItemHora::SC, "3600", "18", "supplement events only: 3000 + 600; / 200"},
        {ItemHora::AN, "3870", "4.8375", "AE's amount among M: 3000 + 400 + 150 + 320; / 200 x 0.25"},
        {ItemHora::AD, "3720", "3.72", "3000 + 400 + 320; / 200 x 0.20"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(RemuneracaoHora(h.ctx(), h.item(), c.item), M(c.r)) << c.conta;
        EXPECT_EQ(h.taxa(c.item), M(c.taxa)) << c.conta;
    }
    EXPECT_EQ(h.taxa(ItemHora::HE, 150), M("39.6"));  // the row's own workload: 3960 / 150 x 1.5
    h.t.configuracao.tipoBaseOutra = "02";            // base '04' left out
    EXPECT_EQ(h.taxa(ItemHora::HE), M("29.175"));     // 3890 / 200 x 1.5
    h.t.vinculos[kMat].horasTrab = 0;
    for (ItemHora i : {ItemHora::HE, ItemHora::HS, ItemHora::HC, ItemHora::HA, ItemHora::SC, ItemHora::AD, ItemHora::AN})
        EXPECT_EQ(h.taxa(i), M("0"));
    EXPECT_EQ(CalculaHora(h.ctx(), h.item("10"), ItemHora::HE).valor, M("0"));
}

TEST(ItensHora, NightWorkModes)
{
    Horas h;
    h.t.configuracao.tipoBaseOutra = "01";
    struct Caso { const char* modo; const char* taxa; const char* valor; };  // R 3870, 3 units
    const Caso casos[] = {
        {"01", "4.8375", "14.5125"},  // / 200 x 0.25, 3 h
        {"02", "3.87", "11.61"},      // x 0.20
        {"03", "4.8375", "116.1"},    // 3 days of 8 h
        {"04", "3.87", "92.88"},
        {"05", "4.0312", "12.0936"},  // / 30 / 8 x 0.25 = 4.03125, halves to even
        {"06", "3.225", "9.675"},     // x 0.20, as its caption says
        {"07", "9.675", "29.025"},    // x 0.50
    };
    for (const Caso& c : casos) {
        h.t.configuracao.adicionalNoturno = c.modo;
        const ResultadoItem r = CalculaHora(h.ctx(), h.item("3"), ItemHora::AN);
        EXPECT_EQ(*r.base, M(c.taxa)) << c.modo;
        EXPECT_EQ(r.valor, M(c.valor)) << c.modo;
    }
    h.t.configuracao.adicionalNoturno = "08";
    const ResultadoItem r = CalculaHora(h.ctx(), h.item("3"), ItemHora::AN);
    EXPECT_FALSE(r.base);
    EXPECT_EQ(r.valor, M("0"));
    PayRow digitada = h.item("3");
    digitada.acao = 'D';
    digitada.baseCalculo = M("42");
    EXPECT_EQ(CalculaHora(h.ctx(), digitada, ItemHora::AN).valor, M("42"));
}

TEST(ItensHora, QuantityCapAndTypedRows)
{
    Horas h;
    h.t.configuracao.tipoBaseOutra = "01";
    EXPECT_EQ(CalculaHora(h.ctx(), h.item("10.5"), ItemHora::HE).valor, M("297"));    // 10 h x 29.7
    EXPECT_EQ(CalculaHora(h.ctx(), h.item("11.5"), ItemHora::HE).valor, M("356.4"));  // 12 h
    ResultadoItem r = CalculaHora(h.ctx(), h.item("50"), ItemHora::HS);
    EXPECT_FALSE(r.quantidade);                                                         // no cap
    h.t.configuracao.maxHorasExtras = 40;
    r = CalculaHora(h.ctx(), h.item("50"), ItemHora::HS);
    EXPECT_EQ(r.quantidade, M("40"));
    EXPECT_EQ(r.valor, M("1354.5"));                                                    // 40 x 33.8625
    PayRow he = h.item("50");
    he.acao = 'D';
    he.baseCalculo = M("55");
    r = CalculaHora(h.ctx(), he, ItemHora::HE);
    EXPECT_EQ(r.valor, M("55"));        // typed: its base is the amount
    EXPECT_EQ(r.quantidade, M("40"));   // the cap still applies
    PayRow sc = h.item("5");
    sc.acao = 'D';
    sc.baseCalculo = M("55");
    EXPECT_EQ(CalculaHora(h.ctx(), sc, ItemHora::SC).valor, M("18"));   // typed SC: the recomputed rate
}

TEST(ItensHora, OvertimeOnTheMinimumWage)
{
    Horas h;
    auto& mw = h.evento(9, "GM", '+', 'P');
    mw.hExtra = mw.fixo = true;
    mw.tipoBase = "01";
    mw.baseSalmin = 'S';
    h.linha("2024", "05", 'N', 9, "10", "2", "0", nullptr);
    h.t.configuracao.tipoBaseOutra = "01";
    EXPECT_EQ(RemuneracaoHora(h.ctx(), h.item(), ItemHora::HE), M("3960"));   // no minimum wage: nothing added
    h.t.maiorSalarioMinimo = M("1412");
    EXPECT_EQ(RemuneracaoHora(h.ctx(), h.item(), ItemHora::HE), M("4242.4"));  // + 2 x 10% x 1412
    EXPECT_EQ(RemuneracaoHora(h.ctx(), h.item(), ItemHora::HC), M("4560"));    // other members: 2 x 10% x 3000
}

TEST(ItensHora, SpecialAndClassHours)
{
    Horas h;
    auto& hp = h.evento(30, "HP", '+', 'P');
    hp.tipoBase = "01";
    hp.baseSalmin = 'N';
    hp.valor = M("50");
    PayRow r = h.item("10");
    r.cdProvento = 30;
    ResultadoItem res = CalculaHEspeciais(h.ctx(), r, 0);
    EXPECT_EQ(*res.base, M("11.25"));     // SB paid 1500 / 200 h, plus 50 %
    EXPECT_EQ(res.valor, M("112.5"));
    EXPECT_EQ(*CalculaHEspeciais(h.ctx(), r, 100).base, M("22.5"));  // own workload 100 h

    EXPECT_FALSE(CalculaHoraAulas(h.ctx(), h.item("10.5")).base);    // no level
    h.t.vinculos[kMat].cdNivsal = 4;
    h.t.niveis.insert(4, NivelItem{M("2000"), 0, {}});
    h.t.vinculos[kMat].horasTrab = 150;
    res = CalculaHoraAulas(h.ctx(), h.item("10.5"));
    EXPECT_EQ(*res.base, M("13.3333"));
    EXPECT_EQ(res.valor, M("140"));      // 10.5 h with its decimals x 2000 / 150
}
