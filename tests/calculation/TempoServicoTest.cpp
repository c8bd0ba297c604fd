// Time-of-service additions: whole years by the calendar, periods, caps, bases.

#include "ItensFixture.h"

using namespace itens_teste;

namespace {

struct Servico : Fixture
{
    Servico()
    {
        for (auto [cod, cprov] : {std::pair{11, "AE"}, {12, "DE"}, {13, "TR"}, {14, "QE"}})
            evento(cod, cprov, '+', 'P');
    }
    // Periods of each kind (AE, DE, TR, QE) in the competence.
    std::array<std::int64_t, 4> periodos(const char* ano, const char* mes)
    {
        std::array<std::int64_t, 4> p{};
        const TempoServico tipos[] = {TempoServico::Anuenio, TempoServico::Duenio, TempoServico::Trienio,
                                      TempoServico::Quinquenio};
        for (int i = 0; i < 4; ++i) {
            PayRow r;
            r.cdProvento = 11 + i;
            p[i] = wholeQuantity(*BaseTempoServico(ctx(ano, mes), r, tipos[i]).quantidade);
        }
        return p;
    }
};

using P = std::array<std::int64_t, 4>;

} // namespace

TEST(TempoServico, WholeYearsByTheCalendar)
{
    struct Caso { QDate admissao; QDate fim; const char* ano; const char* mes; P esperado; const char* nota; };
    const Caso casos[] = {
        {{2010, 3, 15}, {}, "2015", "03", {5, 2, 1, 1}, "1842 days"},
        // AE to 01/04/2015 (last day of the month); the others to 31/03/2015, five whole years
        // (the division by 365.25 gave 4 for 1826 days)
        {{2010, 3, 31}, {}, "2015", "03", {5, 2, 1, 1}, "anniversary on the last day"},
        {{2010, 3, 31}, {}, "2015", "02", {4, 2, 1, 0}, "a month before"},
        // 29 February: AE's end is a day after 28/02/2021, the anniversary's 1 March
        {{2016, 2, 29}, {}, "2021", "02", {5, 2, 1, 0}, "leap-day start, February"},
        {{2016, 2, 29}, {}, "2021", "03", {5, 2, 1, 1}, "leap-day start, March"},
        // end of the service the day before the fifth anniversary: AE's day after reaches it
        {{2010, 3, 15}, {2015, 3, 14}, "2016", "03", {5, 2, 1, 0}, "ANUENIOFIM 14/03/2015"},
        {{2010, 3, 15}, {2014, 6, 30}, "2015", "03", {4, 2, 1, 0}, "ANUENIOFIM 30/06/2014"},
        {{2016, 5, 1}, {2015, 1, 1}, "2016", "06", {0, 0, 0, 0}, "start after the end"},
    };
    for (const Caso& c : casos) {
        Servico s;
        s.t.vinculos[kMat].datAdmiss = c.admissao;
        s.t.vinculos[kMat].anuenioFim = c.fim;
        EXPECT_EQ(s.periodos(c.ano, c.mes), c.esperado) << c.nota;
    }
    Servico s;  // ANUENIO comes before the admission
    s.t.vinculos[kMat].datAdmiss = QDate(2000, 1, 1);
    s.t.vinculos[kMat].anuenio = QDate(2010, 3, 15);
    EXPECT_EQ(s.periodos("2015", "03"), (P{5, 2, 1, 1}));
}

TEST(TempoServico, Caps)
{
    Servico s;
    s.t.vinculos[kMat].datAdmiss = QDate(2000, 1, 10);  // 23 years in 2023
    EXPECT_EQ(s.periodos("2023", "06"), (P{23, 11, 7, 4}));
    s.t.configuracao.limitaAnuenio = true;
    s.t.configuracao.qtdeAts = 10;
    EXPECT_EQ(s.periodos("2023", "06"), (P{10, 5, 3, 2}));
    s.t.configuracao.qtdeAts = 0;
    EXPECT_EQ(s.periodos("2023", "06"), (P{0, 0, 0, 0}));
}

TEST(TempoServico, AmountOnTheFlaggedEvents)
{
    Servico s;
    s.t.vinculos[kMat].datAdmiss = QDate(2010, 3, 15);
    auto& sb = s.evento(1, "SB", '+', 'M');
    sb.acAnuenio = sb.acQuiquenio = sb.acTrienio = sb.ativo = true;
    auto& gr = s.evento(2, "GR", '+', 'M');
    gr.acAnuenio = gr.acQuiquenio = gr.acTrienio = true;  // not active: only TR counts it
    auto& ae = s.t.eventos[11];
    ae.acAnuenio = ae.ativo = true;
    s.linha("2015", "03", 'N', 1, "3000", "30", "3000", nullptr);
    s.linha("2015", "03", 'N', 2, "100", "1", "100", nullptr);
    s.linha("2015", "03", 'C', 1, "500", "30", "500", nullptr);
    PayRow& propria = s.linha("2015", "03", 'C', 11, "1", "9", "999", nullptr);  // the AE row itself
    PayRow ae_ = propria;
    ae_.baseCalculo = M("1");
    // AE of the complementary payroll: 5 x 500 x 1% (its own row left out)
    EXPECT_EQ(CalculaAnuenio(s.ctx("2015", "03", 'C'), ae_).valor, M("25"));
    // QE of the complementary payroll takes the normal one: 1 x 3000 x 10%
    PayRow qe;
    qe.cdProvento = 14;
    qe.baseCalculo = M("10");
    EXPECT_EQ(CalculaQuinquenio(s.ctx("2015", "03", 'C'), qe).valor, M("300"));
    // TR of N counts inactive events too: 1 x 3100 x 3%
    PayRow tr;
    tr.cdProvento = 13;
    tr.baseCalculo = M("3");
    EXPECT_EQ(CalculaTriquenio(s.ctx("2015", "03"), tr).valor, M("93"));
    // typed row keeps its count; a fixed value replaces the percentage
    tr.acao = 'D';
    tr.quantidade = M("2");
    s.t.eventos[13].valorFixo = true;
    s.t.eventos[13].valor = M("4");
    const ResultadoItem r = CalculaTriquenio(s.ctx("2015", "03"), tr);
    EXPECT_FALSE(r.quantidade);
    EXPECT_EQ(*r.base, M("4"));
    EXPECT_EQ(r.valor, M("248"));  // 2 x 3100 x 4%
    s.t.eventos[13].valor.reset();
    EXPECT_FALSE(CalculaTriquenio(s.ctx("2015", "03"), tr).base);  // no value: the row's percentage stays
}
