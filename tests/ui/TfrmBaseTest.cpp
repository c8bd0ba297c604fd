#include "ui/DBEdit.h"
#include "ui/DBGrid.h"
#include "ui/JanelaGerandoConsulta.h"
#include "ui/TFrmStatus.h"
#include "ui/TfrmBase.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetError.h"
#include "platform/db/Db.h"

#include "TestDatabase.h"
#include "UiTestSupport.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using ds::DatasetState;
using uitest::FakeGate;
using uitest::FakeQuestion;
using uitest::RecordingSink;

// A small register derived from the base: the source register's fields, a
// search field that works while browsing (tag 1) and the list.
class TfFonteTeste : public ui::TfrmBase
{
public:
    explicit TfFonteTeste(ui::RegisterFormContext c)
        : TfrmBase(std::move(c))
    {
        setWindowTitle(QStringLiteral("Fontes de Recursos"));
        auto* layout = new QVBoxLayout(dataArea());
        layout->setContentsMargins(0, 0, 0, 0);

        auto* busca = new QGroupBox(QStringLiteral("Localizar"), dataArea());
        busca->setProperty("tag", 1);
        auto* buscaLayout = new QFormLayout(busca);
        edBusca = new QLineEdit(busca);
        edBusca->setObjectName(QStringLiteral("edBusca"));
        edBusca->setProperty("tag", 1);
        buscaLayout->addRow(QStringLiteral("Nome:"), edBusca);
        layout->addWidget(busca);

        GBox1 = new QGroupBox(QStringLiteral("Dados"), dataArea());
        auto* dados = new QFormLayout(GBox1);
        edCodigo = new ui::DBEdit(dsbase, QStringLiteral("CODIGO"), GBox1);
        edCodigo->setMaximumWidth(90);
        edNome = new ui::DBEdit(dsbase, QStringLiteral("NOME"), GBox1);
        edNome->setObjectName(QStringLiteral("edNome"));
        dados->addRow(QStringLiteral("Código:"), edCodigo);
        dados->addRow(QStringLiteral("Nome:"), edNome);
        layout->addWidget(GBox1);

        grade = new ui::DBGrid(dsbase, dataArea());
        grade->setMinimumHeight(140);
        layout->addWidget(grade, 1);
        setTabOrder(edCodigo, edNome);
        resize(560, 400);
    }

    // The base's operations, as a derived form reaches them.
    using TfrmBase::focusFirstInput;

    QLineEdit* edBusca;
    QGroupBox* GBox1;
    ui::DBEdit* edCodigo;
    ui::DBEdit* edNome;
    ui::DBGrid* grade;
};

class TfrmBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        att = db::Attachment::attach(params());
        tx.start(att);
        fonte = makeFonte();
        fonte->open();
    }

    void TearDown() override
    {
        delete form.data();
        QApplication::processEvents();
    }

    db::ConnectParams params() const
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        return p;
    }

    std::unique_ptr<ds::Dataset> makeFonte()
    {
        auto d = std::make_unique<ds::Dataset>(tx);
        d->setObjectName(QStringLiteral("TblFonte"));
        // Code 0 is the blank "none" row that every database has.
        d->setSql(QStringLiteral("select * from FONTE where CODIGO > 0 order by CODIGO"));
        d->setUpdateTable(QStringLiteral("FONTE"), {QStringLiteral("CODIGO")});
        d->setGenerator(QStringLiteral("CODIGO"), QStringLiteral("GEN_FONTE_ID"));
        return d;
    }

    // Rows of FONTE with this name, as another attachment sees them.
    std::int64_t seenByOthers(const QString& nome)
    {
        db::Attachment other = db::Attachment::attach(params());
        db::Transaction t(other);
        return db::scalar(t, QStringLiteral("select count(*) from FONTE where NOME = :NOME"), {{"NOME", nome}}).toInt();
    }

    void addCommitted(const QString& nome)
    {
        tx.execute(QStringLiteral("insert into FONTE (CODIGO, NOME) values (gen_id(GEN_FONTE_ID, 1), :NOME)"),
                   {{"NOME", nome}});
        tx.commitRetaining();
    }

    TfFonteTeste* openForm()
    {
        ui::RegisterFormContext c;
        c.gate = &gate;
        c.codigoform = QStringLiteral("T2369001");
        c.messages = &sink;
        c.question = &question;
        c.mainTransaction = &tx;
        c.nomeform = &nomeform;
        auto* f = new TfFonteTeste(std::move(c));
        form = f;
        f->dsbase->setDataset(fonte.get());
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        return f;
    }

    static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    static void expectBrowseButtons(const ui::TfrmBase& f, bool browse)
    {
        for (const QPushButton* b : {f.BTNnovo, f.BTNeditar, f.BTNExcluir, f.BTNSair, f.BTNLocalizar})
            EXPECT_EQ(b->isEnabled(), browse) << b->objectName().toStdString();
        for (const QPushButton* b : {f.BTNSalvar, f.BTNCancelar})
            EXPECT_EQ(b->isEnabled(), !browse) << b->objectName().toStdString();
    }

    testsupport::TestDatabase tdb;
    db::Attachment att;
    db::Transaction tx;
    std::unique_ptr<ds::Dataset> fonte;
    FakeGate gate;
    RecordingSink sink;
    FakeQuestion question;
    QString nomeform = QStringLiteral("FFonte");
    QPointer<TfFonteTeste> form;
};

TEST_F(TfrmBaseTest, ButtonRowCaptionsAndTabOrder)
{
    TfFonteTeste* f = openForm();
    EXPECT_TRUE(nomeform.isEmpty());   // cleared when the form is created
    const std::pair<QPushButton*, const char*> captions[] = {
        {f->BTNLocalizar, "Localizar (F3)"}, {f->BTNnovo, "&Novo"}, {f->BTNSalvar, "&Salvar"},
        {f->BTNeditar, "&Editar"}, {f->BTNCancelar, "&Cancelar"}, {f->BTNExcluir, "E&xcluir"},
        {f->BTNSair, "Sai&r"}};
    for (const auto& [button, caption] : captions)
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
    // Novo, Salvar, Editar, Cancelar, Excluir, Sair, Localizar.
    QWidget* w = f->BTNnovo;
    QStringList order;
    for (int i = 0; i < 7; ++i, w = w->nextInFocusChain())
        order << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    EXPECT_EQ(order, QStringList({"BTNnovo", "BTNSalvar", "BTNeditar", "BTNCancelar", "BTNExcluir", "BTNSair",
                                  "BTNLocalizar"}));
    EXPECT_LT(f->BTNLocalizar->x(), f->BTNnovo->x());
    EXPECT_LT(f->BTNnovo->x(), f->BTNSair->x());
}

TEST_F(TfrmBaseTest, NewTypeSaveFollowsTheStatesAndCommitsForOthersToSee)
{
    TfFonteTeste* f = openForm();
    expectBrowseButtons(*f, true);
    EXPECT_FALSE(f->edNome->isEnabled());
    EXPECT_FALSE(f->GBox1->isEnabled());
    EXPECT_TRUE(f->edBusca->isEnabled());     // tag 1: works while browsing

    click(f->BTNnovo);
    EXPECT_EQ(fonte->state(), DatasetState::Insert);
    expectBrowseButtons(*f, false);
    EXPECT_TRUE(f->edNome->isEnabled());
    EXPECT_TRUE(f->edBusca->isEnabled());
    // The first data control takes the focus (the search field is no data control).
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigo);

    // Enter moves on; typed letters become capitals.
    QTest::keyClick(f->edCodigo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->edNome);
    QTest::keyClicks(f->edNome, QStringLiteral("tesouro municipal"));
    EXPECT_EQ(f->edNome->text(), QStringLiteral("TESOURO MUNICIPAL"));

    click(f->BTNSalvar);
    EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join('|').toStdString();
    EXPECT_EQ(fonte->state(), DatasetState::Browse);
    expectBrowseButtons(*f, true);
    EXPECT_FALSE(f->edNome->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f->BTNnovo);
    EXPECT_GT(fonte->fieldByName("CODIGO").asInt(), 0);       // the generated key
    EXPECT_EQ(f->edCodigo->text(), fonte->fieldByName("CODIGO").asString());
    EXPECT_EQ(seenByOthers(QStringLiteral("TESOURO MUNICIPAL")), 1);
    EXPECT_EQ(gate.asks, QStringList{"T2369001:INSERIR"});

    // Edit, change, cancel: nothing written.
    click(f->BTNeditar);
    EXPECT_EQ(fonte->state(), DatasetState::Edit);
    f->edNome->setFocus();
    QTest::keyClicks(f->edNome, QStringLiteral(" x"));
    click(f->BTNCancelar);
    EXPECT_EQ(fonte->state(), DatasetState::Browse);
    EXPECT_EQ(f->edNome->text(), QStringLiteral("TESOURO MUNICIPAL"));
    EXPECT_EQ(fonte->fieldByName("NOME").asString(), QStringLiteral("TESOURO MUNICIPAL"));
    EXPECT_EQ(QApplication::focusWidget(), f->BTNnovo);
}

// A dataset that opens only after the form is shown (its first use in the run: the fields and
// their required flags are known from then on) marks its required labels as it opens, before
// anything is typed or refused.
TEST_F(TfrmBaseTest, RequiredMarksComeWhenTheDatasetOpensAfterTheFormIsShown)
{
    fonte = makeFonte();   // never opened: no fields yet
    TfFonteTeste* f = openForm();
    auto* dados = static_cast<QFormLayout*>(f->GBox1->layout());
    auto* nome = static_cast<QLabel*>(dados->labelForField(f->edNome));
    EXPECT_EQ(nome->text(), QStringLiteral("Nome:"));
    fonte->open();
    QApplication::processEvents();
    EXPECT_EQ(nome->text(), QStringLiteral("Nome:*"));
    EXPECT_EQ(static_cast<QLabel*>(dados->labelForField(f->edCodigo))->text(), QStringLiteral("Código:"));
    // Closed and opened again: one marker.
    fonte->close();
    fonte->open();
    QApplication::processEvents();
    EXPECT_EQ(nome->text(), QStringLiteral("Nome:*"));
}

TEST_F(TfrmBaseTest, FormCheckRefusesAnEmptyRequiredFieldAndKeepsTheRecordInEditing)
{
    TfFonteTeste* f = openForm();
    click(f->BTNnovo);
    click(f->BTNSalvar);
    // The generated key is not asked for; the name is, by its label on the form, and the
    // cursor goes to it. The label carries the required marker; the key's does not.
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("Preencha o campo \"Nome (Dados)\""));
    EXPECT_EQ(sink.shown[0].icon, data::MessageSink::Icon::Warning);
    EXPECT_EQ(QApplication::focusWidget(), f->edNome);
    auto* dados = static_cast<QFormLayout*>(f->GBox1->layout());
    EXPECT_EQ(static_cast<QLabel*>(dados->labelForField(f->edNome))->text(), QStringLiteral("Nome:*"));
    EXPECT_EQ(static_cast<QLabel*>(dados->labelForField(f->edCodigo))->text(), QStringLiteral("Código:"));
    EXPECT_EQ(fonte->state(), DatasetState::Insert);
    expectBrowseButtons(*f, false);
    EXPECT_EQ(db::scalar(tx, QStringLiteral("select count(*) from FONTE where CODIGO > 0")).toInt(), 0);

    // Completed, it saves.
    QTest::keyClicks(f->edNome, QStringLiteral("fundeb"));
    click(f->BTNSalvar);
    EXPECT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(seenByOthers(QStringLiteral("FUNDEB")), 1);
}

TEST_F(TfrmBaseTest, OtherDataSourcesPostWithoutTheFormCheckAndErrorsGoToTheHandler)
{
    TfFonteTeste* f = openForm();
    auto segunda = makeFonte();
    segunda->open();
    f->DsBase3->setDataset(segunda.get());
    f->IndiceDataSource = 2;
    auto* rotulo = new QLabel(QStringLiteral("Descrição:"), f->dataArea());
    auto* nome = new ui::DBEdit(f->DsBase3, QStringLiteral("NOME"), f->dataArea());
    rotulo->setBuddy(nome);
    rotulo->show();
    nome->QWidget::show();

    click(f->BTNnovo);
    EXPECT_EQ(segunda->state(), DatasetState::Insert);
    EXPECT_EQ(fonte->state(), DatasetState::Browse);
    expectBrowseButtons(*f, false);

    // No form check here: the post itself refuses, and the application's
    // handling shows its message, naming the field by its label on the form,
    // and rolls back; the record stays in editing with the cursor on the field.
    f->BTNnovo->setFocus();
    click(f->BTNSalvar);
    EXPECT_EQ(sink.texts(),
              QStringList{QStringLiteral("Campo(s) obrigatório(s) não preenchido(s): \"Descrição\"")});
    EXPECT_EQ(segunda->state(), DatasetState::Insert);
    EXPECT_EQ(QApplication::focusWidget(), nome);

    segunda->fieldByName("NOME").setAsString(QStringLiteral("CONVÊNIO"));
    click(f->BTNSalvar);
    EXPECT_EQ(segunda->state(), DatasetState::Browse);
    EXPECT_EQ(seenByOthers(QStringLiteral("CONVÊNIO")), 1);

    // An error handler set by the application takes the exceptions instead.
    std::vector<std::exception_ptr> taken;
    f->setErrorHandler([&](std::exception_ptr e) { taken.push_back(e); });
    click(f->BTNnovo);
    click(f->BTNSalvar);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_THROW(std::rethrow_exception(taken[0]), ds::RequiredFieldError);
    EXPECT_EQ(sink.shown.size(), 1);
    f->BTNCancelarClick();
    segunda.reset();   // the data source lets go of a dataset that is destroyed
    EXPECT_EQ(f->DsBase3->dataset(), nullptr);
}

TEST_F(TfrmBaseTest, DeleteAsksFirstAndCommits)
{
    addCommitted(QStringLiteral("RECURSOS PRÓPRIOS"));
    fonte->refresh();
    TfFonteTeste* f = openForm();
    ASSERT_EQ(fonte->recordCount(), 1);

    question.answer = false;
    click(f->BTNExcluir);
    EXPECT_EQ(question.asked, QStringList{QStringLiteral("Tem certeza que deseja excluir o registro")});
    EXPECT_EQ(question.lastTitle, QStringLiteral("Zevor Ozoze"));
    EXPECT_EQ(fonte->recordCount(), 1);

    question.answer = true;
    click(f->BTNExcluir);
    EXPECT_EQ(fonte->recordCount(), 0);
    EXPECT_EQ(seenByOthers(QStringLiteral("RECURSOS PRÓPRIOS")), 0);

    // On a page whose dataset is empty nothing is asked, even with rows elsewhere.
    addCommitted(QStringLiteral("OUTRA"));
    fonte->refresh();
    auto vazia = makeFonte();
    vazia->setSql(QStringLiteral("select * from FONTE where 1 = 0"));
    vazia->open();
    f->dsBase2->setDataset(vazia.get());
    f->IndiceDataSource = 1;
    question.asked.clear();
    click(f->BTNExcluir);
    EXPECT_TRUE(question.asked.isEmpty());
    EXPECT_EQ(fonte->recordCount(), 1);
    f->dsBase2->setDataset(nullptr);
}

TEST_F(TfrmBaseTest, RefusedRightsStopNewEditAndDelete)
{
    addCommitted(QStringLiteral("ROYALTIES"));
    fonte->refresh();
    gate.granted.clear();
    question.answer = true;
    TfFonteTeste* f = openForm();

    click(f->BTNnovo);
    click(f->BTNeditar);
    click(f->BTNExcluir);
    EXPECT_EQ(gate.asks, QStringList({"T2369001:INSERIR", "T2369001:EDITAR", "T2369001:EXCLUIR"}));
    EXPECT_EQ(fonte->state(), DatasetState::Browse);
    EXPECT_EQ(fonte->recordCount(), 1);
    EXPECT_TRUE(question.asked.isEmpty());
    expectBrowseButtons(*f, true);
    EXPECT_TRUE(sink.shown.isEmpty());   // the gate speaks for itself
}

TEST_F(TfrmBaseTest, KeyboardAcceleratorsEscapeAndTheGrid)
{
    addCommitted(QStringLiteral("A"));
    addCommitted(QStringLiteral("B"));
    fonte->refresh();
    TfFonteTeste* f = openForm();

    // The grid follows the dataset and moves it; Enter stays with the grid.
    EXPECT_EQ(f->grade->currentIndex().row(), 0);
    f->grade->setFocus();
    f->grade->setCurrentIndex(f->grade->model()->index(1, 0));
    EXPECT_EQ(fonte->currentRow(), 1);
    EXPECT_EQ(f->edNome->text(), QStringLiteral("B"));
    QTest::keyClick(f->grade, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->grade);
    fonte->first();
    EXPECT_EQ(f->grade->currentIndex().row(), 0);
    EXPECT_EQ(f->edNome->text(), QStringLiteral("A"));

    // Alt+E edits, Esc leaves the edit (the form stays), Esc again closes it.
    // (an accelerator presses its button with a short animation)
    QTest::keyClick(f, Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fonte->state() == DatasetState::Edit; }, 2000));
    QTest::keyClicks(f->edNome, QStringLiteral("Z"));
    QTest::keyClick(f->edNome, Qt::Key_Escape);     // drops the typing in the control
    EXPECT_EQ(f->edNome->text(), QStringLiteral("A"));
    QTest::keyClick(f->edNome, Qt::Key_Escape);     // leaves the edit
    EXPECT_EQ(fonte->state(), DatasetState::Browse);
    EXPECT_TRUE(f->isVisible());

    // Enter on a button presses it. Closing with an edit pending drops the
    // edit rather than leaving the shared dataset in edit.
    f->BTNnovo->setFocus();
    QTest::keyClick(f->BTNnovo, Qt::Key_Return);
    EXPECT_EQ(fonte->state(), DatasetState::Insert);
    f->close();
    QApplication::processEvents();
    EXPECT_EQ(fonte->state(), DatasetState::Browse);
    EXPECT_EQ(fonte->recordCount(), 2);
}

TEST_F(TfrmBaseTest, F3PressesTheSearchButtonOfTheDerivedForm)
{
    TfFonteTeste* f = openForm();
    int searches = 0;
    QObject::connect(f->BTNLocalizar, &QPushButton::clicked, f, [&] { ++searches; });
    QTest::keyClick(f, Qt::Key_F3);
    EXPECT_EQ(searches, 1);
    click(f->BTNnovo);
    QTest::keyClick(f, Qt::Key_F3);   // no search while editing
    EXPECT_EQ(searches, 1);
}

TEST_F(TfrmBaseTest, TaggedControlsStayEnabledWhileBrowsing)
{
    TfFonteTeste* f = openForm();
    auto* tag0 = new QLineEdit(f->dataArea());
    auto* tag1 = new QLineEdit(f->dataArea());
    tag1->setProperty("tag", 1);
    f->DesabilitarEntradas();
    EXPECT_FALSE(tag0->isEnabled());
    EXPECT_TRUE(tag1->isEnabled());
    f->HabilitarEntradas();
    EXPECT_TRUE(tag0->isEnabled());
    EXPECT_TRUE(tag1->isEnabled());
    // The buttons are no input controls.
    f->DesabilitarEntradas();
    EXPECT_TRUE(f->BTNnovo->isEnabled());
}

TEST_F(TfrmBaseTest, ScreenshotOfASmallDerivedForm)
{
    addCommitted(QStringLiteral("TESOURO MUNICIPAL"));
    addCommitted(QStringLiteral("FUNDEB 70%"));
    fonte->refresh();
    TfFonteTeste* f = openForm();
    const QImage image = f->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 500);
    const QString dir = qEnvironmentVariable("ZZ_UI_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        image.save(dir + QStringLiteral("/regform.png"));
        ui::TFrmStatus* status = new ui::TFrmStatus(f);
        status->show();
        status->atualizar(40, 120);
        status->grab().save(dir + QStringLiteral("/regform-status.png"));
        status->close();
        ui::MostrarGerandoConsultaQt espera;
        auto janela = espera.mostrar(QChar(u'C'));
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<ui::JanelaGerandoConsulta*>(top))
                top->grab().save(dir + QStringLiteral("/regform-espera.png"));
    }
}

} // namespace
