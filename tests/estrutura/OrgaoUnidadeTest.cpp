// Organs and budget units: numbers generated in the numbered structure only,
// padded when their edit is left, kept when the organ changes; the organ's
// court code copied; a referenced organ's delete refused by the database; the
// expense authoriser's checks in order.

#include "EstruturaSupport.h"

#include "registers/forms/TFrmUnidOrc.h"
#include "registers/forms/TfOrgao.h"

#include "platform/dataset/Dataset.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using registers::forms::TFrmUnidOrc;
using registers::forms::TfOrgao;

// Each test builds its form on the base fixture's database, acts through its buttons and edits,
// then reads the result back with committed(), so what is checked is the stored row and not merely
// what the form shows.
class OrgaoUnidadeTest : public estruturatest::EstruturaTest
{
protected:
    // Trimmed so that the blank padding of a fixed-width column does not matter in the
    // comparisons.
    QString stored(const QString& sql) { return committed(sql).toString().trimmed(); }
    // Types into an edit and leaves it.
    void digitar(QWidget* w, const char* text)
    {
        // A null pointer or a widget that is not a line edit gives null here. The fatal assertion
        // then leaves this helper only; the calling test goes on.
        auto* e = qobject_cast<QLineEdit*>(w);
        ASSERT_NE(e, nullptr);
        e->clear();
        // With an empty text no key is sent, so the edit is simply left blank.
        QTest::keyClicks(e, text);
        // Key clicks neither move the focus nor press Enter, so the signal is emitted by hand;
        // without it, handlers that run on leaving the edit would not be reached.
        emit e->editingFinished();
    }
};

TEST_F(OrgaoUnidadeTest, OrgansAreNumberedOnlyInTheNumberedStructure)
{
    auto* f = keep(new TfOrgao(env(QStringLiteral("CE"), QStringLiteral("T2367601"))));
    ASSERT_TRUE(f->numerada());
    ds::Dataset* d = f->dataset(0);
    // The cases build on one another: the empty number is given 03, then "00" also counts as no
    // number and gets the next one, 04, while 7 is only padded to 07.
    const struct
    {
        const char* typed;
        const char* expected;
    } cases[] = {{"", "03"}, {"00", "04"}, {"7", "07"}};
    for (const auto& c : cases) {
        f->BTNnovo->click();
        // The name carries the expected number, e.g. "ORGAO 03", so the select below finds the row
        // of this turn.
        d->fieldByName("NOME").setAsString(QStringLiteral("ORGAO %1").arg(c.expected));
        d->fieldByName("CDORG_TCM").setAsString("09");
        digitar(f->control("NUM_ORGAO"), c.typed);
        f->BTNSalvar->click();
        // Browse state shows that the save went through; a refusal would leave its message in the
        // sink, which is printed here.
        ASSERT_EQ(d->state(), ds::DatasetState::Browse) << sink.texts().join('|').toStdString();
        EXPECT_EQ(stored(QStringLiteral("select NUM_ORGAO from ORGAO where NOME = 'ORGAO %1'").arg(c.expected)),
                  c.expected);
    }
    // The right asked is the form code passed to env(), a colon and the action.
    EXPECT_EQ(gate.asks.first(), "T2367601:INSERIR");

    // Outside the numbered structure there is no number to type, require or generate.
    configuracao(QStringLiteral("CE"), 0);
    // A new form is opened after the configuration changes; f was built while the numbering was
    // on.
    auto* g = keep(new TfOrgao(env(QStringLiteral("CE"), QStringLiteral("T2367601"))));
    EXPECT_FALSE(g->numerada());
    EXPECT_EQ(g->control("NUM_ORGAO"), nullptr);
    g->BTNnovo->click();
    g->dataset(0)->fieldByName("NOME").setAsString("LIVRE");
    g->dataset(0)->fieldByName("CDORG_TCM").setAsString("09");
    g->BTNSalvar->click();
    // The column must stay null, not become an empty text or a generated number.
    EXPECT_TRUE(committed("select NUM_ORGAO from ORGAO where NOME = 'LIVRE'").isNull());
}

TEST_F(OrgaoUnidadeTest, AReferencedOrganIsNotDeletedAndTheOtherPagesNeedASavedOrgan)
{
    auto* f = keep(new TfOrgao(env(QStringLiteral("CE"), QStringLiteral("T2367601"))));
    ds::Dataset* d = f->dataset(0);
    ASSERT_TRUE(d->locate("CODIGO", db::Value(1)));
    // Answers the confirmation with yes, so that the delete goes on to the database and the
    // refusal seen below is the database's.
    question.answer = true;
    f->BTNExcluir->click();
    EXPECT_EQ(question.lastTitle, "Zevor Ozoze - Órgão");
    EXPECT_EQ(committed("select count(*) from ORGAO where CODIGO = 1").toInt(), 1);
    // Fatal, because last() on an empty list is not allowed.
    ASSERT_FALSE(sink.shown.isEmpty());
    EXPECT_EQ(sink.texts().last(), "Violação de relacionamento entre os campos \"Órgão\" da tabela "
                                   "\"Unidade Orçamentária\" e \"Código\" da tabela \"Órgão\"");

    // An unsaved organ keeps the first page in front.
    f->BTNnovo->click();
    EXPECT_FALSE(f->choosePage(QStringLiteral("Cargos Comissionados")));
    // The pending insert must be dropped before organ 1 can be made current again for the
    // authoriser's part.
    f->BTNCancelar->click();

    // The authoriser: registration, year and month asked in that order; the registration padded.
    ASSERT_TRUE(d->locate("CODIGO", db::Value(1)));
    ASSERT_TRUE(f->choosePage(QStringLiteral("Ordenador de Despesa")));
    // With the authoriser's page in front the same buttons act on that page's dataset, number 2,
    // and no longer on the organ's.
    f->BTNnovo->click();
    ds::Dataset* o = f->dataset(2);
    // Nothing is filled in yet, so the registration is asked for first. Each later save has one
    // more field filled and so reaches the next check.
    f->BTNSalvar->click();
    // The index 2 picks the control of the authoriser's dataset. Leaving the edit pads 123 to the
    // seven digits 0000123 expected at the end.
    digitar(f->control("MATRICULA", 2), "123");
    f->BTNSalvar->click();
    o->fieldByName("ANO").setAsString("2024");
    f->BTNSalvar->click();
    // The sink still holds the message of the refused delete, so only the last three are compared.
    const QStringList texts = sink.texts().mid(sink.texts().size() - 3);
    EXPECT_EQ(texts, (QStringList{"Informe a matrícula", "Informe o ano", "Informe o mês"}));
    o->fieldByName("MES").setAsString("03");
    f->BTNSalvar->click();
    // The row takes its CD_ORGAO from the organ that was current when the page was opened, here 1.
    EXPECT_EQ(stored("select MATRICULA || '/' || CD_ORGAO from ORDENADOR_DESPESA"), "0000123/1");
}

TEST_F(OrgaoUnidadeTest, CourtCompanionsOfParaAndMaranhao)
{
    // PA: the organ's e-Contas row is created, saved and deleted with it.
    configuracao(QStringLiteral("PA"), 0);
    // The municipality code must equal the COD_MUNICIPIO of the organ inserted next, '123', for
    // the pair to belong together.
    exec("update PARAMS_SYSTEM set COD_MUN = '123'");
    exec("insert into ORGAO_MUN_SAGRESPA (CODIGO, COD_MUNICIPIO, NUMERO_ORGAO, DESCRICAO) values (4, '123', 1, 'PREFEITURA')");
    auto* f = keep(new TfOrgao(env(QStringLiteral("PA"), QStringLiteral("T2367601"))));
    ds::Dataset* d = f->dataset(0);
    EXPECT_NE(f->findChild<QGroupBox*>("GBEContas"), nullptr);
    bool rotulo = false;
    for (auto* l : f->findChildren<QLabel*>())
        rotulo = rotulo || l->text() == "Código Órgão*";
    EXPECT_TRUE(rotulo);
    // The court's municipal organs are listed by number and description.
    auto* municipais = f->findChild<QComboBox*>("cbOrgMunSagres");
    ASSERT_NE(municipais, nullptr);
    EXPECT_NE(municipais->findText("1-PREFEITURA"), -1);
    f->BTNnovo->click();
    // The companion row is opened for editing by the New button, together with the organ, and
    // needs no button of its own.
    ASSERT_NE(f->sagres(), nullptr);
    EXPECT_TRUE(f->sagres()->isEditing());
    d->fieldByName("NOME").setAsString("CAMARA");
    d->fieldByName("CDORG_TCM").setAsString("05");
    // 4 is the CODIGO of the municipal organ inserted above, not its number 1 that starts the text
    // in the list.
    f->sagres()->fieldByName("CD_ORG_MUN_SAGRES").setAsInt(4);
    f->BTNSalvar->click();
    ASSERT_EQ(d->state(), ds::DatasetState::Browse) << sink.texts().join('|').toStdString();
    // The key is read after the save and compared as text: with key 3 the stored pair would be
    // "3/4".
    const QString codigo = d->fieldByName("CODIGO").asString();
    EXPECT_EQ(stored("select CD_ORGAO || '/' || CD_ORG_MUN_SAGRES from ORGAO_SAGRESPA"), codigo + "/4");
    question.answer = true;
    // Unlike organ 1 in the test above, this new organ has no budget unit pointing to it, so its
    // delete is accepted.
    f->BTNExcluir->click();
    EXPECT_EQ(committed("select count(*) from ORGAO_SAGRESPA").toInt(), 0);

    // MA: an unknown CESMA unit cancels the organ's changes.
    configuracao(QStringLiteral("MA"), 0);
    exec("insert into ORGAO_IN51_TCEMA (CODIGO, IDENTIFICADOR_UNIDADE, NOME_UNIDADE, COD_IBGE_UNIDADE) "
         "values (9, '777', 'UNIDADE SETE', null)");
    auto* g = keep(new TfOrgao(env(QStringLiteral("MA"), QStringLiteral("T2367601"))));
    ASSERT_TRUE(g->dataset(0)->locate("CODIGO", db::Value(1)));
    g->BTNeditar->click();
    // A change in another field makes the cancelling visible: the name must be back to SECRETARIA
    // afterwards.
    g->dataset(0)->fieldByName("NOME").setAsString("OUTRO NOME");
    digitar(g->edUnidadeTcema(), "777");   // no entity in use: no unit of its municipality
    g->BTNSalvar->click();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), "Unidade CESMA inválida");
    // The form leaves editing here, whereas a missing organ in the budget unit form keeps the
    // operator's input.
    EXPECT_EQ(g->dataset(0)->state(), ds::DatasetState::Browse);
    EXPECT_EQ(stored("select NOME from ORGAO where CODIGO = 1"), "SECRETARIA");
    g->BTNeditar->click();
    digitar(g->edUnidadeTcema(), "");
    g->BTNSalvar->click();
    // A blank unit is accepted and stored as 0, not as null.
    EXPECT_EQ(stored("select CD_IN51_TCEMA from ORGAO where CODIGO = 1"), "0");
}

TEST_F(OrgaoUnidadeTest, BudgetUnitsAreNumberedWithinTheirOrganAndCopyItsCourtCode)
{
    // The organ's number '03' and its court code '07' differ on purpose, so the checks below can
    // tell which of the two was copied.
    exec("insert into ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO, SIOPE) values (3, 'SAUDE', '07', '03', 'N')");
    auto* f = keep(new TFrmUnidOrc(env(QStringLiteral("CE"), QStringLiteral("T2368401"))));
    ASSERT_TRUE(f->numerada());
    ds::Dataset* d = f->dataset(0);

    // Without organ the new unit is refused.
    f->BTNnovo->click();
    d->fieldByName("NOME").setAsString("SEM ORGAO");
    d->fieldByName("CD_UNID_ORC_TCM").setAsString("01");
    f->BTNSalvar->click();
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_EQ(sink.shown.last().text, "Informe o órgão.");
    EXPECT_EQ(sink.shown.last().title, "Atenção");
    // The refused insert stays open and is finished below: its court code 01 is kept, while the
    // organ and the name are filled in.
    EXPECT_TRUE(d->isEditing());

    // Leaving the edit pads 3 to 03 and looks the organ up by that number, which brings its name.
    digitar(f->edNumOrgao(), "3");
    EXPECT_EQ(f->edNumOrgao()->text(), "03");
    EXPECT_EQ(f->nomeOrgao()->text(), "SAUDE");
    d->fieldByName("NOME").setAsString("HOSPITAL");
    f->BTNSalvar->click();
    ASSERT_EQ(d->state(), ds::DatasetState::Browse) << sink.texts().join('|').toStdString();
    f->BTNnovo->click();
    digitar(f->edNumOrgao(), "03");
    d->fieldByName("NOME").setAsString("POSTO");
    d->fieldByName("CD_UNID_ORC_TCM").setAsString("02");
    // "00" again means no number. HOSPITAL already took 01 in organ 03, so this unit gets 02.
    digitar(f->control("NUM_UO"), "00");
    f->BTNSalvar->click();
    f->BTNnovo->click();
    digitar(f->edNumOrgao(), "02");
    d->fieldByName("NOME").setAsString("CRECHE");
    d->fieldByName("CD_UNID_ORC_TCM").setAsString("03");
    // A number typed by the operator is kept and padded: 5 becomes 05.
    digitar(f->control("NUM_UO"), "5");
    f->BTNSalvar->click();
    // The unit's number comes first, then the organ's court code: 01 and 07 give "0107".
    EXPECT_EQ(stored("select NUM_UO || CD_ORG_TCM from UNID_ORC where NOME = 'HOSPITAL'"), "0107");
    EXPECT_EQ(stored("select NUM_UO || CD_ORG_TCM from UNID_ORC where NOME = 'POSTO'"), "0207");
    EXPECT_EQ(stored("select NUM_UO || CD_ORG_TCM from UNID_ORC where NOME = 'CRECHE'"), "0502");

    // Another organ while editing: the unit keeps its number and takes the organ's court code.
    ASSERT_TRUE(d->locate("NOME", db::Value(QStringLiteral("POSTO"))));
    f->BTNeditar->click();
    digitar(f->edNumOrgao(), "01");
    f->BTNSalvar->click();
    // Reads as number 02, court code 01 and organ key 1. Only the last two follow the new organ.
    EXPECT_EQ(stored("select NUM_UO || CD_ORG_TCM || CD_ORGAO from UNID_ORC where NOME = 'POSTO'"), "02011");
}

} // namespace
