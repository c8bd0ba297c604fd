// Vacation pay and its one third, the vacation base, the pecuniary allowance,
// the sick-aid and maternity bases and the days left after a leave, on
// hand-built inputs: no database.

#include "ItensFixture.h"

#include "calculation/Licencas.h"
#include "data/AppErrors.h"

#include <functional>

using namespace itens_teste;

namespace {

// Events: SB and GR count for vacation (AC_FERIAS), the one third
// (ACUM_3FERIAS), INSS and absences; IN is a flagged debit; HE counts for
// nothing here; FA is a flagged absence; FE and UT are the vacation rows
// themselves (flagged too, so that leaving them out shows).
struct Ferias : Fixture
{
    DadosLicencas d;

    Ferias()
    {
        auto& sb = evento(1, "SB", '+', 'M');
        sb.inss = sb.faltas = true;
        evento(2, "GR", '+', 'M').inss = true;
        evento(3, "IN", '-', 'M').inss = true;
        evento(4, "HE", '+', 'M').acPmss = true;
        evento(5, "FA", '-', 'M');
        evento(6, "FE", '+', 'M').inss = true;
        evento(7, "UT", '+', 'M').inss = true;
        evento(8, "DS", '+', 'M').inss = true;
        evento(9, "XD", '+', 'M');
        evento(10, "LM", '+', 'M');
        evento(11, "LP", '+', 'M');
        d.eventosFerias = {1, 2, 3, 6};
        d.eventosTercoFerias = {1, 2, 5, 7};
        d.competencia = "202405";
        d.competenciaAnterior = "202404";
        t.vinculos[kMat].datAdmiss = QDate(2020, 1, 10);
    }
    LicencaContext lc(const ItemContext& c) { return LicencaContext{c, d}; }
    // The row being computed, already among the bond's rows with an old amount.
    PayRow atual(std::int64_t evento, const char* mes = "05", char folha = 'N', char acao = 'C')
    {
        PayRow r = linha("2024", mes, folha, evento, "1200", "1", "1200", nullptr);
        r.acao = QChar(acao);
        return r;
    }
};

Currency valorFerias(const char* modo, const std::function<void(Ferias&)>& montar, char folha = 'N')
{
    Ferias f;
    f.d.configuracao.feriasChar = modo;
    montar(f);
    const PayRow fe = f.atual(6, "05", folha);
    const ItemContext c = f.ctx("2024", "05", folha);
    return ValorFERIAS(f.lc(c), &fe);
}

} // namespace

TEST(Ferias, VacationBase)
{
    // Last month's normal payroll: SB 3000, GR 500, IN -200 (debit, not subtracted),
    // HE 100 (not flagged); its complementary payroll GR 999 (not the normal one).
    auto abril = [](Ferias& f) {
        f.linha("2024", "04", 'N', 1, "3000", "30", "3000", nullptr);
        f.linha("2024", "04", 'N', 2, "500", "1", "500", nullptr);
        f.linha("2024", "04", 'N', 3, "200", "1", nullptr, "200");
        f.linha("2024", "04", 'N', 4, "100", "1", "100", nullptr);
        f.linha("2024", "04", 'C', 2, "999", "1", "999", nullptr);
    };
    struct Caso { const char* nome; const char* modo; std::function<void(Ferias&)> montar; char folha; const char* esperado; };
    const Caso casos[] = {
        {"'01': 3000 + 500, debits and unflagged events left out", "01", abril, 'N', "3500"},
        {"'01' from the vacation payroll: still the normal one", "01", abril, 'F', "3500"},
        {"'01' without a flagged credit last month", "01",
         [](Ferias& f) { f.linha("2024", "04", 'N', 4, "100", "1", "100", nullptr); }, 'N', "0"},
        {"'01', bond absent from the latest competence (any bond's), present before it", "01",
         [](Ferias& f) { f.linha("2024", "03", 'N', 1, "3000", "30", "3000", nullptr); }, 'N', "0"},
        {"'01' with no earlier competence at all", "01",
         [](Ferias& f) { f.d.competenciaAnterior.reset(); }, 'N', "0"},
        {"'02': this month's SB 3100; the FE row itself (1200) left out", "02",
         [](Ferias& f) { f.linha("2024", "05", 'N', 1, "3100", "30", "3100", nullptr); }, 'N', "3100"},
        {"'02' before the normal payroll exists (only the vacation payroll)", "02",
         [](Ferias& f) { f.linha("2024", "05", 'F', 1, "3100", "30", "3100", nullptr); }, 'F', "0"},
        {"any other setting", "03", abril, 'N', "0"},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(valorFerias(k.modo, k.montar, k.folha), M(k.esperado)) << k.nome;
}

TEST(Ferias, MonthsOfServiceForTheOneThird)
{
    const QDate fim(2024, 5, 31);
    struct Caso { QDate admissao; std::int64_t meses; const char* conta; };
    const Caso casos[] = {
        {QDate(2024, 1, 21), 4, "4 months 10 days: 131 / 30.4375 = 4.30"},
        {QDate(2023, 12, 14), 6, "169 / 30.4375 = 5.55, rounded (not truncated)"},
        {QDate(2023, 12, 16), 5, "167 / 30.4375 = 5.49"},
        {QDate(2023, 6, 1), 12, "365 days, no whole year: 11.99 rounds to 12"},
        {QDate(2023, 5, 31), 12, "one whole year"},
        {QDate(2022, 5, 31), 12, "two years"},
        {QDate(2024, 6, 1), 0, "admitted after the month"},
        {QDate(), 0, "no admission date"},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(MesesTercoFerias(k.admissao, fim), k.meses) << k.conta;
}

TEST(Ferias, OneThirdBase)
{
    // This month's normal payroll: SB 3000 (absence base: 100.00 a day), GR 600,
    // HE 150 (not flagged), the UT row itself (1200, left out); P = 3600.
    struct Caso { const char* nome; const char* modo; QDate admissao; const char* qtdFaltas; bool faltaMarcada; const char* esperado; };
    const Caso casos[] = {
        {"'01' without absences: P", "01", QDate(2020, 1, 10), nullptr, true, "3600"},
        {"'01', 3 days of 100.00: 3600 - 300", "01", QDate(2020, 1, 10), "3", true, "3300"},
        {"'01', absence event without ACUM_3FERIAS", "01", QDate(2020, 1, 10), "3", false, "3600"},
        {"'02', 2 years: m = 12", "02", QDate(2022, 5, 31), "3", true, "3300"},
        {"'02', 4 months 10 days: 3300 x 4 / 12", "02", QDate(2024, 1, 21), "3", true, "1100"},
        {"'02', 169 days: 3300 x 6 / 12", "02", QDate(2023, 12, 14), "3", true, "1650"},
        {"'02', 167 days, 5 months: 3600 x 5 / 12", "02", QDate(2023, 12, 16), nullptr, true, "1500"},
        {"any other setting", "03", QDate(2020, 1, 10), "3", true, "0"},
    };
    for (const Caso& k : casos) {
        Ferias f;
        f.t.configuracao.falta = "01";
        f.d.configuracao.tercoFerias = k.modo;
        f.t.vinculos[kMat].datAdmiss = k.admissao;
        if (!k.faltaMarcada)
            f.d.eventosTercoFerias.erase(5);
        f.linha("2024", "05", 'N', 1, "3000", "30", "3000", nullptr);
        f.linha("2024", "05", 'N', 2, "600", "1", "600", nullptr);
        f.linha("2024", "05", 'N', 4, "150", "1", "150", nullptr);
        f.linha("2024", "05", 'C', 2, "700", "1", "700", nullptr);  // another payroll type
        if (k.qtdFaltas)
            f.linha("2024", "05", 'N', 5, "0", k.qtdFaltas, nullptr, "0");
        const PayRow ut = f.atual(7);
        const ItemContext c = f.ctx();
        EXPECT_EQ(ValorS3FERIAS(f.lc(c), &ut), M(k.esperado)) << k.nome;
    }
}

TEST(Ferias, OneThirdRoundsOnceAndValuesHourAbsencesByTheHour)
{
    Ferias f;
    f.d.configuracao.tercoFerias = "02";
    f.t.vinculos[kMat].datAdmiss = QDate(2023, 12, 16);  // m = 5
    f.t.configuracao.falta = "03";                        // by the absence row's TIPOFALTA
    f.linha("2024", "05", 'N', 1, "3000", "30", "3000", nullptr);
    f.linha("2024", "05", 'N', 2, "1", "1", "1", nullptr);
    // 8 hours at 3000 / 150 = 20.00 an hour: 160.00 (valued as days they would be 800.00)
    f.linha("2024", "05", 'N', 5, "0", "8", nullptr, "0").tipoFalta = QChar('H');
    f.linha("2024", "05", 'N', 5, "0", "2", nullptr, "0");  // a second absence row is not counted
    const ItemContext c = f.ctx();
    // (3001 - 160) x 5 / 12 = 1183.75
    EXPECT_EQ(ValorS3FERIAS(f.lc(c)), M("1183.75"));
    f.linha("2024", "05", 'N', 2, "0.01", "1", "0.01", nullptr);
    // (3001.01 - 160) x 5 / 12 = 1183.754166.. -> 1183.7542
    EXPECT_EQ(ValorS3FERIAS(f.lc(c)), M("1183.7542"));
}

TEST(Ferias, OneThirdNeedsACalendarMonth)
{
    Ferias f;
    f.d.competencia = "202413";
    const ItemContext c = f.ctx("2024", "13");
    EXPECT_THROW(ValorS3FERIAS(f.lc(c)), data::ConversionError);
}

TEST(Ferias, OneThirdRow)
{
    Ferias f;
    f.d.configuracao.tercoFerias = "01";
    f.linha("2024", "05", 'N', 1, "3000", "30", "3000", nullptr);
    const PayRow calculada = f.atual(7);
    const PayRow digitada = f.atual(7, "05", 'N', 'D');
    const ItemContext c = f.ctx();
    const ResultadoItem a = BAseCalculoS3FERIAS(f.lc(c), calculada);
    EXPECT_EQ(a.quantidade, M("1"));
    EXPECT_EQ(a.base, M("4200"));  // 3000 + the other UT row's 1200 (only the row itself is left out)
    const ResultadoItem b = BAseCalculoS3FERIAS(f.lc(c), digitada);
    EXPECT_EQ(b.quantidade, M("1"));  // a typed row keeps its base, but its quantity is 1
    EXPECT_FALSE(b.base.has_value());
}

TEST(Ferias, VacationBaseOfTheRow)
{
    struct Caso { const char* nome; const char* modo; char folha; std::optional<Currency> esperado; };
    const Caso casos[] = {
        {"\"01\" is 1: last month's normal credits 3000 + 500", "01", 'F', M("3500")},
        {"\"1\" is 1 too", "1", 'F', M("3500")},
        {"2: this month's vacation payroll: 2000; the row itself left out", "02", 'F', M("2000")},
        {"2 in the normal payroll: 1000", "02", 'N', M("1000")},
        {"anything else leaves the row's base", "XX", 'F', std::nullopt},
    };
    for (const Caso& k : casos) {
        Ferias f;
        f.d.configuracao.feriasChar = k.modo;
        f.linha("2024", "04", 'N', 1, "3000", "30", "3000", nullptr);
        f.linha("2024", "04", 'N', 2, "500", "1", "500", nullptr);
        f.linha("2024", "04", 'N', 3, "40", "1", "40", "40").tipoProv = QChar(kDesconto);  // a debit: left out
        f.linha("2024", "04", 'F', 1, "800", "1", "800", nullptr);
        f.linha("2024", "05", 'F', 1, "2000", "30", "2000", nullptr);
        f.linha("2024", "05", 'N', 1, "1000", "30", "1000", nullptr);
        const PayRow fe = f.atual(6, "05", k.folha);
        const ItemContext c = f.ctx("2024", "05", k.folha);
        EXPECT_EQ(Basecalculoferias(f.lc(c), fe).base, k.esperado) << k.nome;
    }
}

TEST(Ferias, PecuniaryAllowance)
{
    struct Caso { const char* nome; std::function<void(Ferias&)> montar; const char* esperado; };
    const Caso casos[] = {
        {"3000: 1000.00 + 333.3333",
         [](Ferias& f) { f.linha("2024", "04", 'N', 1, "3000", "30", "3000", nullptr); }, "1333.3333"},
        {"1000: 333.3333 + 111.1111",
         [](Ferias& f) { f.linha("2024", "04", 'N', 1, "1000", "30", "1000", nullptr); }, "444.4444"},
        {"absent last month: its own latest month (March), not older ones",
         [](Ferias& f) {
             f.linha("2024", "03", 'N', 1, "3000", "30", "3000", nullptr);
             f.linha("2024", "02", 'N', 1, "9000", "30", "9000", nullptr);
         },
         "1333.3333"},
        {"the row's payroll type only; debit rows' credits are not left out",
         [](Ferias& f) {
             f.linha("2024", "04", 'N', 1, "2970", "30", "2970", nullptr);
             f.linha("2024", "04", 'N', 3, "30", "1", "30", nullptr).tipoProv = QChar(kDesconto);
             f.linha("2024", "04", 'C', 1, "500", "30", "500", nullptr);
         },
         "1333.3333"},
        {"no earlier competence", [](Ferias&) {}, "0"},
    };
    for (const Caso& k : casos) {
        Ferias f;
        k.montar(f);
        const PayRow ap = f.atual(4);
        const ItemContext c = f.ctx();
        const ResultadoItem base = Basecalculo_Abono_Pecuniario(f.lc(c), ap);
        EXPECT_EQ(base.base, M(k.esperado)) << k.nome;
        EXPECT_EQ(base.quantidade, M("1")) << k.nome;
        EXPECT_EQ(base.valor, Currency()) << k.nome;  // the base routine leaves the amount
        EXPECT_EQ(calcula_Abono_Pecuniario(f.lc(c), ap).valor, M(k.esperado)) << k.nome;
    }
}

TEST(Licencas, BaseMonthOfALeave)
{
    struct Caso { std::set<QString> meses; const char* competencia; const char* base; const char* conta; };
    const Caso casos[] = {
        {{}, "202405", "202404", "no leave before: the month before"},
        {{"202403", "202404"}, "202405", "202402", "March to May: February"},
        {{"202105", "202104", "202012"}, "202106", "202103", "a gap stops the run (not November 2020)"},
        {{"202312", "202401"}, "202402", "202311", "across the year"},
        {{"202401", "202402"}, "202404", "202403", "an older leave: this one began this month"},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(CompetenciaBaseLicenca(k.meses, k.competencia), k.base) << k.conta;
}

namespace {

// A bond whose February 2024 holds, every payroll type: SB 2800, GR 300 (and
// 200 in a complementary payroll), IN -100, DS 1000, FE 500 (all INSS), HE 150
// (own scheme only); and January: SB 2700.
struct Licenca : Ferias
{
    Licenca()
    {
        d.configuracao.auxDoenca = "02";
        d.configuracao.licMaternidade = "02";
        t.eventos[1].acPmss = true;
        linha("2024", "02", 'N', 1, "2800", "30", "2800", nullptr);
        linha("2024", "02", 'N', 2, "300", "1", "300", nullptr);
        linha("2024", "02", 'C', 2, "200", "1", "200", nullptr);
        linha("2024", "02", 'N', 3, "100", "1", nullptr, "100");
        linha("2024", "02", 'N', 8, "1000", "1", "1000", nullptr);
        linha("2024", "02", 'N', 6, "500", "1", "500", nullptr);
        linha("2024", "02", 'N', 4, "150", "1", "150", nullptr);
        linha("2024", "01", 'N', 1, "2700", "30", "2700", nullptr);
    }
    std::optional<Currency> base(std::int64_t evento, bool maternidade)
    {
        const PayRow r = atual(evento);
        const ItemContext c = ctx();
        return (maternidade ? BaseCalculoLicencaMaternidade(lc(c), r) : BaseCalculoAuxDoenca(lc(c), r)).base;
    }
};

} // namespace

TEST(Licencas, SickAidAndMaternityBases)
{
    struct Caso { const char* nome; std::function<void(Licenca&)> montar; std::int64_t evento; std::optional<Currency> esperado; };
    const Caso casos[] = {
        {"sick aid since March: February, 2800 + 300 + 200 - 100 (DS, FE, HE out)",
         [](Licenca& l) {
             l.linha("2024", "03", 'N', 9, "1", "1", "1", nullptr);
             l.linha("2024", "04", 'N', 9, "1", "1", "1", nullptr);
         },
         9, M("3200")},
        {"own scheme: AC_PMSS events, 2800 + 150",
         [](Licenca& l) {
             l.t.vinculos[kMat].regPrev = QChar('2');
             l.linha("2024", "03", 'N', 9, "1", "1", "1", nullptr);
             l.linha("2024", "04", 'N', 9, "1", "1", "1", nullptr);
         },
         9, M("2950")},
        {"maternity since March (LM, then LP): FE counts, 3200 + 500",
         [](Licenca& l) {
             l.linha("2024", "03", 'N', 10, "1", "1", "1", nullptr);
             l.linha("2024", "04", 'N', 11, "1", "1", "1", nullptr);
         },
         10, M("3700")},
        {"sick-aid rows do not make a maternity run: April is the base (nothing there)",
         [](Licenca& l) {
             l.linha("2024", "03", 'N', 9, "1", "1", "1", nullptr);
             l.linha("2024", "04", 'N', 9, "1", "1", "1", nullptr);
         },
         10, M("0")},
        {"since February: January's SB",
         [](Licenca& l) {
             for (const char* m : {"02", "03", "04"})
                 l.linha("2024", m, 'N', 9, "1", "1", "1", nullptr);
         },
         9, M("2700")},
        {"AUX_DOENCA not '02': the row keeps its base",
         [](Licenca& l) {
             l.d.configuracao.auxDoenca = "01";
             l.linha("2024", "03", 'N', 9, "1", "1", "1", nullptr);
         },
         9, std::nullopt},
    };
    for (const Caso& k : casos) {
        Licenca l;
        k.montar(l);
        EXPECT_EQ(l.base(k.evento, k.evento != 9), k.esperado) << k.nome;
    }
}

TEST(Licencas, GapInTheLeaveRows)
{
    // XD in 05/2021, 04/2021 and 12/2020, computing 06/2021: the leave began in
    // April 2021, the base is March 2021 (2000), not November 2020 (1500).
    Licenca l;
    l.d.competencia = "202106";
    l.linha("2021", "05", 'N', 9, "1", "1", "1", nullptr);
    l.linha("2021", "04", 'N', 9, "1", "1", "1", nullptr);
    l.linha("2020", "12", 'N', 9, "1", "1", "1", nullptr);
    l.linha("2021", "03", 'N', 1, "2000", "30", "2000", nullptr);
    l.linha("2020", "11", 'N', 1, "1500", "30", "1500", nullptr);
    PayRow r = l.linha("2021", "06", 'N', 9, "0", "1", "0", nullptr);
    const ItemContext c = l.ctx("2021", "06");
    EXPECT_EQ(BaseCalculoAuxDoenca(l.lc(c), r).base, M("2000"));
}

TEST(Licencas, EarlierRowsFromTheLeaveHistoryCountOnce)
{
    // The item loads hold 2024 only; the history brings 11/2023 to 04/2024,
    // 2024's rows again among them.
    for (const bool desdeDezembro : {true, false}) {
        Licenca l;
        for (const char* m : {"02", "03", "04"})
            l.linha("2024", m, 'N', 9, "1", "1", "1", nullptr);
        auto& h = l.d.historico[kMat];
        h = l.f.porMatricula[kMat];
        PayRow nov;
        nov.codigo = 51;
        nov.anoRef = "2023";
        nov.mesRef = "11";
        nov.matricula = kMat;
        nov.cdProvento = 1;
        nov.vlTotalPro = M("2600");
        h.push_back(nov);
        if (desdeDezembro) {
            PayRow r = nov;
            r.codigo = 50;
            r.mesRef = "12";
            r.cdProvento = 9;
            h.push_back(r);
            r.codigo = 52;
            r.anoRef = "2024";
            r.mesRef = "01";
            h.push_back(r);
            l.f.porMatricula[kMat].push_back(r);
        }
        // since December 2023: November's 2600; since February: January's SB
        // 2700, present in both and counted once
        EXPECT_EQ(l.base(9, false), M(desdeDezembro ? "2600" : "2700"));
    }
}

TEST(Licencas, DaysLeftAfterALeave)
{
    struct Caso { int ano, mes; std::optional<AfastamentoFinal> a; int dias; const char* conta; };
    auto fim = [](int a, int m, int d, const char* cod) { return AfastamentoFinal{QDate(a, m, d), cod, false}; };
    const Caso casos[] = {
        {2024, 5, fim(2024, 5, 31, "04"), 0, "'04' caps May at 30: 30 - 31 < 0"},
        {2024, 5, fim(2024, 5, 15, "04"), 15, "30 - 15"},
        {2024, 5, fim(2024, 5, 15, "01"), 16, "31 - 15"},
        {2023, 2, fim(2023, 2, 28, "01"), 2, "February counts 30: 30 - 28"},
        {2024, 5, fim(2024, 5, 10, "11"), 30, "'11' always 30"},
        {2024, 5, std::nullopt, 31, "no leave: May's 31"},
        {2024, 4, std::nullopt, 30, "no leave: April's 30"},
        {2024, 2, std::nullopt, 30, "no leave: February counts 30"},
        {2024, 5, fim(2024, 4, 20, "01"), 31, "a leave ending in another month"},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(DiasRestantesLicencaComp(k.ano, k.mes, k.a), k.dias) << k.conta;
    EXPECT_THROW(DiasRestantesLicencaComp(2024, 13, std::nullopt), data::ConversionError);

    Licenca l;
    l.d.afastamentos.insert(kMat, fim(2024, 5, 20, "01"));
    const ItemContext c = l.ctx();
    EXPECT_EQ(DiasRestantesLicencaComp(l.lc(c)), 11);  // 31 - 20
}
