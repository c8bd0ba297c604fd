// The term from the calculation: the reference of each category, the rows it
// lists and the INSS base of them (SalResc).

#include "leave/TermoRescisao.h"

#include "Printers.h"

#include <gtest/gtest.h>

namespace termo_rescisao_test {

namespace {

sys::Currency M(const char* v)
{
    return *sys::Currency::parse(QString::fromLatin1(v));
}

calculation::PayRow linha(const char* cprov, const char* qtd, const char* base, const char* ref = nullptr,
                          char operacao = 'M')
{
    calculation::PayRow r;
    r.cprov = QString::fromLatin1(cprov);
    r.quantidade = M(qtd);
    r.baseCalculo = M(base);
    if (ref)
        r.ref = QString::fromLatin1(ref);
    r.operacao = QChar(operacao);
    return r;
}

} // namespace

TEST(TermoRescisao, ReferenceByCategory)
{
    struct Caso
    {
        calculation::PayRow linha;
        const char* adicional;
        const char* falta;
        const char* esperado;
    };
    const Caso casos[] = {
        {linha("FE", "30", "0", "  "), "", "", "30"},
        {linha("SB", "15", "3000", "20d"), "", "", "20d"},
        {linha("AE", "2", "5", nullptr), "", "", "10%/2 Anos"},
        {linha("AE", "1", "5", nullptr), "", "", "5%/1 Ano"},
        {linha("QE", "3", "2.5", nullptr), "", "", "7,5%/3"},
        {linha("GR", "1", "20", nullptr), "", "", "1"},
        {linha("SB", "15", "3000", nullptr), "", "", "15d"},
        {linha("XD", "7.5", "3000", nullptr), "", "", "7,5d"},
        {linha("AN", "10", "0", nullptr), "01", "", "10h/25%"},
        {linha("AN", "10", "0", nullptr), "02", "", "10h/20%"},
        {linha("AN", "10", "0", nullptr), "03", "", "10d/25%"},
        {linha("AN", "10", "0", nullptr), "04", "", "10d/20%"},
        {linha("AN", "10", "0", nullptr), "", "", ""},
        {linha("HE", "7.5", "0", nullptr), "", "", "7,5h/50%"},
        {linha("HC", "2", "0", nullptr), "", "", "2h/100%"},
        {linha("AV", "1", "3000", nullptr), "", "", "1"},
        {linha("FP", "5", "3000", nullptr), "", "", "5/12"},
        {linha("FA", "3", "0", nullptr), "", "", "3h"},
        {linha("FA", "3", "0", nullptr), "", "01", "3d"},
        {linha("IN", "1", "7.5", nullptr), "", "", "7,5%"},
        {linha("CA", "1", "7.5", nullptr), "", "", ""},
        {linha("FI", "1", "3000", nullptr), "", "", "1/12"},
        {linha("FI", "2", "3000", nullptr), "", "", "2/12"},    // the months the notice projects
        {linha("FI", "12", "3000", nullptr), "", "", "12/12"},  // a whole period due
        // A period due names its period by its REF, its first day; the reference is its twelfths.
        {linha("FI", "12", "3000", "02/01/2023"), "", "", "12/12"},
        {linha("FI", "24", "3000", "02/01/2022"), "", "", "24/12"},   // in double
        {linha("DI", "3", "3000", nullptr), "", "", "3/12"},
        {linha("PD", "4", "12", nullptr, 'M'), "", "", "4"},
        {linha("PD", "4", "12", nullptr, 'P'), "", "", "12%"},
    };
    for (const Caso& c : casos) {
        const leave::ConfiguracaoTermo conf{QString::fromLatin1(c.adicional), QString::fromLatin1(c.falta)};
        EXPECT_EQ(leave::referenciaTermo(c.linha, conf), QString::fromLatin1(c.esperado))
            << c.linha.cprov.toStdString() << " " << c.linha.quantidade.toString().toStdString();
    }
}

// SalResc: INSS credits added, INSS debits subtracted, an INSS row without its
// amount not listed; rows without amounts never listed; box 21 from SB.
TEST(TermoRescisao, ListedRowsAndInssBase)
{
    auto l = [](const char* cprov, bool inss, const char* tipo, const char* pro, const char* dsp,
                bool liquido = true) {
        leave::LinhaRescisao r;
        r.linha = linha(cprov, "1", "2800");
        r.linha.tipoProv = QChar(*tipo == '+' ? 'P' : 'D');
        r.acumLiquido = liquido;
        if (pro)
            r.linha.vlTotalPro = M(pro);
        if (dsp)
            r.linha.vlTotalDsp = M(dsp);
        r.inss = inss;
        r.tipoEvento = QString::fromLatin1(tipo);
        r.nome = QString::fromLatin1(cprov);
        return r;
    };
    const std::vector<leave::LinhaRescisao> linhas = {
        l("SB", true, "+", "3000", nullptr),
        l("AV", true, "+", "2800", nullptr),
        l("FA", true, "-", "50", nullptr),     // a debit row carrying a credit: no total counts it, not listed
        l("GR", false, "+", "0", "0"),         // no amount: not listed
        l("FP", false, "+", "1000", nullptr),
        l("FA", true, "-", nullptr, "100"),
        l("IN", false, "-", nullptr, "420"),
        l("PD", false, "+", "999", nullptr, false),   // out of the net pay: neither listed nor summed
        l("PD", true, "+", "10", nullptr, false),     // the same, its INSS amount in SalResc all the same
    };
    const leave::ItensTermo t = leave::itensTermo(linhas, {});
    QStringList listadas;
    for (const leave::ItemTermo& i : t.itens)
        listadas << i.linha.nome;
    EXPECT_EQ(listadas, (QStringList{"SB", "AV", "FP", "FA", "IN"}));
    EXPECT_EQ(t.salResc, M("5710"));
    EXPECT_EQ(t.totalProventos, M("6800"));
    EXPECT_EQ(t.totalDescontos, M("520"));
    EXPECT_EQ(t.liquido, M("6280"));
    // The totals are those of the calculation's screen.
    const calculation::Totais totais = leave::totaisRescisao(linhas);
    EXPECT_EQ(t.totalProventos, totais.proventos);
    EXPECT_EQ(t.totalDescontos, totais.descontos);
    EXPECT_EQ(t.liquido, totais.liquido);
    ASSERT_TRUE(t.baseSalario.has_value());
    EXPECT_EQ(*t.baseSalario, M("2800"));
}

} // namespace termo_rescisao_test
