// The code picker: its fixed lists, what a choice hands back to each caller,
// and the entity's bank accounts read from CONTAS_ENTIDADE.

#include "TestDatabase.h"
#include "UiTestSupport.h"

#include "data/TDm.h"
#include "ui/CodeLists.h"
#include "ui/TFArvore.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace ui::codelists;

namespace {

struct Recebido : ui::IReceptorArvore
{
    Devolucao valores;
    void receber(const QString& controle, const QString& valor) override { valores.emplace_back(controle, valor); }
};

Devolucao par(std::initializer_list<std::pair<const char*, const char*>> l)
{
    Devolucao d;
    for (const auto& [c, v] : l)
        d.emplace_back(QString::fromUtf8(c), QString::fromUtf8(v));
    return d;
}

} // namespace

TEST(CodePickerLists, CaptionsCountsAndEntriesAreThoseOfEachTable)
{
    struct Caso
    {
        QString chave;
        const char* legenda;
        int quantidade;
        const char* primeira;
        const char* ultima;
    };
    const Caso casos[] = {
        {kTipoServico, "Tipo de Serviço", 15, "01 - Cobrança", "98 - Pagamento Diversos"},
        {kFormaLancamento, "Forma de Lançamento", 8, "01 - Crédito em Conta Corrente",
         "31 - Pagamento de Títulos de outros Bancos"},
        {kCategoriaEvento, "Categoria do Evento", 46, "SB - Salário Base", "DE - Duênio"},
        {kDesligamento, "Selecione o tipo de Desligamento", 24,
         "10 - Rescisão com justa causa por iniciativa do empregador ou servidor demitido.",
         "90 \u2013 Desligamento por Acordo entre empregado e empregador , art. 484-A da Lei 13.467/17"},
        // The admission list carries the dismissal list's caption.
        {kAdmissao, "Selecione o tipo de Desligamento", 5, "10 - Primeiro emprego", "70 - Transferência de entrada"},
        {kAfastamento, "Selecione o tipo de Afastamento", 24, "01 - SEM OBSERVAÇÃO.", "24 - AUXÍLIO RECLUSÃO"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave.toStdString());
        const ListaArvore l = lista(c.chave);
        EXPECT_EQ(l.tipo, TipoLista::Fixa);
        EXPECT_EQ(l.legenda, QString::fromUtf8(c.legenda));
        ASSERT_EQ(l.entradas.size(), c.quantidade);
        EXPECT_EQ(l.entradas.first(), QString::fromUtf8(c.primeira));
        EXPECT_EQ(l.entradas.last(), QString::fromUtf8(c.ultima));
    }
    // Entries from the middle of the tables, blanks included.
    EXPECT_EQ(formasLancamento().at(5), QString::fromUtf8("10 - OP à disposição "));
    EXPECT_EQ(codigosAfastamento().at(3), QString::fromUtf8("04 - LICENÇA MATERNIDADE "));
    EXPECT_EQ(categoriasEvento().at(29), QString::fromUtf8("SD - Saldo Salário"));
    EXPECT_EQ(categoriasEvento().at(30), QString::fromUtf8("ID - INSS 13º"));
    EXPECT_EQ(codigosDesligamento().at(10),
              QString::fromUtf8("62 - Falecimento decorrente de acidente de trabalho típico (que ocorre no exercício "
                                "do trabalho à serviço do estabelecimento)."));
    EXPECT_EQ(tiposServico().at(12), QString::fromUtf8("80 - Pagamento Representantes/Vendedores Autorizados"));

    const ListaArvore contas = lista(kContaBradesco);
    EXPECT_EQ(contas.tipo, TipoLista::Contas);
    EXPECT_EQ(contas.banco, QStringLiteral("237"));
    EXPECT_EQ(lista(QStringLiteral("OUTRA")).tipo, TipoLista::Nenhuma);
    EXPECT_TRUE(lista(QStringLiteral("OUTRA")).legenda.isEmpty());
}

TEST(CodePickerLists, FixedEntriesHandBackTheirPartsToTheCallingControls)
{
    struct Caso
    {
        QString chave;
        const char* texto;
        QString origem;
        Devolucao esperado;
    };
    const Caso casos[] = {
        {kAfastamento, "15 - AUXILIO DOENCA", {}, par({{"CEMotivo", "15"}, {"Lmotivo", "AUXILIO DOENCA"}})},
        {kAfastamento, "04 - LICENÇA MATERNIDADE ", {}, par({{"CEMotivo", "04"}, {"Lmotivo", "LICENÇA MATERNIDADE "}})},
        {kCategoriaEvento, "SB - Salário Base", {}, par({{"CBECProv", "SB - Salário Base"}})},
        {kDesligamento, "90 \u2013 Desligamento por Acordo entre empregado e empregador , art. 484-A da Lei 13.467/17",
         {}, par({{"CBECod_Deslig", "90"}})},
        {kAdmissao, "35 - Reintegração", {}, par({{"CEAdm", "35"}})},
        {kTipoServico, "30 - Pagamento Salários", QStringLiteral("ETipoServico"), par({{"ETipoServico", "30"}})},
        {kFormaLancamento, "03 - DOC/TED", QStringLiteral("EFormaLanc"), par({{"EFormaLanc", "03"}})},
        {kTipoServico, "30 - Pagamento Salários", {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(devolucaoFixa(c.chave, QString::fromUtf8(c.texto), c.origem), c.esperado);
    }
}

TEST(CodePickerLists, AccountEntriesAndHandBackPerBankAndCaller)
{
    const ContaEntidade conta{QStringLiteral("12345"), QStringLiteral("000123456789"), QStringLiteral("12"),
                              QStringLiteral("PREFEITURA MUNICIPAL DE EXEMPLO - FOLHA")};
    struct Caso
    {
        QString chave;
        QString nomeform;
        const char* texto;
        Devolucao esperado;
    };
    const Caso casos[] = {
        // Branch and account shown as the forms show them, hyphen before the check digit, and handed
        // back as stored; the Caixa description whole, as the others.
        {kContaCaixa, QStringLiteral("PCAIXA"),
         "A: 1234-5 C: 12345678-9 Conv.: 000012 D: PREFEITURA MUNICIPAL DE EXEMPLO - FOLHA",
         par({{"Eagencia", "12345"}, {"Econta", "000123456789"}, {"EcodConv", "000012"},
              {"EDescBanco", "PREFEITURA MUNICIPAL DE EXEMPLO - FOLHA"}})},
        {kContaCaixa, kFormPagCaixaCnab150,
         "A: 1234-5 C: 12345678-9 Conv.: 000012 D: PREFEITURA MUNICIPAL DE EXEMPLO - FOLHA",
         par({{"Eagencia", "12345"}, {"Econta", "000123456789"}, {"EcodConv", "000012"}})},
        {kContaBB, kFormPagamentoBB,
         "A: 1234-5 C: 12345678-9 Conv.: 000000012 D: PREFEITURA MUNICIPAL DE EXEMPLO - FOLHA",
         par({{"Eagencia", "12345"}, {"Econta", "000123456789"},
              {"EDescBanco", "PREFEITURA MUNICIPAL DE EXEMPL"}, {"EcodConv", "000000012"}})},
        {kContaBB, kFormContraChequeBB,
         "A: 1234-5 C: 12345678-9 Conv.: 000000012 D: PREFEITURA MUNICIPAL DE EXEMPLO - FOLHA",
         par({{"Eagencia", "12345"}, {"Econta", "000123456789"}})},
        {kContaBB, QStringLiteral("OUTRO"),
         "A: 1234-5 C: 12345678-9 Conv.: 000000012 D: PREFEITURA MUNICIPAL DE EXEMPLO - FOLHA", {}},
        // Bradesco and Banco da Amazônia hand back the agreement and the
        // description as their entries show them.
        {kContaBradesco, QStringLiteral("PAGBRADESCO"),
         "A: 1234-5 C: 12345678-9 Conv: 12 D: PREFEITURA MUNICIPAL DE EXEMPLO - FOLHA",
         par({{"Eagencia", "12345"}, {"Econta", "000123456789"}, {"EcodConv", "12"},
              {"EDescConta", "PREFEITURA MUNICIPAL DE EXEMPL"}})},
        {kContaAmazonia, QStringLiteral("PAGAMAZONIA"),
         "A: 1234-5 C: 12345678-9 Conv.: 000000012 D: PREFEITURA MUNICIPAL DE EXEMPLO - FOLHA",
         par({{"Eagencia", "12345"}, {"Econta", "000123456789"}, {"EcodConv", "000000012"},
              {"EDescBanco", "PREFEITURA MUNICIPAL DE EXEMPL"}})},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.chave + QLatin1Char('/') + c.nomeform).toStdString());
        const EntradaConta e = entradaConta(c.chave, conta);
        EXPECT_EQ(e.texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(devolucaoConta(c.chave, c.nomeform, e), c.esperado);
    }
}

TEST(CodePickerLists, PartCountsFromOneAndStopsAtTheEnd)
{
    EXPECT_EQ(parte(QStringLiteral("15 - AUXILIO"), 6, 60), QStringLiteral("AUXILIO"));
    EXPECT_EQ(parte(QStringLiteral("15"), 1, 2), QStringLiteral("15"));
    EXPECT_EQ(parte(QStringLiteral("15"), 6, 60), QString());
    EXPECT_EQ(parte(QString(), 1, 2), QString());
}

TEST(CodePickerDialog, AClickHandsBackAndClosesWhileEscapeAndEmptySpotHandNothing)
{
    Recebido r;
    ui::TFArvore picker({kAfastamento, QStringLiteral("AFASTAMENTO"), &r, nullptr, {}, {}});
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Selecione o tipo de Afastamento"));
    ASSERT_EQ(picker.quantidade(), 24);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));

    // A real click on the entry "15 - AUXILIO DOENCA".
    QTreeWidgetItem* item = picker.Arvore->topLevelItem(14);
    const QRect rect = picker.Arvore->visualItemRect(item);
    picker.Arvore->scrollToItem(item);
    QTest::mouseClick(picker.Arvore->viewport(), Qt::LeftButton, {}, picker.Arvore->visualItemRect(item).center());
    EXPECT_FALSE(rect.isEmpty());
    EXPECT_EQ(r.valores, par({{"CEMotivo", "15"}, {"Lmotivo", "AUXILIO DOENCA"}}));
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_TRUE(picker.devolveu());

    Recebido nada;
    ui::TFArvore escape({kCategoriaEvento, {}, &nada, nullptr, {}, {}});
    escape.show();
    QTest::keyClick(&escape, Qt::Key_Escape);
    EXPECT_TRUE(nada.valores.empty());
    EXPECT_EQ(escape.result(), QDialog::Rejected);

    ui::TFArvore vazio({kCategoriaEvento, {}, &nada, nullptr, {}, {}});
    vazio.escolher(-1);
    EXPECT_TRUE(nada.valores.empty());
    EXPECT_FALSE(vazio.isVisible());

    // The keyboard alone: the first entry is highlighted from the start, Enter takes the highlight.
    Recebido enter;
    ui::TFArvore teclado({kAfastamento, QStringLiteral("AFASTAMENTO"), &enter, nullptr, {}, {}});
    teclado.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&teclado));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(enter.valores.size(), 2u) << "the first entry, handed back once";
    EXPECT_EQ(enter.valores.front().second, teclado.textoEntrada(0).left(2));
    EXPECT_EQ(teclado.result(), QDialog::Accepted);
    Recebido seta;
    ui::TFArvore setas({kAfastamento, QStringLiteral("AFASTAMENTO"), &seta, nullptr, {}, {}});
    setas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&setas));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    ASSERT_EQ(seta.valores.size(), 2u);
    EXPECT_EQ(seta.valores.front().second, setas.textoEntrada(1).left(2));

    // An unknown key lists nothing and keeps the caption it had.
    ui::TFArvore hsbcSemBanco({QStringLiteral("OUTRA"), {}, &nada, nullptr, {}, {}});
    EXPECT_EQ(hsbcSemBanco.quantidade(), 0);
}

TEST(CodePickerDialog, ReceiverByNameWritesTheCallersEditsAndLabels)
{
    QWidget form;
    auto* motivo = new QLineEdit(&form);
    motivo->setObjectName(QStringLiteral("CEMotivo"));
    auto* rotulo = new QLabel(&form);
    rotulo->setObjectName(QStringLiteral("Lmotivo"));
    ui::ReceptorPorNome receptor(&form);
    ui::TFArvore picker({kAfastamento, {}, &receptor, nullptr, {}, {}});
    picker.escolher(7);
    EXPECT_EQ(motivo->text(), QStringLiteral("08"));
    EXPECT_EQ(rotulo->text(), QStringLiteral("LICENÇA MEDICA"));
}

namespace {

class CodePickerAccounts : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    uitest::RecordingSink sink;
    TDm dm{&sink};

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        dm.connectMain(p);
        conta(1, "104", "12345", "123456789012", "12", "CAIXA ECONÔMICA FEDERAL - FOLHA");
        conta(2, "104", "00077", "000000000555", nullptr, "CAIXA DOIS");
        conta(3, "001", "54321", "000000098765", "1234567890", "BB FOLHA");
        conta(4, "237", "11111", "000000011111", "AB12345678", "BRADESCO FOLHA");
        conta(5, "003", "22222", "000000022222", "77", "AMAZONIA FOLHA");
        dm.commitRetaining();
    }

    void conta(int codigo, const char* banco, const char* agencia, const char* numero, const char* conv,
               const char* nome)
    {
        db::Query q(dm.VADIravid, QStringLiteral("insert into CONTAS_ENTIDADE (CODIGO, NOME, BANCO, AGENCIA, CONTA, "
                                                 "COD_CONV) values (:C, :N, :B, :A, :CT, :CV)"));
        q.bind(QStringLiteral("C"), codigo);
        q.bind(QStringLiteral("N"), QString::fromUtf8(nome));
        q.bind(QStringLiteral("B"), banco);
        q.bind(QStringLiteral("A"), agencia);
        q.bind(QStringLiteral("CT"), numero);
        q.bind(QStringLiteral("CV"), conv != nullptr ? db::Value(conv) : db::Value());
        q.executeUpdate();
    }

    ui::TFArvore::Contexto contexto(const QString& chave, const QString& nomeform, ui::IReceptorArvore* r)
    {
        ui::TFArvore::Contexto c;
        c.varvore = chave;
        c.nomeform = nomeform;
        c.receptor = r;
        c.dm = &dm;
        c.env.root = files.dir();
        c.env.mensagens = &sink;
        return c;
    }
};

} // namespace

TEST_F(CodePickerAccounts, ListsTheAccountsOfTheBankAndHandsBackTheChosenOne)
{
    Recebido r;
    ui::TFArvore caixa(contexto(kContaCaixa, QStringLiteral("PCAIXA"), &r));
    EXPECT_EQ(caixa.windowTitle(), QStringLiteral("Contas da Caixa Econômica"));
    ASSERT_EQ(caixa.quantidade(), 2);
    EXPECT_EQ(caixa.textoEntrada(0),
              QStringLiteral("A: 1234-5 C: 12345678901-2 Conv.: 000012 D: CAIXA ECONÔMICA FEDERAL - FOLHA"));
    EXPECT_EQ(caixa.textoEntrada(1), QStringLiteral("A: 0007-7 C: 55-5 Conv.: 000000 D: CAIXA DOIS"));
    caixa.escolher(0);
    EXPECT_EQ(r.valores, par({{"Eagencia", "12345"}, {"Econta", "123456789012"}, {"EcodConv", "000012"},
                              {"EDescBanco", "CAIXA ECONÔMICA FEDERAL - FOLHA"}}));

    struct Caso
    {
        QString chave;
        QString nomeform;
        Devolucao esperado;
    };
    const Caso casos[] = {
        {kContaBB, kFormAberturaBB, par({{"Eagencia", "54321"}, {"Econta", "000000098765"}})},
        {kContaBradesco, {},
         par({{"Eagencia", "11111"}, {"Econta", "000000011111"}, {"EcodConv", "AB12345678"},
              {"EDescConta", "BRADESCO FOLHA"}})},
        {kContaAmazonia, {},
         par({{"Eagencia", "22222"}, {"Econta", "000000022222"}, {"EcodConv", "000000077"},
              {"EDescBanco", "AMAZONIA FOLHA"}})},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave.toStdString());
        Recebido rc;
        ui::TFArvore picker(contexto(c.chave, c.nomeform, &rc));
        ASSERT_EQ(picker.quantidade(), 1);
        picker.escolher(0);
        EXPECT_EQ(rc.valores, c.esperado);
    }
}

TEST_F(CodePickerAccounts, ABankWithoutAccountsListsNothingAndHandsNothingBack)
{
    Recebido r;
    ui::TFArvore hsbc(contexto(kContaHsbc, QStringLiteral("PHSBC"), &r));
    EXPECT_EQ(hsbc.quantidade(), 0);
    hsbc.escolher(0);
    EXPECT_TRUE(r.valores.empty());
    EXPECT_FALSE(hsbc.devolveu());
    EXPECT_TRUE(sink.shown.isEmpty());
}

// A bank without an account is said, with where to register one, instead of an empty window; a
// list that has accounts opens as before.
TEST_F(CodePickerAccounts, ABankWithoutAccountsIsSaidWithWhereToRegisterOneInsteadOfAnEmptyWindow)
{
    // Any window the picker opens is closed at once and counted, so that a picker shown empty fails here.
    int abertas = 0;
    QTimer fechar;
    QObject::connect(&fechar, &QTimer::timeout, [&abertas] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            ++abertas;
            w->close();
        }
    });
    fechar.start(20);

    Recebido r;
    EXPECT_FALSE(ui::TFArvore::mostrar(contexto(kContaHsbc, QStringLiteral("PHSBC"), &r)));
    EXPECT_EQ(abertas, 0);
    EXPECT_TRUE(r.valores.empty());
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(sink.shown[0].text,
              QStringLiteral("Nenhuma conta do banco 399 (HSBC) está cadastrada para a entidade. Cadastre-a em "
                             "Utilitários > Entidade > Contas bancárias da Entidade, com o banco 399, e escolha-a aqui."));

    sink.shown.clear();
    EXPECT_FALSE(ui::TFArvore::mostrar(contexto(kContaBB, kFormPagamentoBB, &r)));
    EXPECT_EQ(abertas, 1);
    EXPECT_TRUE(sink.shown.isEmpty());
}
