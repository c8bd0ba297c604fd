// The indemnified notice projected into the thirteenth and the vacation, and
// the vacation counted by months of service, through both engines on a new
// installation's shipped events: rescissions worked to the cent (the month's
// and the thirteenth's INSS apart, no income tax), a resignation and a
// just-cause dismissal among them, and the rows the calculation's screen, the
// term and the TRCT show.

#include "RescisaoProjecaoCasos.h"

#include "leave/TermoRescisao.h"
#include "leave/TermoRescisaoTRCT.h"

namespace rescisao_projecao {

inline sys::Currency M(const char* s) { return *sys::Currency::parse(QString::fromLatin1(s)); }

class RescisaoProjecao : public ::testing::TestWithParam<const char*>
{
protected:
    InstalacaoNova e;

    // The income tax of the month and of the thirteenth: none.
    void semIrrf(const LinhasDoMes& l)
    {
        for (const char* c : {"IR", "RD"})
            EXPECT_TRUE(l.valor(c) == "-" || l.valor(c) == "0.00") << c << " " << l.valor(c).toStdString();
    }
};

// 4.500,00, admitted 07/05/2018, dismissed without cause on 05/03/2027, notice
// indemnified: 54 days (8 full years) to 28/04/2027. Thirteenth: January and
// February served, March and April projected. Vacation from 07/05/2026: nine
// months to 06/02 and 27 days, then to 28/04 two more.
TEST_P(RescisaoProjecao, DismissalWithoutCauseOnTheFifth)
{
    ASSERT_TRUE(calcularRescisao(e, {"4500", "2018-05-07", "2027-03-05", "2", "2"}, GetParam()))
        << e.mensagens.textos.join('|').toStdString();
    const LinhasDoMes l{e, "2027", "03"};
    EXPECT_EQ(l.quantidade("AV"), "54");
    EXPECT_EQ(l.valor("AV"), "8100.00");
    EXPECT_EQ(l.quantidade("SB"), "5");
    EXPECT_EQ(l.valor("SB"), "750.00");
    EXPECT_EQ(l.quantidade("DP"), "2");
    EXPECT_EQ(l.valor("DP"), "750.00");
    EXPECT_EQ(l.quantidade("DI"), "2");
    EXPECT_EQ(l.valor("DI"), "750.00");
    EXPECT_EQ(l.quantidade("FP"), "10");
    EXPECT_EQ(l.valor("FP"), "3750.00");
    EXPECT_EQ(l.quantidade("FI"), "2");
    EXPECT_EQ(l.valor("FI"), "750.00");
    EXPECT_EQ(l.valor("TP"), "1500.00");
    EXPECT_EQ(l.valor("IN"), "56.25");
    EXPECT_EQ(l.valor("ID"), "112.50");
    semIrrf(l);

    // The calculation's screen, the term and the TRCT: the same rows, the same totals.
    FuncaoGeral::SqlEnv env;
    leave::CalculoRescisao calculo({FuncaoGeral::DbCtx{e.tx, env}, {}, QStringLiteral("root"), &e.mensagens}, {});
    const leave::ExibicaoRescisao ex = calculo.exibir("0000001", "2027", "03");
    // SB 750, AV 8.100, DP, DI, FI 750 each, FP 3.750, TP 1.500
    EXPECT_EQ(ex.totais.proventos, M("16350"));
    const leave::ItensTermo termo = leave::itensTermo(ex.linhas, leave::lerConfiguracaoTermo(e.tx));
    EXPECT_EQ(termo.totalProventos, ex.totais.proventos);
    QStringList referencias;
    for (const leave::ItemTermo& i : termo.itens)
        if (QStringList{"DP", "DI", "FP", "FI"}.contains(i.linha.linha.cprov.trimmed()))
            referencias << i.linha.linha.cprov.trimmed() + QLatin1Char(' ') + i.referencia;
    referencias.sort();
    EXPECT_EQ(referencias, (QStringList{"DI 2/12", "DP 2/12", "FI 2/12", "FP 10/12"}));
    const auto leitura = leave::lerTRCT(e.tx, {"0000001", "2027", "03", {}, {}, {}, {}});
    ASSERT_TRUE(leitura.has_value());
    const leave::RegistroTRCT trct = leave::montarRegistroTRCT(*leitura);
    EXPECT_EQ(trct.decPro, M("750"));
    EXPECT_EQ(trct.decProQtde, M("2"));
    EXPECT_EQ(trct.decProInd, M("750"));
    EXPECT_EQ(trct.ferPro, M("3750"));
    EXPECT_EQ(trct.ferInd, M("750"));
    EXPECT_EQ(trct.ferTer, M("1500"));
    EXPECT_EQ(trct.aviPre, M("8100"));
    EXPECT_EQ(trct.aviPreDias, M("54"));
    EXPECT_EQ(trct.totalBruto, ex.totais.proventos);
    EXPECT_EQ(trct.valorLiquido, ex.totais.liquido);
}

// 3.000,00, admitted 20/01/2015, dismissed without cause on 18/12/2026, notice
// indemnified (63 days, to 19/02/2027), no thirteenth advance paid: the whole
// year's thirteenth and January and February 2027 projected; the vacation
// period from 20/01/2026, 11 months at the dismissal, completed on 19/01/2027
// by the projection and a month of the next one served.
TEST_P(RescisaoProjecao, DismissalWithoutCauseAcrossTheYearEndAndTheAnniversary)
{
    ASSERT_TRUE(calcularRescisao(e, {"3000", "2015-01-20", "2026-12-18", "2", "2"}, GetParam()))
        << e.mensagens.textos.join('|').toStdString();
    const LinhasDoMes l{e, "2026", "12"};
    EXPECT_EQ(l.quantidade("AV"), "63");
    EXPECT_EQ(l.valor("AV"), "6300.00");
    EXPECT_EQ(l.valor("SB"), "1800.00");
    EXPECT_EQ(l.quantidade("DP"), "12");
    EXPECT_EQ(l.valor("DP"), "3000.00");
    EXPECT_EQ(l.quantidade("DI"), "2");
    EXPECT_EQ(l.valor("DI"), "500.00");
    EXPECT_EQ(l.quantidade("FP"), "11");
    EXPECT_EQ(l.valor("FP"), "2750.00");
    EXPECT_EQ(l.quantidade("FI"), "2");
    EXPECT_EQ(l.valor("FI"), "500.00");
    EXPECT_EQ(l.valor("TP"), "1083.33");
    EXPECT_EQ(l.valor("DT"), "-");
    EXPECT_EQ(l.valor("IN"), "137.69");
    EXPECT_EQ(l.valor("ID"), "308.60");
    semIrrf(l);
}

// 2.400,00, admitted 10/06/2024, resigning on 20/08/2026 with the notice
// waived, the last completed period enjoyed: no notice and nothing projected;
// the vacation from 10/06/2026, 10/06 to 09/08 two months, then 11 days.
TEST_P(RescisaoProjecao, ResignationWithTheNoticeWaived)
{
    ASSERT_TRUE(calcularRescisao(e, {"2400", "2024-06-10", "2026-08-20", "1", "3"}, GetParam()))
        << e.mensagens.textos.join('|').toStdString();
    const LinhasDoMes l{e, "2026", "08"};
    for (const char* c : {"AV", "DI", "FI"})
        EXPECT_EQ(l.valor(c), "-") << c;
    EXPECT_EQ(l.valor("SB"), "1600.00");
    EXPECT_EQ(l.quantidade("DP"), "8");
    EXPECT_EQ(l.valor("DP"), "1600.00");
    EXPECT_EQ(l.quantidade("FP"), "2");
    EXPECT_EQ(l.valor("FP"), "400.00");
    EXPECT_EQ(l.valor("TP"), "133.33");
    EXPECT_EQ(l.valor("IN"), "120.00");
    EXPECT_EQ(l.valor("ID"), "120.00");
    semIrrf(l);
}

// 2.400,00, admitted 01/09/2026, dismissed on 26/02/2027 (26 days of salary,
// 2.080,00), no thirteenth advance paid, by each kind of rescission that
// differs from a dismissal without cause. A resignation with the notice
// "Indenizado" gets no notice credit and nothing projected: the thirteenth's
// January and February, the vacation's six months of service (01/09 to 31/01,
// then 26 days). Just cause pays the balance of salary alone.
TEST_P(RescisaoProjecao, ResignationAndJustCauseWithTheNoticeIndemnified)
{
    struct Caso
    {
        const char* nome;
        const char* tipo;
        const char* dp;
        const char* fp;
        const char* tp;
        const char* id;
    };
    const Caso casos[] = {
        {"pedido de demissão", "1", "400.00", "1200.00", "400.00", "30.00"},
        {"justa causa", "3", "-", "-", "-", "-"},
    };
    std::optional<InstalacaoNova> outra;   // each case on a database of its own
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        InstalacaoNova& base = &c == casos ? e : outra.emplace();
        ASSERT_TRUE(calcularRescisao(base, {"2400", "2026-09-01", "2027-02-26", c.tipo, "2"}, GetParam()))
            << base.mensagens.textos.join('|').toStdString();
        const LinhasDoMes l{base, "2027", "02"};
        EXPECT_EQ(l.quantidade("SB"), "26");
        EXPECT_EQ(l.valor("SB"), "2080.00");
        for (const char* cp : {"AV", "DI", "FI"})
            EXPECT_EQ(l.valor(cp), "-") << cp;
        EXPECT_EQ(l.valor("DP"), c.dp);
        EXPECT_EQ(l.valor("FP"), c.fp);
        EXPECT_EQ(l.valor("TP"), c.tp);
        if (QByteArray(c.tipo) == "1") {
            EXPECT_EQ(l.quantidade("DP"), "2");
            EXPECT_EQ(l.quantidade("FP"), "6");
        }
        EXPECT_EQ(l.valor("DT"), "-");
        EXPECT_EQ(l.valor("IN"), "162.89");
        EXPECT_EQ(l.valor("ID"), c.id);
        semIrrf(l);
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, RescisaoProjecao, ::testing::Values("S", "N"));

} // namespace rescisao_projecao
