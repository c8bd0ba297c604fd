// Rescission items: the base, proportional vacation and thirteenth, the
// simple fractions and the thirteenth's deduction rows a rescission adds.

#include "ImpostosFixture.h"
#include "calculation/Rescisao.h"

using namespace impostos_teste;

namespace {

struct FixtureRescisao : FixtureImpostos
{
    DadosRescisao r;

    FixtureRescisao()
    {
        // events: 1 SB (INSS, 13th), 5 GR (INSS), 8 DP, 9 ID, 11 RD from FixtureImpostos; and
        auto& sb = t.eventos[1];
        sb.acum13 = sb.acPmss = true;
        t.eventos[5].acum13 = true;                    // GR: INSS and 13th, not the own scheme
        evento(20, "PX", '+', 'M').acPmss = true;      // own scheme only
        auto& fa = evento(21, "FA", '-', 'M');         // absence: every kind
        fa.inss = fa.acPmss = fa.acum13 = true;
        auto& fp = evento(22, "FP", '+', 'M');         // proportional vacation: never in a base
        fp.inss = fp.acPmss = fp.acum13 = true;
        evento(23, "GX", '+', 'M').acum13 = true;      // 13th only, no INSS
        evento(24, "PS", '-', 'P');
        r.eventosAcum3Ferias = {1, 21, 22};
        r.decProporcional = "01";
    }
    RescisaoContext rc(const ItemContext& ic) const { return RescisaoContext{ic, r}; }
};

} // namespace

TEST_F(FixtureRescisao, BaseOfTheMonthBeforeTheDismissal)
{
    r.dataDeslig.insert(kMat, QDate(2021, 5, 20));
    // April 2021, normal payroll
    linha("2021", "04", 'N', 1, "3000", "30", "3000", nullptr);
    linha("2021", "04", 'N', 5, "400", "1", "400", nullptr);
    linha("2021", "04", 'N', 20, "250", "1", "250", nullptr);
    linha("2021", "04", 'N', 21, "100", "1", nullptr, "100");
    linha("2021", "04", 'N', 22, "999", "1", "999", nullptr);
    linha("2021", "04", 'C', 1, "700", "1", "700", nullptr);  // another payroll type
    linha("2021", "05", 'N', 1, "5000", "30", "5000", nullptr); // the dismissal month itself

    struct Caso { char regPrev; bool ferias; bool s13; char folha; const char* base; const char* conta; };
    const Caso casos[] = {
        {'G', false, false, 'N', "3300", "INSS: 3000 + 400 - 100 (FP left out)"},
        {'1', false, false, 'N', "3300", "the bond type's general regime reads as 'G'"},
        {'2', false, false, 'N', "3150", "own scheme: 3000 + 250 - 100"},
        {'3', false, false, 'N', "3150", "any regime but the general one: own scheme"},
        {'G', true, false, 'N', "2900", "vacation third: 3000 - 100"},
        {'G', false, true, 'N', "3300", "thirteenth: 3000 + 400 - 100"},
        {'G', false, false, 'C', "700", "the row's payroll type"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.conta);
        EXPECT_EQ(base_rescisao(rc(ctx("2021", "05", k.folha)), QChar(k.regPrev), k.ferias, k.s13), M(k.base));
    }
}

TEST_F(FixtureRescisao, BaseWithoutDismissalJanuaryAndRowsReadApart)
{
    linha("2020", "12", 'N', 1, "2800", "30", "2800", nullptr);
    const ItemContext ic = ctx("2021", "01");
    EXPECT_EQ(base_rescisao(rc(ic), 'G', false, false), Currency());  // no DATA_DESLIG
    r.dataDeslig.insert(kMat, QDate(2021, 1, 15));                    // January: December before
    EXPECT_EQ(CompetenciaBaseRescisao(QDate(2021, 1, 15)), "202012");
    EXPECT_EQ(base_rescisao(rc(ic), 'G', false, false), M("2800"));
    // A dismissal whose month before lies outside the item loads: the rows the rescission loads read.
    r.dataDeslig[kMat] = QDate(2019, 7, 3);
    PayRow junho = f.porMatricula[kMat][0];
    junho.anoRef = "2019";
    junho.mesRef = "06";
    junho.vlTotalPro = M("1900");
    r.mesAnteriorDeslig[kMat] = {junho};
    EXPECT_EQ(base_rescisao(rc(ic), 'G', false, false), M("1900"));
}

TEST_F(FixtureRescisao, ProportionalVacationStart)
{
    struct Caso { QDate admissao; const char* ano; const char* mes; QDate deslig; int meses; const char* valor; const char* conta; };
    const Caso casos[] = {
        {{2015, 3, 10}, "2021", "05", {2021, 5, 20}, 2, "500",
         "10/03/2021: 10/03 to 09/05 two months of service, then 11 days (not more than 14); 2 x 3000 / 12"},
        {{2015, 3, 10}, "2021", "05", {2021, 5, 24}, 3, "750", "the same with 15 days after 09/05: 3"},
        {{2015, 8, 10}, "2021", "05", {2021, 5, 20}, 9, "2250",
         "10/08/2020 (August not before May): 10/08 to 09/05 nine months, then 11 days"},
        {{2015, 5, 10}, "2021", "05", {2021, 5, 24}, 1, "250",
         "anniversary on or before the dismissal day: 10/05/2021 starts the current period, 15 days = 1 "
         "(the period completed on 09/05/2021 is vacation due, never proportional)"},
        {{2015, 5, 10}, "2021", "05", {2021, 5, 20}, 0, "0", "11 days of the new period: none"},
        {{2021, 2, 1}, "2021", "05", {2021, 5, 10}, 3, "750",
         "admitted in the competence year: 01/02/2021, three months, May to the 10th not counted"},
        {{2016, 2, 29}, "2021", "03", {2021, 3, 20}, 1, "250",
         "29/02 in 2021: the year ends on 28/02, the period starts on 01/03; 01/03 to 20/03 is 20 days = 1"},
        {{2016, 2, 29}, "2021", "01", {2021, 1, 20}, 11, "2750",
         "the period from 29/02/2020, a leap year: ten months to 28/12, then 23 days = 11"},
        {{2020, 1, 31}, "2021", "03", {2021, 3, 14}, 1, "250",
         "31/01: the first month of service ends on 28/02 (February lacks the 31st); 01/03 to 14/03 is 14 days"},
        {{2020, 1, 31}, "2021", "03", {2021, 3, 15}, 2, "500", "01/03 to 15/03 is 15 days"},
        {{2015, 3, 10}, "2021", "05", {}, 0, "0", "no dismissal date"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.conta);
        const ResultadoItem res = calcula_ferias_prop(ctx(k.ano, k.mes), M("3000"), k.admissao, k.deslig);
        EXPECT_EQ(res.quantidade, Currency::fromUnits(k.meses));
        EXPECT_EQ(res.valor, M(k.valor));
    }
    // rounded once: 7 x 1000.01 / 12 = 583.33916.. -> 583.3392
    EXPECT_EQ(calcula_ferias_prop(ctx("2021", "10"), M("1000.01"), {2015, 3, 1}, {2021, 9, 30}).valor, M("583.3392"));
}

TEST_F(FixtureRescisao, ProportionalThirteenthByMonths)
{
    struct Caso { QDate admissao; QDate deslig; int meses; const char* valor; const char* conta; };
    const Caso casos[] = {
        {{2021, 3, 10}, {2021, 8, 20}, 6, "1500", "from admission: Mar 22 days, Apr..Jul, Aug to the 20th"},
        {{2015, 3, 10}, {2021, 8, 20}, 8, "2000", "from 1 January: Jan..Jul 7 + Aug"},
        {{2015, 3, 10}, {2021, 8, 10}, 7, "1750", "August to the 10th not counted"},
        {{2015, 3, 10}, {2021, 12, 31}, 12, "3000", "the whole year: 12, never more"},
        {{2015, 3, 10}, {}, 0, "0", "no dismissal date"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.conta);
        const ResultadoItem res = calcula_dec_prop(rc(ctx("2021", "08")), M("3000"), k.admissao, k.deslig);
        EXPECT_EQ(res.quantidade, Currency::fromUnits(k.meses));
        EXPECT_EQ(res.valor, M(k.valor));
        EXPECT_FALSE(res.base.has_value());
    }
}

TEST_F(FixtureRescisao, ProportionalThirteenthByTheYearsEarnings)
{
    r.decProporcional = "02";
    for (const char* mes : {"01", "02", "03", "04", "05", "06", "07"})
        linha("2021", mes, 'N', 1, "3000", "30", "3000", nullptr);
    linha("2021", "03", 'N', 21, "100", "1", nullptr, "100");   // INSS and 13th debit
    linha("2021", "08", 'N', 23, "500", "1", "500", nullptr);   // 13th, no INSS: counts the month only
    linha("2021", "08", 'A', 1, "1200", "1", "1200", nullptr);  // advance payroll: neither
    linha("2021", "08", 'N', 22, "900", "1", "900", nullptr);   // FP: neither
    linha("2020", "12", 'N', 1, "3000", "30", "3000", nullptr); // another year
    const PayRow& dp = linha("2021", "08", 'N', 8, "0", "1", "77", nullptr);  // the row being computed
    const ResultadoItem res = calcula_dec_prop(rc(ctx("2021", "08")), M("9999"), {2015, 3, 10}, {2021, 8, 20}, &dp);
    EXPECT_EQ(res.base, M("20900"));         // 7 x 3000 - 100
    EXPECT_EQ(res.valor, M("1741.6667"));    // 20900 / 12 = 1741.66666..
    EXPECT_EQ(res.quantidade, Currency::fromUnits(8));  // January to August
}

TEST_F(FixtureRescisao, SimpleFractions)
{
    EXPECT_EQ(calcula_terco_prop(M("1000")), M("333.3333"));
    // The vacation due: a whole period's twelve twelfths, twice in double, and the days owed of a
    // period taken in part at 0,4 of a twelfth a day (20 days in double: 16; 17 days: 6,8), rounded once.
    EXPECT_EQ(calcula_ferias_vencidas(M("3000"), M("12")), M("3000"));
    EXPECT_EQ(calcula_ferias_vencidas(M("3000"), M("24")), M("6000"));
    EXPECT_EQ(calcula_ferias_vencidas(M("3000"), M("16")), M("4000"));
    EXPECT_EQ(calcula_ferias_vencidas(M("1000"), M("6.8")), M("566.6667"));   // 17 days: 566,666..
    linha("2021", "05", 'N', 22, "3000", "3", "750", nullptr);
    linha("2021", "05", 'N', 22, "3000", "3", "250", nullptr);
    linha("2021", "05", 'C', 22, "3000", "3", "90", nullptr);
    linha("2021", "04", 'N', 22, "3000", "3", "80", nullptr);
    EXPECT_EQ(base_terco_prop(ctx("2021", "05")), M("1000"));
}

// The third of every vacation paid in the month (Constitution art. 7, XVII): the proportional (FP),
// the indemnified (FI) and the vacation due (FE) when the month pays it no third of its own (UT).
TEST_F(FixtureRescisao, ThirdOfEveryVacationOfTheMonth)
{
    evento(25, "FI", '+', 'M');
    evento(26, "FE", '+', 'M');
    evento(27, "UT", '+', 'M');
    linha("2027", "01", 'N', 22, "6000", "11", "5500", nullptr);   // FP
    linha("2027", "01", 'N', 25, "6000", "1", "500", nullptr);     // FI
    linha("2027", "01", 'N', 26, "6000", "1", "6000", nullptr);    // FE, the vacation due
    linha("2027", "01", 'C', 25, "6000", "1", "500", nullptr);     // another payroll
    linha("2026", "12", 'N', 22, "6000", "10", "5000", nullptr);   // another month
    EXPECT_EQ(base_terco_ferias(ctx("2027", "01")), M("12000"));
    EXPECT_EQ(calcula_terco_prop(base_terco_ferias(ctx("2027", "01"))), M("4000"));
    // The FE of a month that pays its third (UT) is not paid a second one.
    linha("2027", "01", 'N', 27, "6000", "1", "2000", nullptr);
    EXPECT_EQ(base_terco_ferias(ctx("2027", "01")), M("6000"));
    // The proportional vacation alone keeps its own base.
    EXPECT_EQ(base_terco_prop(ctx("2027", "01")), M("5500"));
}

// The indemnified notice of a dismissal without cause (Lei 12.506/2011): 30 days and 3 more for each
// full year of service, at most 90, paid as the base / 30 x the days; other kinds keep 30 days.
TEST_F(FixtureRescisao, NoticeDaysByFullYearsOfService)
{
    struct Caso
    {
        const char* tipo;
        QDate admissao;
        QDate deslig;
        int anos;
        int dias;
        const char* valor;   // on a base of 6000
    };
    const Caso casos[] = {
        {"2", {2026, 3, 1}, {2027, 1, 20}, 0, 30, "6000"},
        {"2", {2026, 1, 20}, {2027, 1, 18}, 0, 30, "6000"},   // the year ends on the 19th
        {"2", {2026, 1, 20}, {2027, 1, 19}, 1, 33, "6600"},
        {"2", {2020, 3, 1}, {2027, 1, 20}, 6, 48, "9600"},
        {"2", {1997, 1, 2}, {2027, 1, 20}, 30, 90, "18000"},
        {"2", {2006, 1, 20}, {2026, 1, 19}, 20, 90, "18000"},  // the ceiling reached
        {"1", {1997, 1, 2}, {2027, 1, 20}, 30, 30, "6000"},   // a resignation keeps 30 days
        {"4", {2020, 3, 1}, {2027, 1, 20}, 6, 30, "6000"},
        {"", {2020, 3, 1}, {2027, 1, 20}, 6, 30, "6000"},     // no rescission record
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.tipo) + " " + k.admissao.toString(Qt::ISODate).toStdString() + " "
                     + k.deslig.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(anosCompletosServico(k.admissao, k.deslig), k.anos);
        EXPECT_EQ(diasAvisoPrevio(QString::fromLatin1(k.tipo), k.admissao, k.deslig), k.dias);
        r.tipoRescisao.clear();
        if (*k.tipo)
            r.tipoRescisao.insert(kMat, QString::fromLatin1(k.tipo));
        const ResultadoItem res = calcula_aviso_previo(rc(ctx("2027", "01")), M("6000"), k.admissao, k.deslig);
        EXPECT_EQ(res.quantidade, Currency::fromUnits(k.dias));
        EXPECT_EQ(res.valor, M(k.valor));
    }
}

// The months of the thirteenth (DP, DI) and of the vacation (FP, FI) by the
// dismissal date and the notice's days: the notice projects the contract's end
// (CLT art. 487 § 1º); the thirteenth counts calendar months with 15 days or
// more, the vacation months of service from the period's start day with a
// last fraction of more than 14 days (CLT art. 146).
TEST(MesesRescisaoTabela, ThirteenthAndVacationMonthsByDismissalAndNotice)
{
    struct Caso
    {
        QDate admissao, deslig;
        int dias;
        int dp, di, fp, fi;
        QDate fim;
        const char* conta;
    };
    const Caso casos[] = {
        {{2018, 5, 7}, {2027, 3, 5}, 54, 2, 2, 10, 2, {2027, 4, 28},
         "Jan, Feb; Mar and Apr (28 days) projected; 07/05/2026 to 06/02 nine months + 27 days; to 28/04 + 2"},
        {{2015, 1, 20}, {2026, 12, 18}, 63, 12, 2, 11, 2, {2027, 2, 19},
         "December 18 days; Jan and Feb 2027 projected; the period completes on 19/01/2027, a month of the next"},
        {{2024, 6, 10}, {2026, 8, 20}, 0, 8, 0, 2, 0, {2026, 8, 20},
         "no notice: August 20 days; 10/06 to 09/08 two months, then 11 days"},
        {{2020, 3, 1}, {2027, 1, 20}, 48, 1, 1, 11, 1, {2027, 3, 9}, "February projected, March 9 days not"},
        // Day 14 and 15 of the dismissal month.
        {{2020, 3, 1}, {2027, 5, 14}, 30, 4, 1, 2, 1, {2027, 6, 13},
         "May 14 days worked: the projection makes it a month of each; June 13 days none"},
        {{2020, 3, 1}, {2027, 5, 15}, 30, 5, 0, 3, 0, {2027, 6, 14},
         "May 15 days worked counts already; June 14 days: the notice adds nothing"},
        {{2020, 3, 1}, {2027, 5, 15}, 33, 5, 1, 3, 1, {2027, 6, 17}, "three days more: June 17 days"},
        // Across the year end.
        {{2018, 7, 1}, {2026, 12, 10}, 54, 11, 2, 5, 2, {2027, 2, 2},
         "December 10 days worked: December and January projected, February 2 days not"},
        // Across the anniversary.
        {{2015, 1, 20}, {2027, 1, 5}, 63, 0, 2, 12, 2, {2027, 3, 9},
         "eleven months and 17 days: 12/12; the projection completes the period and serves a month and 18 days"},
        {{2020, 3, 1}, {2027, 2, 28}, 48, 2, 2, 0, 2, {2027, 4, 17},
         "dismissed on the period's last day: nothing proportional, the projection serves the next period"},
        // 29 February.
        {{2024, 2, 29}, {2027, 6, 10}, 39, 5, 2, 3, 2, {2027, 7, 19},
         "admitted on 29/02: the period from 01/03/2027; 29/05 to 10/06 is 13 days, 29/06 to 19/07 21 days"},
        {{2020, 3, 1}, {2028, 1, 31}, 51, 1, 2, 11, 2, {2028, 3, 22}, "the projection through 29/02/2028"},
        {{2020, 3, 1}, {2028, 1, 31}, 30, 1, 1, 11, 1, {2028, 3, 1}, "30 days from 31/01/2028 end on 01/03"},
        {{2020, 3, 1}, {2028, 2, 29}, 54, 2, 2, 0, 2, {2028, 4, 23}, "dismissed on 29/02/2028, the period's last day"},
        // No dates, or the dismissal before the admission.
        {{2020, 3, 1}, {}, 30, 0, 0, 0, 0, {}, "no dismissal date"},
        {{2027, 3, 1}, {2027, 2, 20}, 30, 0, 0, 0, 0, {}, "dismissal before the admission"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.conta);
        const MesesRescisao m = mesesRescisao(k.admissao, k.deslig, k.dias);
        EXPECT_EQ(m.decimo, k.dp);
        EXPECT_EQ(m.decimoAviso, k.di);
        EXPECT_EQ(m.ferias, k.fp);
        EXPECT_EQ(m.feriasAviso, k.fi);
        EXPECT_EQ(m.fimProjetado, k.fim);
    }
}

// Admissions on the 28th to the 31st and on 29 February: a month of service
// from day D ends on the day before day D of the next month, or on the last
// day of a month that lacks it; a year likewise (31/01: 31/01-28/02, then
// 01/03-30/03, 31/03-30/04; 29/02/2024: years ending 28/02/2025 ... 28/02/2028).
// The years give the notice's days of a dismissal without cause and the
// current period's start, its months FP, the notice's further months FI.
TEST(MesesRescisaoTabela, AdmissionsAtTheMonthEndByMonthsAndYearsOfService)
{
    struct Caso
    {
        QDate admissao, deslig;
        int anos, dias;
        QDate inicio;
        int fp, fi;
        const char* conta;
    };
    const Caso casos[] = {
        {{2026, 1, 31}, {2026, 3, 14}, 0, 30, {2026, 1, 31}, 1, 1,
         "31/01-28/02, then 01/03-14/03 is 14 days; to 13/04: 01/03-30/03, then 31/03-13/04 14 days"},
        {{2026, 1, 30}, {2026, 3, 14}, 0, 30, {2026, 1, 30}, 1, 2,
         "30/01-28/02, then 14 days; to 13/04: 01/03-29/03, 30/03-13/04 15 days"},
        {{2026, 1, 29}, {2026, 3, 14}, 0, 30, {2026, 1, 29}, 1, 2, "29/01-28/02 in a common year, then 14 days"},
        {{2026, 1, 28}, {2026, 3, 14}, 0, 30, {2026, 1, 28}, 2, 1, "28/01-27/02, then 28/02-14/03 is 15 days"},
        {{2026, 3, 31}, {2026, 5, 14}, 0, 30, {2026, 3, 31}, 1, 1, "31/03-30/04, then 01/05-14/05 is 14 days"},
        {{2020, 1, 31}, {2026, 3, 14}, 6, 48, {2026, 1, 31}, 1, 2,
         "six years to 30/01/2026; to 01/05: 01/03-30/03, 31/03-30/04 and a day"},
        {{2018, 8, 31}, {2026, 2, 27}, 7, 51, {2025, 8, 31}, 6, 2,
         "31/08-30/09, 01/10-30/10 ... 31/12-30/01: five months, then 31/01-27/02 is 28 days"},
        {{2024, 2, 29}, {2025, 2, 27}, 0, 30, {2024, 2, 29}, 12, 1,
         "the first year ends on 28/02/2025: 11 months and 30 days, no year of notice yet"},
        {{2024, 2, 29}, {2025, 2, 28}, 1, 33, {2025, 3, 1}, 0, 1, "the first year's last day"},
        {{2024, 2, 29}, {2026, 3, 14}, 2, 36, {2026, 3, 1}, 0, 2,
         "the third period from 01/03/2026: 14 days; to 19/04: 01/03-28/03, 29/03-19/04 22 days"},
        {{2024, 2, 29}, {2028, 2, 27}, 3, 39, {2027, 3, 1}, 12, 1,
         "three years, the fourth ends on 28/02/2028: 11 months and 30 days of it"},
        {{2024, 2, 29}, {2028, 2, 28}, 4, 42, {2028, 2, 29}, 0, 1, "the fourth year's last day, a leap year"},
        {{2026, 3, 10}, {2026, 5, 24}, 0, 30, {2026, 3, 10}, 3, 0,
         "10/03-09/05, then 15 days; to 23/06 the fraction 10/06-23/06 is 14 days (June would be a calendar month)"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.conta);
        EXPECT_EQ(anosCompletosServico(k.admissao, k.deslig), k.anos);
        const int dias = diasAvisoPrevio(QStringLiteral("2"), k.admissao, k.deslig);
        EXPECT_EQ(dias, k.dias);
        EXPECT_EQ(inicioPeriodoAtual(k.admissao, k.deslig), k.inicio);
        const MesesRescisao m = mesesRescisao(k.admissao, k.deslig, dias);
        EXPECT_EQ(m.inicioPeriodo, k.inicio);
        EXPECT_EQ(m.ferias, k.fp);
        EXPECT_EQ(m.feriasAviso, k.fi);
    }
}

// DI and FI valued for the bond: the notice's days of its kind of rescission, the months they project, the
// base's twelfths; a resignation's 30 days.
TEST_F(FixtureRescisao, IndemnifiedThirteenthAndVacationByTheProjection)
{
    t.vinculos[kMat].datAdmiss = QDate(2018, 5, 7);
    r.dataDeslig.insert(kMat, QDate(2027, 3, 5));
    r.tipoRescisao.insert(kMat, QStringLiteral("2"));   // 8 full years: 54 days, to 28/04/2027
    const RescisaoContext c = rc(ctx("2027", "03"));
    const ResultadoItem di = calcula_13_indenizado(c, M("4500"));
    EXPECT_EQ(di.quantidade, Currency::fromUnits(2));
    EXPECT_EQ(di.valor, M("750"));
    const ResultadoItem fi = calcula_ferias_indenizadas(c, M("4500"));
    EXPECT_EQ(fi.quantidade, Currency::fromUnits(2));
    EXPECT_EQ(fi.valor, M("750"));
    EXPECT_EQ(calcula_dec_prop(c, M("4500"), QDate(2018, 5, 7), QDate(2027, 3, 5)).valor, M("750"));
    EXPECT_EQ(calcula_ferias_prop(ctx("2027", "03"), M("4500"), QDate(2018, 5, 7), QDate(2027, 3, 5)).valor,
              M("3750"));
    r.tipoRescisao[kMat] = QStringLiteral("1");          // 30 days, to 04/04/2027: March alone
    EXPECT_EQ(calcula_13_indenizado(rc(ctx("2027", "03")), M("4500")).quantidade, Currency::fromUnits(1));
    EXPECT_EQ(calcula_ferias_indenizadas(rc(ctx("2027", "03")), M("4500")).valor, M("375"));
}

TEST_F(FixtureRescisao, InsertedDeductionRows)
{
    t.vinculos[kMat].departamento = 4;
    t.vinculos[kMat].unidOrc = 7;
    const ItemContext ic = ctx("2024", "12");
    const ImpostoContext c{ic, d};
    struct Caso { const char* salario; const char* taxa; const char* conta; };
    const Caso casos[] = {
        {"1412.00", "7.5", "first band, top included"},
        {"3000.00", "8.627", "the progressive contribution's effective rate: 258.8196 / 3,000.00"},
        {"0", "7.5", "salary 0 (the rescission form): first band"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.conta);
        const auto id = insere_inss_dec(c, M(k.salario));
        ASSERT_TRUE(id.has_value());
        EXPECT_EQ(id->cdProvento, 9);
        EXPECT_EQ(id->baseCalculo, M(k.taxa));
        const auto ps = insere_pm_dec(c, M(k.salario));
        ASSERT_TRUE(ps.has_value());
        EXPECT_EQ(ps->cdProvento, 24);
        EXPECT_EQ(ps->cprov, "PS");
        EXPECT_EQ(ps->baseCalculo, M(k.taxa));
    }
    const PayRow id = *insere_inss_dec(c, M("3000"));
    EXPECT_EQ(id.cprov, "ID");
    EXPECT_EQ(id.tipoProv, QChar('D'));
    EXPECT_EQ(id.tipoDecimo, QChar('N'));
    EXPECT_EQ(id.fixo, QChar('S'));
    EXPECT_EQ(id.operacao, QChar('P'));
    EXPECT_EQ(id.acao, QChar('C'));
    EXPECT_EQ(id.tipoCalculo, QChar('1'));
    EXPECT_EQ(id.quantidade, M("1"));
    EXPECT_EQ(id.vlTotalDsp, Currency());
    EXPECT_EQ(id.anoRef + id.mesRef, "202412");
    EXPECT_EQ(id.tipoFolha, QChar('N'));
    EXPECT_EQ(id.cdDepto, 4);
    EXPECT_EQ(id.cdUnidOrc, 7);
    EXPECT_EQ(id.cdCargo, 70);
    EXPECT_EQ(id.usuario, "ADMIN");
    EXPECT_FALSE(id.codigo.has_value());
    // without an event of the category, nothing
    t.eventos.remove(24);
    EXPECT_FALSE(insere_pm_dec(c, M("3000")).has_value());
}

TEST_F(FixtureRescisao, IncomeTaxRowValuedOnTheThirteenth)
{
    // 02/2024 income tax: 3,751.06 to 4,664.68 at 22.5 %, deduction 662.77.
    d.tabelas.irrf.push_back(VersaoIrrf{1, "2024", "02", M("189.59"), M("1903.98")});
    d.tabelas.itensIrrf.push_back(FaixaIrrf{1, 1, M("0"), M("2259.20"), M("0"), M("0")});
    d.tabelas.itensIrrf.push_back(FaixaIrrf{2, 1, M("3751.06"), M("4664.68"), M("22.5"), M("662.77")});
    d.vinculos[kMat].irrfBruto2Vinculos = "N";
    linha("2024", "05", 'N', 8, "5000", "1", "5000", nullptr);  // DP
    linha("2024", "05", 'N', 9, "12", "1", nullptr, "600");     // ID
    const ItemContext ic = ctx("2024", "05");
    const auto rd = insere_irrf_dec(ImpostoContext{ic, d}, M("5000"));
    ASSERT_TRUE(rd.has_value());
    EXPECT_EQ(rd->linha.cdProvento, 11);
    EXPECT_EQ(rd->linha.cprov, "RD");
    EXPECT_EQ(rd->bases.baseIrrf, M("4400"));          // 5000 - 600
    EXPECT_EQ(rd->linha.baseCalculo, M("22.5"));       // the income-tax rate replaces the INSS rate
    EXPECT_EQ(rd->linha.vlTotalDsp, M("327.23"));      // 4400 x 22.5 % = 990.00 - 662.77
    EXPECT_EQ(rd->bases.matricula, kMat);
    t.eventos.remove(11);
    EXPECT_FALSE(insere_irrf_dec(ImpostoContext{ic, d}, M("5000")).has_value());
}
