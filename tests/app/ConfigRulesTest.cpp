// The configuration's save checks, formula codes, state pages and CPF check.

#include "app/ConfigRules.h"

#include <gtest/gtest.h>

using namespace app::config;

namespace {

DadosGravacao valido()
{
    DadosGravacao d;
    d.uf = QStringLiteral("CE");
    d.codMun = QStringLiteral("001");
    return d;
}

} // namespace

TEST(ConfigRules, SaveChecksRefuseWithTheirMessagesInOrder)
{
    struct Caso
    {
        const char* nome;
        std::function<void(DadosGravacao&)> ajuste;
        QString mensagem; // empty: accepted
        FormaAviso forma = FormaAviso::Atencao;
    };
    const Caso casos[] = {
        {"valid", [](DadosGravacao&) {}, {}},
        {"months 01 and 07", [](DadosGravacao& d) { d.mesSf1 = "01"; d.mesSf2 = "07"; }, {}},
        {"months 07 and 01 (second minus first)", [](DadosGravacao& d) { d.mesSf1 = "07"; d.mesSf2 = "01"; },
         kMsgMesesSalarioFamilia},
        {"months 01 and 08", [](DadosGravacao& d) { d.mesSf1 = "01"; d.mesSf2 = "08"; }, kMsgMesesSalarioFamilia},
        {"one month alone", [](DadosGravacao& d) { d.mesSf2 = "05"; }, {}},
        {"no state", [](DadosGravacao& d) { d.uf = "  "; }, kMsgUfVazia},
        {"unknown state", [](DadosGravacao& d) { d.uf = "XX"; }, kMsgUfVazia},
        {"PI without managing unit", [](DadosGravacao& d) { d.uf = "PI"; }, kMsgUgestoraPi},
        {"PI without municipality",
         [](DadosGravacao& d) {
             d.uf = "PI";
             d.temUnidadeGestoraPi = true;
             d.codMun = " ";
         },
         kMsgMunicipioPi},
        {"PI complete", [](DadosGravacao& d) { d.uf = "PI"; d.temUnidadeGestoraPi = true; }, {}},
        {"CE without municipality", [](DadosGravacao& d) { d.codMun.clear(); }, {}},
        {"margin over 100", [](DadosGravacao& d) { d.margemConsignada = "150"; }, kMsgMargemInvalida},
        {"margin not a number", [](DadosGravacao& d) { d.margemConsignada = "trinta"; }, kMsgMargemInvalida},
        {"margin with comma", [](DadosGravacao& d) { d.margemConsignada = "30,5"; }, {}},
        {"signature 3 alone",
         [](DadosGravacao& d) { d.assinaturas[2] = "FULANO"; }, kMsgAssinatura2, FormaAviso::Mensagem},
        {"post of signature 3 with signature 2 half filled",
         [](DadosGravacao& d) {
             d.cargos[2] = "PREFEITO";
             d.assinaturas[1] = "BELTRANO";
         },
         kMsgAssinatura2, FormaAviso::Mensagem},
        {"signature 2 without signature 1",
         [](DadosGravacao& d) {
             d.assinaturas[1] = "BELTRANO";
             d.cargos[1] = "SECRETARIO";
         },
         kMsgAssinatura1, FormaAviso::Mensagem},
        {"signatures 1 and 2 complete",
         [](DadosGravacao& d) {
             d.assinaturas = {"A", "B", ""};
             d.cargos = {"CA", "CB", ""};
         },
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DadosGravacao d = valido();
        c.ajuste(d);
        std::optional<Recusa> r = verificarAntesDeGravar(d);
        if (!r)
            r = verificarAssinaturas(d);
        if (c.mensagem.isEmpty()) {
            EXPECT_FALSE(r.has_value()) << r->texto.toStdString();
        } else {
            ASSERT_TRUE(r.has_value());
            EXPECT_EQ(r->texto, c.mensagem);
            EXPECT_EQ(r->forma, c.forma);
        }
    }
}

TEST(ConfigRules, FormulaListsTranslateBetweenItemsAndCodes)
{
    ASSERT_EQ(listasFormulas().size(), 13u);
    for (const ListaFormula& l : listasFormulas()) {
        SCOPED_TRACE(l.coluna.toStdString());
        for (int i = 0; i < l.itens.size(); ++i) {
            if (l.itens[i].isEmpty())
                continue;
            const QString codigo = codigoDoItem(l.itens[i]);
            EXPECT_EQ(indiceDoCodigo(codigo), i);
        }
    }
    EXPECT_EQ(indiceDoCodigo(QString()), -1);
    EXPECT_EQ(indiceDoCodigo(QStringLiteral("  ")), -1);
    EXPECT_EQ(codigoDoItem(QString()), QString());
    EXPECT_EQ(mesesRecadastramento().size(), 13u);
    EXPECT_EQ(mesesRecadastramento()[10].texto, QStringLiteral("10 - Outubro"));
    EXPECT_EQ(mesesRecadastramento()[10].valor, QStringLiteral("10"));
}

TEST(ConfigRules, StatePagesFollowTheState)
{
    PaginasEstado todas;
    todas.simTcmCe = todas.sagresPi = todas.sagresPb = todas.econtasPa = todas.siaiRn = true;

    const PaginasEstado ce = paginasDoEstado(QStringLiteral("CE"), todas);
    EXPECT_TRUE(ce.simTcmCe);
    EXPECT_FALSE(ce.sagresPi || ce.sagresPb || ce.econtasPa || ce.siaiRn);

    const PaginasEstado pa = paginasDoEstado(QStringLiteral("PA"), todas);
    EXPECT_TRUE(pa.econtasPa);
    EXPECT_FALSE(pa.simTcmCe || pa.sagresPi || pa.sagresPb || pa.siaiRn);

    const PaginasEstado rn = paginasDoEstado(QStringLiteral("RN"), todas);
    EXPECT_TRUE(rn.siaiRn);
    EXPECT_FALSE(rn.simTcmCe || rn.sagresPi || rn.sagresPb || rn.econtasPa);

    // Another state leaves the SIM and SAGRES pages as they were.
    const PaginasEstado sp = paginasDoEstado(QStringLiteral("SP"), ce);
    EXPECT_TRUE(sp.simTcmCe);
    EXPECT_FALSE(sp.econtasPa || sp.siaiRn);

    const PaginasEstado abertura = paginasAoAbrir(QStringLiteral("PE"));
    EXPECT_TRUE(abertura.sagresPe);
    EXPECT_FALSE(abertura.simTcmCe || abertura.sagresPi || abertura.sagresPb || abertura.econtasPa || abertura.siaiRn);
}

TEST(ConfigRules, CpfCheck)
{
    struct Caso
    {
        const char* cpf;
        bool valido;
    };
    const Caso casos[] = {
        {"", true},
        {"52998224725", true},
        {"52998224724", false},   // last check digit wrong
        {"52998224715", false},   // first check digit wrong
        {"5299822472", false},    // ten characters
        {"529.982.247-25", false},
        {"5299822A725", false},
        {"11111111111", false},
        {"00000000000", false},
        {"12345678909", true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(veriCPF(QString::fromLatin1(c.cpf)), c.valido) << c.cpf;
}
