// The record of the rescission term (TRCT) built from the rows read: category
// amounts, quantities, the other items in their eight places, the alimony,
// the own pension scheme, the union and the dismissal cause.

#include "leave/TermoRescisaoTRCT.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using leave::LeituraTRCT;
using leave::LinhaTRCT;
using leave::RegistroTRCT;
using sys::Currency;

Currency c(const char* s) { return *Currency::parse(QString::fromLatin1(s)); }

LinhaTRCT linha(std::int64_t evento, const char* cprov, const char* valor, QChar tipo = u'P', const char* qtd = "1",
                const char* nome = nullptr)
{
    LinhaTRCT l;
    l.cdProvento = evento;
    l.cprov = QString::fromLatin1(cprov);
    l.tipoProv = tipo;
    l.nome = nome ? QString::fromUtf8(nome) : QStringLiteral("EVENTO %1").arg(evento);
    l.quantidade = c(qtd);
    if (tipo == u'P')
        l.vlTotalPro = c(valor);
    else
        l.vlTotalDsp = c(valor);
    return l;
}

LeituraTRCT leitura(std::vector<LinhaTRCT> linhas)
{
    LeituraTRCT in;
    in.parametros.matricula = QStringLiteral("0000001");
    in.parametros.ano = QStringLiteral("2024");
    in.parametros.mes = QStringLiteral("03");
    in.identificacao.matricula = QStringLiteral("0000001");
    in.identificacao.codDeslig = QStringLiteral("11");
    in.linhas = std::move(linhas);
    return in;
}

// `n` other credits of events 100, 101 ... of 10,00, 11,00 ...
std::vector<LinhaTRCT> outrosCreditos(int n)
{
    std::vector<LinhaTRCT> v;
    for (int i = 0; i < n; ++i)
        v.push_back(linha(100 + i, "PD", QByteArray::number(10 + i).constData()));
    return v;
}

TEST(RegistroTRCT, CategoryAmountsSumEveryRow)
{
    const RegistroTRCT r = montarRegistroTRCT(leitura({
        linha(1, "SB", "1000.00", u'P', "30"), linha(1, "SB", "1000.00", u'P', "30"),  // two equal rows of one event
        linha(2, "UT", "100.00"), linha(3, "TP", "50.00"),
        linha(4, "HE", "80.00"), linha(5, "HS", "20.00"),
        linha(6, "IN", "110.00", u'D'), linha(7, "ID", "9.00", u'D'),
        linha(8, "FI", "300.00"), linha(9, "AV", "1500.00"), linha(10, "DI", "125.00"),
    }));
    EXPECT_EQ(r.salBas, c("2000"));
    EXPECT_EQ(r.ferTer, c("150"));
    EXPECT_EQ(r.hraExt, c("100"));
    EXPECT_EQ(r.preSoc, c("110"));
    EXPECT_EQ(r.inssDec, c("9"));
    EXPECT_EQ(r.ferInd, c("300"));
    EXPECT_EQ(r.aviPre, c("1500"));
    EXPECT_EQ(r.aviPreDias, c("1"));
    EXPECT_EQ(r.decProInd, c("125"));
    EXPECT_EQ(r.salBasQtde, c("30"));
    // None of these is an "other item", so the fields without a source stay empty.
    EXPECT_FALSE(r.outros.has_value());
    EXPECT_TRUE(r.creditos[0].descricao.isEmpty());
}

TEST(RegistroTRCT, OtherCreditsTakeTheirPlacesAndTheRestIsSummedInTheEighth)
{
    struct Caso
    {
        int creditos;
        int ultimoLugar;          // the last place filled (1..8)
        const char* ultimoTexto;
        const char* ultimoValor;
        int noOitavo;
    };
    const Caso casos[] = {
        {6, 6, "77-EVENTO 105", "15", 0},
        {7, 7, "78-EVENTO 106", "16", 0},
        {8, 8, "79-EVENTO 107", "17", 0},
        {9, 8, "79-Demais proventos", "35", 2}, // 17 + 18
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.creditos);
        const RegistroTRCT r = montarRegistroTRCT(leitura(outrosCreditos(k.creditos)));
        EXPECT_EQ(r.creditos[0].descricao, QStringLiteral("72-EVENTO 100"));
        EXPECT_EQ(r.creditos[k.ultimoLugar - 1].descricao, QString::fromLatin1(k.ultimoTexto));
        EXPECT_EQ(r.creditos[k.ultimoLugar - 1].valor, c(k.ultimoValor));
        if (k.ultimoLugar < 8)
            EXPECT_TRUE(r.creditos[k.ultimoLugar].descricao.isEmpty());
        EXPECT_EQ(r.creditosNoOitavo, k.noOitavo);
        EXPECT_EQ(leave::avisoItensAgrupados(r).isEmpty(), k.noOitavo == 0);
        // Every listed amount is on the form.
        Currency soma;
        for (const auto& it : r.creditos)
            soma += it.valor.value_or(Currency());
        Currency esperado;
        for (const LinhaTRCT& l : outrosCreditos(k.creditos))
            esperado += l.vlTotalPro;
        EXPECT_EQ(soma, esperado);
        EXPECT_EQ(r.outros, Currency());
        EXPECT_EQ(r.adcIns, Currency());
        EXPECT_EQ(r.adcPer, Currency());
    }
}

TEST(RegistroTRCT, DebitsBeyondEightAreSummedInTheirEighthPlace)
{
    std::vector<LinhaTRCT> v;
    for (int i = 0; i < 10; ++i)
        v.push_back(linha(200 + i, "PD", "5.00", u'D'));
    const RegistroTRCT r = montarRegistroTRCT(leitura(v));
    EXPECT_EQ(r.debitos[0].descricao, QStringLiteral("115-EVENTO 200"));
    EXPECT_EQ(r.debitos[6].descricao, QStringLiteral("121-EVENTO 206"));
    EXPECT_EQ(r.debitos[7].descricao, QStringLiteral("122-Demais descontos"));
    EXPECT_EQ(r.debitos[7].valor, c("15"));
    EXPECT_EQ(r.debitosNoOitavo, 3);
    EXPECT_TRUE(leave::avisoItensAgrupados(r).contains(QStringLiteral("122-Demais descontos")));
}

TEST(RegistroTRCT, RescissionEventsAlimonyAndOwnScheme)
{
    struct Caso
    {
        const char* nome;
        std::vector<LinhaTRCT> linhas;
        std::optional<Currency> pensaoTrct, pensaoFgts;
        QString credito1, debito1;
        Currency preSoc, inssDec;
    };
    const Caso casos[] = {
        {"alimony credit: 28, 29 and among the credits",
         {linha(50, "PD", "400.00")}, c("400"), c("32"), QStringLiteral("72-EVENTO 50"), {}, {}, {}},
        {"alimony debit: only among the debits",
         {linha(50, "PD", "400.00", u'D')}, std::nullopt, std::nullopt, {}, QStringLiteral("115-EVENTO 50"), {}, {}},
        {"own scheme: PM in 112.1, PS in 112.2",
         {linha(60, "PM", "120.00", u'D'), linha(61, "PS", "30.00", u'D')}, std::nullopt, std::nullopt, {}, {},
         c("120"), c("30")},
        {"INSS and its thirteenth first",
         {linha(60, "PM", "120.00", u'D'), linha(61, "PS", "30.00", u'D'), linha(62, "IN", "99.00", u'D'),
          linha(63, "ID", "11.00", u'D')},
         std::nullopt, std::nullopt, {}, {}, c("99"), c("11")},
        {"unhealthy, hazard and previous month go to their fields",
         {linha(70, "PD", "150.00"), linha(71, "PD", "160.00"), linha(72, "PD", "170.00")}, std::nullopt, std::nullopt,
         {}, {}, {}, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        LeituraTRCT in = leitura(k.linhas);
        in.parametros.codPensao = 50;
        in.parametros.codAdcInsal = 70;
        in.parametros.codAdcPeric = 71;
        in.parametros.codRemMesAnt = 72;
        const RegistroTRCT r = montarRegistroTRCT(in);
        EXPECT_EQ(r.pensaoTrct, k.pensaoTrct);
        EXPECT_EQ(r.pensaoFgts, k.pensaoFgts);
        EXPECT_EQ(r.creditos[0].descricao, k.credito1);
        EXPECT_EQ(r.debitos[0].descricao, k.debito1);
        EXPECT_EQ(r.preSoc, k.preSoc);
        EXPECT_EQ(r.inssDec, k.inssDec);
    }
    LeituraTRCT in = leitura(casos[4].linhas);
    in.parametros.codAdcInsal = 70;
    in.parametros.codAdcPeric = 71;
    in.parametros.codRemMesAnt = 72;
    const RegistroTRCT r = montarRegistroTRCT(in);
    EXPECT_EQ(r.adcIns, c("150"));
    EXPECT_EQ(r.adcPer, c("160"));
    EXPECT_EQ(r.remMesAnt, c("170"));
    EXPECT_FALSE(r.outros.has_value()); // nothing was listed
}

// Field 23: the rescission's previous-month event when the bond has it (its credits), else the
// remuneration the reading found; the event keeps field 94 as well.
TEST(RegistroTRCT, FieldTwentyThreeIsTheConfiguredEventOrTheRemunerationRead)
{
    struct Caso
    {
        const char* nome;
        std::optional<std::int64_t> evento;
        std::vector<LinhaTRCT> linhas;
        const char* esperado;
        std::optional<Currency> campo94;
    };
    const Caso casos[] = {
        {"no event configured", std::nullopt, {linha(72, "PD", "2900.00")}, "3100", std::nullopt},
        {"configured, paid in the rescission", 72, {linha(72, "PD", "2900.00"), linha(72, "PD", "100.00")}, "3000",
         c("3000")},
        {"configured, not among the rows", 72, {linha(1, "SB", "500.00")}, "3100", std::nullopt},
        {"configured, a debit of that event is no pay", 72, {linha(72, "PD", "50.00", u'D')}, "3100", std::nullopt},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        LeituraTRCT in = leitura(k.linhas);
        in.remuneracaoAnterior = c("3100");
        in.parametros.codRemMesAnt = k.evento;
        const RegistroTRCT r = montarRegistroTRCT(in);
        EXPECT_EQ(r.remAnt, c(k.esperado));
        EXPECT_EQ(r.remMesAnt, k.campo94);
    }
}

TEST(RegistroTRCT, QuantitiesAndReferences)
{
    LinhaTRCT noturno = linha(30, "AN", "45.00", u'P', "10");
    noturno.baseCalculo = c("20");
    LinhaTRCT ferias = linha(31, "FP", "500.00", u'P', "1");
    ferias.ref = QStringLiteral("5/12");
    const RegistroTRCT r = montarRegistroTRCT(leitura({
        linha(1, "SB", "500.00", u'P', "14.5"),
        linha(20, "HE", "75.00", u'P', "7.5"),
        linha(21, "HS", "10.00", u'P', "1"), // the last in the order of events: its reference prints
        linha(22, "DP", "416.67", u'P', "5"),
        noturno, ferias,
    }));
    EXPECT_EQ(r.salBasQtde, c("14.5"));
    EXPECT_EQ(r.hraExtQtde, c("1"));
    EXPECT_EQ(r.hraExtRef, QStringLiteral("75%"));
    EXPECT_EQ(r.decProQtde, c("5"));
    EXPECT_EQ(r.adcNotQtde, c("10"));
    EXPECT_EQ(r.adcNotRef, c("20"));
    EXPECT_EQ(r.ferProRef, QStringLiteral("5/12"));

    const RegistroTRCT s = montarRegistroTRCT(leitura({linha(20, "HE", "75.00", u'P', "7.5")}));
    EXPECT_EQ(s.hraExtQtde, c("7.5"));
    EXPECT_EQ(s.hraExtRef, QStringLiteral("50%"));
}

// Field 50 reads "Saldo de ___ dias de salário (líquido de ___ faltas e DSR)": the days of salary in the
// first blank, the absences (FA rows of the rescission) in the second, in days or hours as the
// configuration counts them; none without an absence, whatever the days of salary.
TEST(RegistroTRCT, FieldFiftyTakesTheAbsencesApartFromTheDaysOfSalary)
{
    auto falta = [](const char* qtd, const char* tipo) {
        LinhaTRCT l = linha(40, "FA", "100.00", u'D', qtd);
        l.tipoFalta = QString::fromLatin1(tipo);
        return l;
    };
    struct Caso
    {
        const char* unidade;
        std::vector<LinhaTRCT> faltas;
        const char* dias;
        const char* horas;
    };
    const Caso casos[] = {
        {"01", {}, "0", "0"},
        {"01", {falta("2", ""), falta("1", "")}, "3", "0"},
        {"02", {falta("16", "")}, "0", "16"},
        {"03", {falta("2", "D"), falta("4", "H")}, "2", "4"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.unidade);
        std::vector<LinhaTRCT> linhas{linha(1, "SB", "1000.00", u'P', "10")};
        linhas.insert(linhas.end(), k.faltas.begin(), k.faltas.end());
        LeituraTRCT in = leitura(linhas);
        in.unidadeFalta = QString::fromLatin1(k.unidade);
        const RegistroTRCT r = montarRegistroTRCT(in);
        EXPECT_EQ(r.salBasQtde, c("10"));
        EXPECT_EQ(r.faltasDias, c(k.dias));
        EXPECT_EQ(r.faltasHoras, c(k.horas));
    }
}

TEST(RegistroTRCT, UnionCauseAndTotals)
{
    // The totals are the calculation's: the rows that count in the net pay, and only they are the term's.
    LinhaTRCT fora = linha(3, "AV", "700.00", u'P', "33");
    fora.acumLiquido = false;
    LeituraTRCT in = leitura({linha(1, "SB", "1000.00"), linha(2, "IN", "110.00", u'D'), fora});
    in.identificacao.codDeslig = QStringLiteral("63");
    RegistroTRCT r = montarRegistroTRCT(in);
    EXPECT_EQ(r.sindCnpjNome, QStringLiteral("-"));
    EXPECT_TRUE(r.sindCod.isEmpty());
    EXPECT_EQ(r.desligDesc, QStringLiteral("Falecimento decorrente de acidente de trabalho de trajeto."));
    EXPECT_EQ(r.totalBruto, c("1000"));
    EXPECT_EQ(r.totalDeducoes, c("110"));
    EXPECT_EQ(r.valorLiquido, c("890"));
    EXPECT_EQ(r.aviPre, Currency());
    EXPECT_EQ(r.aviPreDias, Currency());

    in.sindicato = leave::SindicatoTRCT{QStringLiteral("11222333000181"), QStringLiteral("SINDICATO DOS SERVIDORES"),
                                         QStringLiteral("123")};
    in.identificacao.codDeslig = QStringLiteral("31");
    r = montarRegistroTRCT(in);
    EXPECT_EQ(r.sindCnpjNome, QStringLiteral("11222333000181-SINDICATO DOS SERVIDORES"));
    EXPECT_EQ(r.sindCod, QStringLiteral("123"));
    EXPECT_GT(r.desligDesc.size(), 82);
    EXPECT_TRUE(r.desligDesc.endsWith(QStringLiteral("sem ônus para a cedente.")));

    in.identificacao.codDeslig = QStringLiteral("99");
    EXPECT_TRUE(montarRegistroTRCT(in).desligDesc.isEmpty());
}

// Each period due (an FI row of a whole period, its REF the period's first day) is an entry of its
// own, oldest first whatever the rows' order, with its period, double, days and amount; the month's
// vacation pay (FE) is none of them, nor is the notice's twelfth (71): FE is the first of the other
// credits, so that it keeps a place of its own however many other credits there are.
TEST(RegistroTRCT, EachPeriodDueItsEntryAndTheMonthsVacationApart)
{
    std::vector<LinhaTRCT> linhas{linha(2, "FE", "1500.00", u'P', "10", "FÉRIAS")};
    for (const auto& [ref, qtd, valor] : {std::tuple{"02/01/2023", "24", "6000.00"},
                                          std::tuple{"02/01/2022", "24", "6000.00"},
                                          std::tuple{"02/01/2024", "12", "3000.00"}}) {
        LinhaTRCT l = linha(17, "FI", valor, u'P', qtd);
        l.ref = QString::fromLatin1(ref);
        linhas.push_back(l);
    }
    linhas.push_back(linha(17, "FI", "250.00"));
    for (const LinhaTRCT& l : outrosCreditos(8))
        linhas.push_back(l);
    LeituraTRCT in = leitura(linhas);
    in.identificacao.dtaAdmiss = QDate(2022, 1, 2);
    const RegistroTRCT r = montarRegistroTRCT(in);

    QStringList campos;
    for (const leave::FeriasVencidasPeriodo& f : r.ferVencidas)
        campos << QStringLiteral("%1|%2|%3")
                      .arg(leave::textoPeriodoFeriasVencidas(f))
                      .arg(f.dias)
                      .arg(f.valor.toString(2));
    EXPECT_EQ(campos, (QStringList{"02/01/2022 a 01/01/2023 (em dobro)|30|6000.00",
                                   "02/01/2023 a 01/01/2024 (em dobro)|30|6000.00",
                                   "02/01/2024 a 01/01/2025|30|3000.00"}));
    EXPECT_EQ(r.fer, c("1500"));
    EXPECT_EQ(r.ferInd, c("250"));
    EXPECT_EQ(r.creditos[0].descricao, QString::fromUtf8("72-FÉRIAS"));
    EXPECT_EQ(r.creditos[0].valor, c("1500"));
    EXPECT_EQ(r.creditos[1].descricao, QStringLiteral("73-EVENTO 100"));
    EXPECT_EQ(r.creditos[7].descricao, QStringLiteral("79-Demais proventos"));
    EXPECT_EQ(r.creditos[7].valor, c("33"));   // 16,00 + 17,00
    EXPECT_EQ(r.creditosNoOitavo, 2);
}

// The captions of a period due, made in one place for every paper: the payslip's, listing's and
// term's, and the TRCT's, whole or in part, simple or in double.
TEST(RegistroTRCT, CaptionsOfAPeriodDue)
{
    struct Caso
    {
        bool periodo;
        bool dobro;
        int dias;
        const char* folha;
        const char* trct;
    };
    const Caso casos[] = {
        {true, false, 30, "Férias Vencidas 01/03/2020-28/02/2021", "01/03/2020 a 28/02/2021"},
        {true, true, 30, "Férias Vencidas 01/03/2020-28/02/2021 (dobro)", "01/03/2020 a 28/02/2021 (em dobro)"},
        {true, true, 20, "Férias Vencidas 01/03/2020-28/02/2021 (20 dias, dobro)",
         "01/03/2020 a 28/02/2021 (20 dias, em dobro)"},
        {true, false, 20, "Férias Vencidas 01/03/2020-28/02/2021 (20 dias)", "01/03/2020 a 28/02/2021 (20 dias)"},
        {false, true, 30, "Férias Vencidas (dobro)", "(em dobro)"},
        {false, false, 30, "Férias Vencidas", ""},
    };
    for (const Caso& k : casos) {
        leave::FeriasVencidasPeriodo f;
        if (k.periodo)
            f.periodo = leave::periodo(QDate(2020, 3, 1), 1);
        f.dobro = k.dobro;
        f.dias = k.dias;
        EXPECT_EQ(leave::textoFeriasVencidas(f), QString::fromUtf8(k.folha));
        EXPECT_EQ(leave::textoPeriodoFeriasVencidas(f), QString::fromUtf8(k.trct));
    }
}

} // namespace
