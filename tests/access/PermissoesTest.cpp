#include "AccessTestSupport.h"
#include "access/Permissoes.h"
#include "access/UsuarioTabelaRights.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace acesso;
using Flag = UsuarioTabelaRights::Flag;

namespace {

// The first item with that caption after the item at index depois.
int itemPorLegenda(const QString& legenda, int depois = -1)
{
    const auto& itens = itensPermissao();
    for (int i = depois + 1; i < int(itens.size()); ++i)
        if (itens[std::size_t(i)].legenda == legenda)
            return i;
    return -1;
}

struct PermissoesDb : ::testing::Test
{
    testsupport::TestDatabase db;
    db::Attachment att = db::Attachment::attach(accesstest::paramsFor(db.mainPath()));
    db::Transaction tx{att};
    Permissoes permissoes{tx};
    UsuarioTabelaRights rights{tx};

    // Rows as another attachment sees them: only what was committed.
    int committedRows(const QString& user)
    {
        db::Attachment other = db::Attachment::attach(accesstest::paramsFor(db.mainPath()));
        db::Transaction otx(other);
        const auto n = db::scalar(otx, "SELECT COUNT(*) FROM USUARIO_TABELA WHERE NOME_USUARIO = :U", {{"U", user}});
        otx.commit();
        return int(n.toInt());
    }
};

} // namespace

TEST(PermissoesCatalogo, ItemsAndFullCodeList)
{
    const auto& itens = itensPermissao();
    ASSERT_EQ(itens.size(), 166u);
    const QStringList& codigos = codigosPermissao();
    EXPECT_EQ(codigos.size(), 164);
    EXPECT_EQ(QSet<QString>(codigos.begin(), codigos.end()).size(), 164);
    // The employer rates' register has its own code.
    EXPECT_TRUE(codigos.contains("T2369023"));

    // Every code has one of the known forms; the irregular ones are exactly these.
    const QRegularExpression regular(QStringLiteral("^(T\\d{7}|R\\d{6}S|U\\d{6}S)$"));
    QStringList irregulares;
    for (const QString& c : codigos)
        if (!regular.match(c).hasMatch())
            irregulares << c;
    irregulares.sort();
    EXPECT_EQ(irregulares, (QStringList{"H856948D", "K0694390", "K396400Q", "L0871426", "P7820030", "T236730",
                                        "U0000011", "U0000012"}));

    // Every item's code is in the list; the list's extra codes are the two no item stores.
    QSet<QString> deItens;
    int semCodigo = 0;
    for (const ItemPermissao& i : itens) {
        if (i.codigo.isEmpty())
            ++semCodigo;
        else
            deItens.insert(i.codigo);
    }
    EXPECT_EQ(semCodigo, 2);
    EXPECT_EQ(deItens.size(), 162);
    QSet<QString> extra(codigos.begin(), codigos.end());
    extra.subtract(deItens);
    EXPECT_EQ(extra, (QSet<QString>{"U000017S", "U0000012"}));

    const QStringList cliente = codigosPerfilCliente();
    EXPECT_EQ(cliente.size(), 162);
    EXPECT_FALSE(cliente.contains(kCodigoUsuarios));
    EXPECT_FALSE(cliente.contains(kCodigoPermissoes));
    EXPECT_TRUE(cliente.contains("U000017S"));
    EXPECT_TRUE(cliente.contains("U0000012"));
}

TEST(PermissoesCatalogo, CaptionsAndItemsOfCodes)
{
    struct Case
    {
        const char* item;        // caption of the item
        const char* codigo;      // the code it stores
        const char* listado;     // the caption its rows are listed under
        const char* depoisDe = nullptr;  // shared caption: the item found after this one
    };
    const Case cases[] = {
        {"Pagamento Caixa", "T2369016", "Pagamento Caixa"},
        {"Banco Brasil", "U000007S", "Banco do Brasil Pagamento"},
        {"Manutenção de Proventos", "T236730", "Folha de Pagamento"},
        {"Folha de Pagamento", "U000054S", "Folha de Pagamento"},
        {"Retorno Consignados Banco Brasil", "U000065S", "Retorno Consignados Banco Brasil"},
        {"Ficha de Frequência Modelo 3", "R000071S", "Críticas do EContas"},
        {"Cadastro de Níveis Salariais", "T2368701", "Cadastro de Níveis Salariais"},
        {"Cadastro de Unidades Gestoras", "T2369022", "Cadastro de Unidades Gestoras"},
        {"Relatório Por Lotação", "R000017S", "Relatório Por Lotação"},
        {"Relatório da Folha por Lotações", "R000017S", "Relatório Por Lotação"},
        {"Relatório por Vínculos", "R000063S", "Darf"},
        {"Darf", "R000063S", "Darf"},
        {"Inscrições Pasep", "U0000011", "Inscrições Pasep"},
        {"Importar Autônomos", "U000067S", "Importar Autônomos"},
    };
    for (const Case& c : cases) {
        const int depois = c.depoisDe ? itemPorLegenda(QString::fromUtf8(c.depoisDe)) : -1;
        const int i = itemPorLegenda(QString::fromUtf8(c.item), depois);
        ASSERT_GE(i, 0) << c.item;
        EXPECT_EQ(itensPermissao()[std::size_t(i)].codigo, c.codigo) << c.item;
        EXPECT_EQ(legendaListaDoCodigo(c.codigo), QString::fromUtf8(c.listado)) << c.codigo;
    }

    // The item a row's code stands for: the one named for shared codes, none for codes no item stores.
    EXPECT_EQ(itemDoCodigo("R000017S"), itemPorLegenda("Relatório Por Lotação"));
    EXPECT_EQ(itemDoCodigo("R000063S"), itemPorLegenda("Darf"));
    EXPECT_EQ(itemDoCodigo("U000065S"), itemPorLegenda("Retorno Consignados Banco Brasil"));
    EXPECT_EQ(itemDoCodigo("U000017S"), -1);
    EXPECT_EQ(itemDoCodigo("U0000012"), -1);
    EXPECT_EQ(legendaListaDoCodigo("U000017S"), "Pagamento Caixa");
    EXPECT_EQ(legendaListaDoCodigo("U0000012"), "");
    EXPECT_EQ(legendaListaDoCodigo("X9"), "X9");

    // The two items without a code sit after the last report, before the utilities.
    const int fim = itemPorLegenda("Ficha de Frequência Modelo 3");
    EXPECT_EQ(itemPorLegenda("Relatório de Ocorrências"), fim + 1);
    EXPECT_EQ(itemPorLegenda("Relatório de Autônomos"), fim + 2);
    EXPECT_TRUE(itensPermissao()[std::size_t(fim + 1)].codigo.isEmpty());
}

TEST_F(PermissoesDb, WrittenRowsAreHonouredByTheGateReader)
{
    permissoes.gravar("maria", "", "T236730", {true, true, false, false});
    permissoes.gravar("maria", "", "U000007S", DireitosPermissao::todos());
    EXPECT_EQ(committedRows("maria"), 2);

    EXPECT_TRUE(rights.holds("maria", "T236730", kRightLer));
    EXPECT_TRUE(rights.holds("maria", "T236730", kRightInserir));
    EXPECT_EQ(rights.flag("maria", "T236730", kRightEditar), Flag::Refused);
    EXPECT_EQ(rights.flag("maria", "T236730", kRightExcluir), Flag::Refused);
    EXPECT_TRUE(rights.holds("maria", "U000007S", kRightExcluir));
    EXPECT_EQ(rights.flag("joao", "T236730", kRightLer), Flag::NoRow);

    const auto linhas = permissoes.linhas("maria");
    ASSERT_EQ(linhas.size(), 2u);
    QStringList codigos{linhas[0].codigo, linhas[1].codigo};
    codigos.sort();
    EXPECT_EQ(codigos, (QStringList{"T236730", "U000007S"}));
    const auto folha = permissoes.linha("maria", "T236730");
    ASSERT_TRUE(folha);
    EXPECT_EQ(folha->direitos(), (DireitosPermissao{true, true, false, false}));
    EXPECT_EQ(folha->alterar, Flag::Refused);

    // Rewriting a row: rights revoked and granted, and even its code changed.
    permissoes.gravar("maria", "T236730", "T236730", {false, false, true, true});
    EXPECT_EQ(rights.flag("maria", "T236730", kRightLer), Flag::Refused);
    EXPECT_TRUE(rights.holds("maria", "T236730", kRightEditar));
    permissoes.gravar("maria", "T236730", "U000054S", {true, false, false, false});
    EXPECT_EQ(rights.flag("maria", "T236730", kRightLer), Flag::NoRow);
    EXPECT_TRUE(rights.holds("maria", "U000054S", kRightLer));
    EXPECT_EQ(committedRows("maria"), 2);

    EXPECT_TRUE(permissoes.excluir("maria", "U000054S"));
    EXPECT_FALSE(permissoes.excluir("maria", "U000054S"));
    EXPECT_EQ(rights.flag("maria", "U000054S", kRightLer), Flag::NoRow);
    EXPECT_EQ(committedRows("maria"), 1);
}

TEST_F(PermissoesDb, ASecondRowOfACodeIsRefusedAndTheSavedRowsStay)
{
    permissoes.gravar("maria", "", "R000063S", {true, false, false, false});
    EXPECT_ANY_THROW(permissoes.gravar("maria", "", "R000063S", DireitosPermissao::todos()));
    ASSERT_TRUE(tx.isActive());
    EXPECT_EQ(committedRows("maria"), 1);
    EXPECT_EQ(rights.flag("maria", "R000063S", kRightInserir), Flag::Refused);

    // A row that is gone cannot be rewritten; bad keys never reach the table.
    EXPECT_THROW(permissoes.gravar("maria", "T2367001", "T2367001", {}), std::invalid_argument);
    EXPECT_THROW(permissoes.gravar("maria", "", "", {}), std::invalid_argument);
    EXPECT_THROW(permissoes.gravar("nomelongo", "", "T2367001", {}), std::invalid_argument);
    EXPECT_THROW(permissoes.gravar("maria", "", "T23670011234567890", {}), std::invalid_argument);
    EXPECT_EQ(committedRows("maria"), 1);
}
