// The posts register: the quantity rule first, the court row of the state
// saved and deleted with the post, the saved post current by its key.

#include "RegisterFormsSupport.h"

#include "registers/Cargos.h"
#include "registers/forms/TfCargos.h"

#include "data/TDmPesquisa.h"
#include "platform/dataset/Dataset.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

using registers::forms::TfCargos;

// Drives the posts form through its buttons and datasets, then checks the messages in the sink and
// the rows in the database. The state given to open() decides which court page and rules apply.
// Dataset 0 holds the post, 1 the Ceará court row and 3 the Maranhão one. A test presses New,
// fills the fields with set() and fillPost(), and saves; a refused save leaves the post in
// editing, so the same record can be corrected and saved again.
class TfCargosTest : public regtest::RegisterFormTest
{
protected:
    TfCargos* open(const QString& uf)
    {
        return keep(new TfCargos(env(uf, QStringLiteral("T2367501"))));
    }
    static void set(ds::Dataset* d, const char* field, const QString& value)
    {
        d->fieldByName(QString::fromLatin1(field)).setAsString(value);
    }
    // Fills what a save asks of the post itself, but neither the code nor any court field. Tests
    // add those where the state or the case needs them.
    static void fillPost(ds::Dataset* d, const QString& nome)
    {
        set(d, "NOME", nome);
        set(d, "NCARGO", "5- EXECUÇÃO");
        set(d, "SALARIO_BASE", "1500");
        set(d, "CBO", "231105");
        set(d, "TIPO_ATS", "5");
    }
};

TEST_F(TfCargosTest, QuantityRuleComesFirstInAnErrorBox)
{
    auto* f = open("PB");
    f->BTNnovo->click();
    ds::Dataset* d = f->dataset(0);
    set(d, "SALARIO_MINIMO", "S");   // and no quantity; nor name, level ...
    // Name, level and other fields are empty as well, yet exactly one message is expected: the
    // quantity rule must stop the save before the other checks speak.
    f->BTNSalvar->click();
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].title, "Erro");
    EXPECT_EQ(sink.shown[0].icon, data::MessageSink::Icon::Error);
    EXPECT_EQ(sink.shown[0].text, registers::kMsgCargoSmSemQuantidade);
    EXPECT_TRUE(d->isEditing());

    set(d, "SALARIO_MINIMO", "N");
    set(d, "QTDE_SMIN", "");
    fillPost(d, "GARI");
    f->BTNSalvar->click();
    EXPECT_EQ(committed("select SALARIO_MINIMO from CARGOS").toString(), "N");
    // For a Paraíba entity the Ceará page stays hidden.
    EXPECT_FALSE(f->pages()->isTabVisible(f->pageIndex(registers::kPaginaCargoCE)));
    ASSERT_NE(f->BTNCarregarSagres, nullptr);
    // Without the SAGRES-PB database the load says so and changes nothing.
    f->BTNCarregarSagres->click();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), registers::kMsgSagresDesconectado);
}

TEST_F(TfCargosTest, TheSagresSearchOfTheCourtCodeSaysWhenThatDatabaseIsMissing)
{
    TDmPesquisa pesquisa(dm);
    // open() sets no pesquisa, so this test builds its own environment with one. The search then
    // has its data module and fails for want of the SAGRES database.
    auto e = env("PB", "T2367501");
    e.pesquisa = &pesquisa;
    auto* f = keep(new TfCargos(std::move(e)));
    f->BTNnovo->click();
    EXPECT_FALSE(f->searchCode("CD_TCE"));
    // The refusal has to come before any search starts, so none may have been recorded.
    EXPECT_TRUE(searches.isEmpty());
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), registers::kMsgSagresDesconectado);
}

TEST_F(TfCargosTest, ANewMaranhaoPostWithoutTypedCodeIsSavedWithItsCourtRow)
{
    auto* f = open("MA");
    EXPECT_TRUE(f->pages()->isTabVisible(f->pageIndex(registers::kPaginaCargoMA)));
    f->BTNnovo->click();
    ds::Dataset* post = f->dataset(0);
    ds::Dataset* cesma = f->dataset(3);
    // New on the post puts the court row into insertion too, so its fields can be filled before
    // the post has a code.
    ASSERT_EQ(cesma->state(), ds::DatasetState::Insert);
    fillPost(post, "PROFESSOR");
    set(cesma, "ESPECIALIDADE_CARGO_TCEMA", "MATEMATICA");
    set(cesma, "REQUISITO_CARGO_TCEMA", "Superior completo");
    set(cesma, "CH_CARGO_TCEMA", "40");
    f->BTNSalvar->click();
    EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join("; ").toStdString();
    const auto codigo = committed("select CODIGO from CARGOS where NOME = 'PROFESSOR'");
    ASSERT_FALSE(codigo.isNull());
    // No code was typed, so the post gets its code in the save and the court row must receive that
    // same number.
    EXPECT_EQ(committed("select CD_CARGO from CARGOS_IN51_TCEMA").toInt(), codigo.toInt());
    EXPECT_EQ(cesma->state(), ds::DatasetState::Browse);
    EXPECT_EQ(cesma->fieldByName("CD_CARGO").value().toInt(), codigo.toInt());
}

// No type is inserted in TCM_CE_TIPO_CARGO here. The user could not choose one, so the message
// names the list to fill and not the empty field; the post is not saved without its court row
// either.
TEST_F(TfCargosTest, ACearaPostWithTheCourtListOfTypesEmptySaysWhichListToFill)
{
    auto* f = open("CE");
    f->BTNnovo->click();
    fillPost(f->dataset(0), "AGENTE");
    f->BTNSalvar->click();
    ASSERT_FALSE(sink.shown.isEmpty());
    EXPECT_EQ(sink.texts().last(), registers::kMsgTiposCargoCEVazia);
    EXPECT_TRUE(f->dataset(0)->isEditing());
    EXPECT_EQ(committed("select count(*) from CARGOS").toInt(), 0);
}

TEST_F(TfCargosTest, CearaRowFollowsThePostByItsOwnKey)
{
    // One type in the list takes the save past the empty-list message and on to the check of the
    // required field.
    exec("insert into TCM_CE_TIPO_CARGO (CODIGO, DESCRICAO) values ('01', 'EFETIVO')");
    exec("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
         "values (9, 'ZELADOR', '5- EXECUCAO', 1000, '514120', 'N')");
    // The court row's own code comes from its generator and says nothing about the post, so the
    // link to post 9 is CD_CARGO alone.
    exec("insert into CARGOS_TCMCE (CODIGO, CD_CARGO, TIPO_CARGO) values (gen_id(GEN_CARGOS_TCMCE_ID, 1), 9, '01')");
    auto* f = open("CE");
    f->BTNnovo->click();
    ds::Dataset* post = f->dataset(0);
    ds::Dataset* ce = f->dataset(1);
    set(post, "CODIGO", "5");
    fillPost(post, "AGENTE");
    // The court row's type is required.
    f->BTNSalvar->click();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), "Preencha o campo \"Tipo de Cargo\"");
    // Still only post 9: the refused save wrote nothing, not even the post without its court row.
    EXPECT_EQ(committed("select count(*) from CARGOS").toInt(), 1);
    set(ce, "TIPO_CARGO", "01");
    f->BTNSalvar->click();
    // The saved post (code 5, below the highest) is current, with its own court row.
    EXPECT_EQ(post->fieldByName("CODIGO").value().toInt(), 5);
    EXPECT_EQ(post->fieldByName("NOME").asString(), "AGENTE");
    // Exactly one row, so the court row of post 9 is not mixed in with that of post 5.
    ASSERT_EQ(ce->recordCount(), 1);
    EXPECT_EQ(ce->fieldByName("CD_CARGO").value().toInt(), 5);

    // Delete removes the post and its court row.
    question.answer = true;
    f->BTNExcluir->click();
    EXPECT_EQ(question.lastTitle, "Zevor Ozoze - Cargo");
    EXPECT_EQ(committed("select count(*) from CARGOS where CODIGO = 5").toInt(), 0);
    EXPECT_EQ(committed("select count(*) from CARGOS_TCMCE where CD_CARGO = 5").toInt(), 0);
    // The row of post 9 stays, which shows that the delete is limited to the court row of the
    // current post.
    EXPECT_EQ(committed("select count(*) from CARGOS_TCMCE where CD_CARGO = 9").toInt(), 1);
}

} // namespace
