// The register mechanism driven offscreen: the states after each button, the
// rights asked, the delete question, the older registers' keys, the code
// fields' search with the name beside them, and the pages that cannot be
// switched while editing.

#include "RegisterFormsSupport.h"

#include "registers/CadastrosSimples.h"
#include "registers/forms/RegisterForms.h"

#include "platform/dataset/Dataset.h"
#include "ui/DBGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using registers::forms::TfrmCadastro;
using ds::DatasetState;

class MechanismTest : public regtest::RegisterFormTest
{
protected:
    TfrmCadastro* open(const registers::RegisterDescription& d, const QString& codigo = {})
    {
        return keep(new TfrmCadastro(d, env(QStringLiteral("CE"), codigo)));
    }

    static void type(QWidget* w, const QString& text)
    {
        auto* e = qobject_cast<QLineEdit*>(w);
        ASSERT_NE(e, nullptr);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        e->clearFocus();
    }
};

TEST_F(MechanismTest, ButtonsFollowTheStateAndAskTheRightsOnTheFormsOwnCode)
{
    auto* f = open(registers::descricaoNivelFuncional());
    // The command sets no code: the register guards its buttons with the posts' code.
    EXPECT_EQ(f->context().codigoform, QStringLiteral("T2367501"));
    EXPECT_EQ(nomeform, QStringLiteral("FRMNIVELFUNCIONAL"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Cadastro de Nível Funcional"));
    QWidget* descricao = f->control(QStringLiteral("DESCRICAO"));
    ASSERT_NE(descricao, nullptr);

    auto browsing = [&] {
        EXPECT_TRUE(f->BTNnovo->isEnabled());
        EXPECT_TRUE(f->BTNeditar->isEnabled());
        EXPECT_TRUE(f->BTNExcluir->isEnabled());
        EXPECT_FALSE(f->BTNSalvar->isEnabled());
        EXPECT_FALSE(f->BTNCancelar->isEnabled());
        EXPECT_FALSE(descricao->isEnabled());
    };
    browsing();

    f->BTNnovo->click();
    EXPECT_EQ(gate.asks, QStringList{QStringLiteral("T2367501:INSERIR")});
    EXPECT_EQ(f->dataset(0)->state(), DatasetState::Insert);
    EXPECT_TRUE(f->BTNSalvar->isEnabled());
    EXPECT_FALSE(f->BTNnovo->isEnabled());
    EXPECT_TRUE(descricao->isEnabled());
    EXPECT_TRUE(descricao->hasFocus());

    // The form check stops an empty description: nothing stored, still inserting.
    f->BTNSalvar->click();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Preencha o campo \"Descrição\"")});
    EXPECT_EQ(f->dataset(0)->state(), DatasetState::Insert);

    type(descricao, QStringLiteral("nivel b"));
    f->BTNSalvar->click();
    browsing();
    EXPECT_EQ(committed("select DESCRICAO from NIVEL_FUNCIONAL").toString(), QStringLiteral("NIVEL B"));
    EXPECT_EQ(f->dataset(0)->fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("NIVEL B"));

    f->BTNeditar->click();
    EXPECT_EQ(gate.asks.last(), QStringLiteral("T2367501:EDITAR"));
    EXPECT_EQ(f->dataset(0)->state(), DatasetState::Edit);
    f->BTNCancelar->click();
    browsing();

    // A refused right changes nothing.
    gate.granted.clear();
    f->BTNnovo->click();
    EXPECT_EQ(f->dataset(0)->state(), DatasetState::Browse);
    f->BTNExcluir->click();
    EXPECT_TRUE(question.asked.isEmpty());
    EXPECT_EQ(committed("select count(*) from NIVEL_FUNCIONAL").toInt(), 1);
}

TEST_F(MechanismTest, TheSavedRowBecomesCurrentByItsKeyInAListNotOrderedByCode)
{
    exec(QStringLiteral("insert into NIVEL_FUNCIONAL (CODIGO, DESCRICAO) values (10, 'DEZ')"));
    exec(QStringLiteral("insert into NIVEL_FUNCIONAL (CODIGO, DESCRICAO) values (30, 'TRINTA')"));
    auto* f = open(registers::descricaoNivelFuncional());
    f->BTNnovo->click();
    type(f->control(QStringLiteral("CODIGO")), QStringLiteral("20"));
    type(f->control(QStringLiteral("DESCRICAO")), QStringLiteral("vinte"));
    f->BTNSalvar->click();
    ds::Dataset* d = f->dataset(0);
    // Read again in code order: the typed code sits between the others and is current.
    ASSERT_EQ(d->recordCount(), 3);
    EXPECT_EQ(d->currentRow(), 1);
    EXPECT_EQ(d->fieldByName(QStringLiteral("CODIGO")).value().toInt(), 20);
    EXPECT_EQ(f->grid(0)->currentIndex().row(), 1);
    // The grid shows the described columns under their titles.
    auto* model = f->grid(0)->model();
    ASSERT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
}

TEST_F(MechanismTest, DeleteAsksTheRegistersQuestionUnderItsTitle)
{
    exec(QStringLiteral("insert into NIVEL_FUNCIONAL (CODIGO, DESCRICAO) values (1, 'UM')"));
    exec(QStringLiteral("insert into CARREIRA (CODIGO, NOME) values (1, 'MAGISTERIO')"));

    auto* nivel = open(registers::descricaoNivelFuncional());
    question.answer = false;
    nivel->BTNExcluir->click();
    ASSERT_FALSE(question.asked.empty());
    EXPECT_EQ(question.asked.last(), QStringLiteral("Tem certeza que deseja excluir o registro"));
    EXPECT_EQ(question.lastTitle, QStringLiteral("Zevor Ozoze"));
    EXPECT_EQ(committed("select count(*) from NIVEL_FUNCIONAL").toInt(), 1);
    question.answer = true;
    nivel->BTNExcluir->click();
    EXPECT_EQ(committed("select count(*) from NIVEL_FUNCIONAL").toInt(), 0);

    auto* carreira = open(registers::descricaoCarreira(), QStringLiteral("T2369002"));
    carreira->BTNExcluir->click();
    EXPECT_EQ(gate.asks.last(), QStringLiteral("T2369002:EXCLUIR"));
    EXPECT_EQ(question.asked.last(), QStringLiteral("Deseja realmente excluir este registro ?"));
    EXPECT_EQ(question.lastTitle, QStringLiteral("Zevor Ozoze - Carreira"));
    EXPECT_EQ(committed("select count(*) from CARREIRA").toInt(), 0);

    // A register that deletes at once asks nothing.
    auto d = registers::descricaoNivelFuncional();
    d.askDelete = false;
    exec(QStringLiteral("insert into NIVEL_FUNCIONAL (CODIGO, DESCRICAO) values (2, 'DOIS')"));
    const int asked = question.asked.size();
    auto* semPergunta = open(d);
    semPergunta->BTNExcluir->click();
    EXPECT_EQ(question.asked.size(), asked);
    EXPECT_EQ(committed("select count(*) from NIVEL_FUNCIONAL").toInt(), 0);
}

TEST_F(MechanismTest, OlderRegistersTakeInsertAndEnterFromTheGrid)
{
    exec(QStringLiteral("insert into CARREIRA (CODIGO, NOME) values (1, 'MAGISTERIO')"));
    auto* carreira = open(registers::descricaoCarreira(), QStringLiteral("T2369002"));
    ui::DBGrid* grade = carreira->grid(0);
    ASSERT_NE(grade, nullptr);
    grade->setFocus();
    QTest::keyClick(grade, Qt::Key_Return);
    EXPECT_TRUE(carreira->BTNnovo->hasFocus());
    QTest::keyClick(carreira->BTNnovo, Qt::Key_Insert);
    EXPECT_EQ(carreira->dataset(0)->state(), DatasetState::Insert);
    EXPECT_TRUE(carreira->control(QStringLiteral("NOME"))->hasFocus());
    // While inserting, Insert does not start another record.
    QTest::keyClick(carreira->control(QStringLiteral("NOME")), Qt::Key_Insert);
    EXPECT_EQ(gate.asks.count(QStringLiteral("T2369002:INSERIR")), 1);
    carreira->BTNCancelar->click();

    // The newer registers keep the base's keys.
    auto* nivel = open(registers::descricaoNivelFuncional());
    nivel->grid(0)->setFocus();
    QTest::keyClick(nivel->grid(0), Qt::Key_Insert);
    EXPECT_EQ(nivel->dataset(0)->state(), DatasetState::Browse);
}

TEST_F(MechanismTest, CareersButtonAndF3KeyOpenDifferentSearches)
{
    exec(QStringLiteral("insert into CARREIRA (CODIGO, NOME) values (1, 'MAGISTERIO')"));
    exec(QStringLiteral("insert into CARREIRA (CODIGO, NOME) values (2, 'SAUDE')"));
    auto* f = open(registers::descricaoCarreira(), QStringLiteral("T2369002"));
    searchAnswer = db::Value(2);
    f->BTNLocalizar->click();
    EXPECT_EQ(searches, QStringList{QStringLiteral("cdsFindCarreira:CODIGO")});
    EXPECT_EQ(f->dataset(0)->fieldByName(QStringLiteral("CODIGO")).value().toInt(), 2);
    searchAnswer = db::Value(1);
    f->grid(0)->setFocus();
    QTest::keyClick(f, Qt::Key_F3);
    EXPECT_EQ(searches.last(), QStringLiteral("tblCarreira:CODIGO"));
    EXPECT_EQ(f->dataset(0)->fieldByName(QStringLiteral("CODIGO")).value().toInt(), 1);
}

TEST_F(MechanismTest, F2WritesTheChosenCodeAndTheNameFollowsTheCode)
{
    exec(QStringLiteral("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
                        "values (5, 'PROFESSOR', '5- EXECUCAO', 1000, '231105', 'N')"));
    auto* f = open(registers::descricaoClasses(), QStringLiteral("T2369021"));
    QWidget* cargo = f->control(QStringLiteral("CD_CARGO"));
    ASSERT_NE(cargo, nullptr);
    searchAnswer = db::Value(5);

    // Not while browsing.
    QTest::keyClick(cargo, Qt::Key_F2);
    EXPECT_TRUE(searches.isEmpty());

    f->BTNnovo->click();
    type(f->control(QStringLiteral("NOME")), QStringLiteral("classe a"));
    // The class needs its post.
    f->BTNSalvar->click();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), QStringLiteral("Preencha o campo \"Cargo\""));

    cargo->setFocus();
    QTest::keyClick(cargo, Qt::Key_F2);
    EXPECT_EQ(searches, QStringList{QStringLiteral("cdsFindCargo:CODIGO")});
    EXPECT_EQ(f->dataset(0)->fieldByName(QStringLiteral("CD_CARGO")).value().toInt(), 5);
    EXPECT_EQ(f->nameLabel(QStringLiteral("CD_CARGO"))->text(), QStringLiteral("PROFESSOR"));
    f->BTNSalvar->click();
    EXPECT_EQ(committed("select CD_CARGO from CLASSES").toInt(), 5);

    // A typed code that names no post shows no name.
    f->BTNeditar->click();
    type(cargo, QStringLiteral("99"));
    EXPECT_EQ(f->nameLabel(QStringLiteral("CD_CARGO"))->text(), QString());
    f->BTNCancelar->click();
    EXPECT_EQ(f->nameLabel(QStringLiteral("CD_CARGO"))->text(), QStringLiteral("PROFESSOR"));
}

TEST_F(MechanismTest, PagesFollowTheStateAndCannotChangeSourceWhileEditing)
{
    using namespace registers;
    RegisterDescription d = descricaoNivelFuncional();
    d.pages = {{QStringLiteral("Níveis"), 0, {}}, {QStringLiteral("Carreiras"), 1, {}},
               {QStringLiteral("Só PA"), 0, {QStringLiteral("PA")}}};
    SourceDescription carreiras;
    carreiras.index = 1;
    carreiras.dataset = QStringLiteral("tblCarreira");
    carreiras.columns = {{QStringLiteral("NOME"), QStringLiteral("Nome")}};
    carreiras.page = QStringLiteral("Carreiras");
    d.sources.push_back(carreiras);
    FieldDescription nome{QStringLiteral("NOME"), QStringLiteral("Nome"), ControlKind::UpperText};
    nome.source = 1;
    nome.page = QStringLiteral("Carreiras");
    FieldDescription soPa{QStringLiteral("DESCRICAO"), QStringLiteral("Só PA"), ControlKind::Text};
    soPa.ufs = {QStringLiteral("PA")};
    soPa.objectName = QStringLiteral("edSoPa");
    d.fields.push_back(nome);
    d.fields.push_back(soPa);

    auto* f = open(d);
    EXPECT_FALSE(f->pages()->isTabVisible(2));
    EXPECT_EQ(f->findChild<QWidget*>(QStringLiteral("edSoPa")), nullptr);

    f->BTNnovo->click();
    EXPECT_FALSE(f->choosePage(QStringLiteral("Carreiras")));
    EXPECT_EQ(f->pages()->currentIndex(), 0);
    f->BTNCancelar->click();

    ASSERT_TRUE(f->choosePage(QStringLiteral("Carreiras")));
    EXPECT_EQ(f->IndiceDataSource, 1);
    f->BTNnovo->click();
    EXPECT_EQ(f->dataset(1)->state(), DatasetState::Insert);
    EXPECT_EQ(f->dataset(0)->state(), DatasetState::Browse);
    EXPECT_FALSE(f->choosePage(QStringLiteral("Níveis")));
    type(f->control(QStringLiteral("NOME"), 1), QStringLiteral("saude"));
    f->BTNSalvar->click();
    EXPECT_EQ(committed("select NOME from CARREIRA").toString(), QStringLiteral("SAUDE"));
    EXPECT_TRUE(f->choosePage(QStringLiteral("Níveis")));
}

TEST_F(MechanismTest, EveryRegisterOfTheTableBuildsOnTheSchema)
{
    for (const auto& entry : registers::forms::registerFormTable()) {
        SCOPED_TRACE(entry.formClass.toStdString());
        for (const QString uf : {"CE", "PA", "MA", "RN", "PB", "PI", "PE"}) {
            QDialog* form = entry.make(env(uf, QStringLiteral("X")), nullptr);
            ASSERT_NE(form, nullptr);
            keep(form);
            EXPECT_EQ(form->objectName(), entry.formClass);
            // Pictures of the forms, for a person to look at.
            if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR") && uf == QLatin1String("CE"))
                form->grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QLatin1Char('/') + entry.formClass + ".png");
            EXPECT_FALSE(sink.shown.size() > 0) << (sink.shown.isEmpty() ? "" : sink.texts().join("; ").toStdString());
            form->close();
        }
    }
}

} // namespace
