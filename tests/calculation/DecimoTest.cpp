// The thirteenth salary, advance and final, by every rule.

#include "ItensFixture.h"

namespace decimo_test {

using namespace itens_teste;

namespace {

struct Decimo13 : Fixture
{
    Decimo13()
    {
        auto& sb = evento(1, "SB", '+', 'M');
        sb.acum13 = sb.acPmss = true;
        auto& gr = evento(2, "GR", '+', 'M');
        gr.acum13 = gr.media13 = true;
        evento(3, "HE", '+', 'M').acum13 = true;
        evento(9, "DS", '+', 'M');
        t.configuracao.percAdDec = M("50");
    }
    // SB of `valor` in the normal payroll of each month from..to of 2024.
    void salario(int de, int ate, const char* valor, const QString& mat = kMat)
    {
        for (int m = de; m <= ate; ++m) {
            const QByteArray mes = QByteArray::number(m).rightJustified(2, '0');
            linha("2024", mes.constData(), 'N', 1, valor, "30", valor, nullptr, mat);
        }
    }
    PayRow ds(const char* mes, char folha = 'D')
    {
        PayRow r;
        r.codigo = 5000;
        r.anoRef = "2024";
        r.mesRef = mes;
        r.tipoFolha = QChar(folha);
        r.matricula = kMat;
        r.cdProvento = 9;
        f.porMatricula[kMat].push_back(r);  // the row being computed is there too
        f.indexar();
        return r;
    }
    std::pair<Currency, QString> final_(const char* regra, const char* mes)
    {
        t.configuracao.d13Salario = regra;
        PayRow r = ds(mes);
        QString ref = "x";
        const Currency v = S13VALORACUM(ctx("2024", mes, 'D'), tdFinal, ref, false, &r);
        return {v, ref};
    }
    Currency adiantamento(const char* regra, const char* mes)
    {
        t.configuracao.adiantDecimo = regra;
        PayRow r = ds(mes, 'N');
        QString ref;
        return S13VALORACUM(ctx("2024", mes, 'N'), tdAdiantamento, ref, false, &r);
    }
};

} // namespace

TEST(Decimo, FinalRules)
{
    {
        Decimo13 d;  // 2,000.00 from July to December
        d.salario(7, 12, "2000");
        EXPECT_EQ(d.final_("01", "12"), std::make_pair(M("1000"), QString("06/12")));  // 12,000 / 12; W 6
    }
    {
        Decimo13 d;  // computed in November: 10,000 / 11 = 909.0909.. truncated
        d.salario(7, 11, "2000");
        EXPECT_EQ(d.final_("01", "11"), std::make_pair(M("909.09"), QString("06/12")));  // W 5 + 12 - 11
    }
    {
        Decimo13 d;  // December's remuneration whatever the months worked
        d.salario(7, 11, "2000");
        d.salario(12, 12, "2500");
        EXPECT_EQ(d.final_("03", "12"), std::make_pair(M("2500"), QString("12/12")));
    }
    {
        Decimo13 d;  // admitted in April: 9/12 of the last remuneration plus the average of MEDIA13 events
        d.salario(4, 12, "2000");
        for (int m = 4; m <= 12; ++m)
            d.linha("2024", QByteArray::number(m).rightJustified(2, '0').constData(), 'N', 2, "300", "1", "300", nullptr);
        // 2000 x 9 / 12 + 2700 / 12
        EXPECT_EQ(d.final_("04", "12"), std::make_pair(M("1725"), QString("09/12")));
    }
    {
        Decimo13 d;  // another bond paid from January: our January had no credits, the average applies
        d.salario(1, 11, "1000", "0000002");
        d.salario(4, 12, "2000");
        EXPECT_EQ(d.final_("02", "12"), std::make_pair(M("1500"), QString("x")));  // 18,000 / 12
    }
    {
        Decimo13 d;  // the whole year paid: November's remuneration
        d.salario(1, 10, "2000");
        d.salario(11, 11, "2600");
        EXPECT_EQ(d.final_("02", "12").first, M("2600"));
    }
    {
        Decimo13 d;  // overtime average plus the last month's overtime
        d.salario(1, 12, "2000");
        d.linha("2024", "03", 'N', 3, "120", "1", "120", nullptr);
        d.linha("2024", "12", 'N', 3, "60", "1", "60", nullptr);
        EXPECT_EQ(d.final_("05", "12").first, M("75"));  // 180 / 12 + 60
        EXPECT_EQ(d.final_("99", "12").first, M("0"));
    }
}

TEST(Decimo, AdvanceRules)
{
    Decimo13 d;
    d.salario(1, 5, "3000");
    d.linha("2024", "06", 'C', 1, "200", "30", "200", nullptr);
    d.linha("2024", "06", 'N', 1, "2800", "30", "2800", nullptr);
    EXPECT_EQ(d.adiantamento("01", "06"), M("1500"));   // 50% of May's 3000
    EXPECT_EQ(d.adiantamento("02", "06"), M("1500"));   // 50% of June's 2800 + 200
    EXPECT_EQ(d.adiantamento("03", "06"), M("1500"));   // 50% x 18,000 / 6
    d.t.configuracao.percAdDec = M("30");
    EXPECT_EQ(d.adiantamento("04", "06"), M("1500"));   // half of May's, whatever the percentage
    // 30% x (June's 3000 x (W 6 + 12 - 6) / 12)
    d.t.configuracao.adiantDecimo = "05";
    PayRow r = d.ds("06", 'N');
    QString ref;
    EXPECT_EQ(S13VALORACUM(d.ctx("2024", "06"), tdAdiantamento, ref, false, &r), M("900"));
    EXPECT_EQ(ref, "12/12");
    EXPECT_EQ(S13VALORACUM(d.ctx("2024", "06"), tdNone, ref, false, &r), M("0"));
}

TEST(Decimo, RowsOfTheThirteenth)
{
    Decimo13 d;
    d.salario(7, 12, "2000");
    d.t.configuracao.d13Salario = "01";
    PayRow r = d.ds("12");
    ResultadoItem res = CalculaS13Salario(d.ctx("2024", "12", 'D'), r, tdFinal);
    EXPECT_EQ(res.valor, M("1000"));
    EXPECT_EQ(*res.base, M("1000"));
    EXPECT_EQ(res.ref, std::optional<std::optional<QString>>(QString("06/12")));
    EXPECT_EQ(res.quantidade, M("1"));

    d.t.configuracao.adiantDecimo = "05";
    res = CalculaS13Salario(d.ctx("2024", "12", 'D'), r, tdAdiantamento);
    EXPECT_EQ(res.ref, std::optional<std::optional<QString>>(std::optional<QString>()));  // REF cleared

    r.acao = 'D';
    r.baseCalculo = M("777");
    res = CalculaS13Salario(d.ctx("2024", "12", 'D'), r, tdFinal);
    EXPECT_EQ(res.valor, M("777"));   // typed: its base is the amount
    EXPECT_FALSE(res.base);
}

} // namespace decimo_test
