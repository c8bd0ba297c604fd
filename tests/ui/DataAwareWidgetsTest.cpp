#include "ui/DBCheckBox.h"
#include "ui/DBComboBox.h"
#include "ui/DBDateEdit.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupCombo.h"
#include "ui/DBMemo.h"
#include "ui/DBRadioPanel.h"
#include "ui/ExceptionHook.h"
#include "ui/ValidarFormulario.h"

#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/DatasetError.h"

#include "UiTestSupport.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using ds::FieldKind;

// An in-memory register: the controls need no database.
class DataAwareTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pessoas.addField("CODIGO", "CODIGO", FieldKind::Integer, 0, true);
        pessoas.addField("NOME", "NOME", FieldKind::Text, 10, true);
        pessoas.addField("ATIVO", "ATIVO", FieldKind::Text, 1);
        pessoas.addField("SEXO", "SEXO", FieldKind::Text, 1);
        pessoas.addField("NASC", "NASC", FieldKind::Date);
        pessoas.addField("CD_CARGO", "CD_CARGO", FieldKind::Integer);
        pessoas.addField("OBS", "OBS", FieldKind::Text, 20);
        pessoas.createDataset();
        addPerson(1, "ANA", "S", QDate(1980, 5, 1), 10);
        addPerson(2, "BRUNO", "N", QDate(), 20);
        pessoas.first();

        cargos.addField("CODIGO", "CODIGO", FieldKind::Integer);
        cargos.addField("NOME", "NOME", FieldKind::Text, 30);
        cargos.createDataset();
        for (auto [code, name] : {std::pair{10, "PROFESSOR"}, std::pair{20, "MOTORISTA"}}) {
            cargos.append();
            cargos.fieldByName("CODIGO").setAsInt(code);
            cargos.fieldByName("NOME").setAsString(QString::fromLatin1(name));
            cargos.post();
        }
        source.setDataset(&pessoas);
        // Errors of the controls reach the application's handler.
        ui::setApplicationExceptionHandler([this](std::exception_ptr e) { errors.push_back(e); });
    }

    void TearDown() override { ui::setApplicationExceptionHandler({}); }

    void addPerson(int code, const char* name, const char* ativo, QDate nasc, int cargo)
    {
        pessoas.append();
        pessoas.fieldByName("CODIGO").setAsInt(code);
        pessoas.fieldByName("NOME").setAsString(QString::fromLatin1(name));
        pessoas.fieldByName("ATIVO").setAsString(QString::fromLatin1(ativo));
        pessoas.fieldByName("NASC").setAsDate(nasc);
        pessoas.fieldByName("CD_CARGO").setAsInt(cargo);
        pessoas.post();
    }

    ds::ClientDataset pessoas;
    ds::ClientDataset cargos;
    ui::DataSource source;
    std::vector<std::exception_ptr> errors;
};

TEST_F(DataAwareTest, ControlsShowTheCurrentRecordAndFollowScrolling)
{
    ui::DBEdit nome(&source, "NOME");
    ui::DBCheckBox ativo("Ativo", &source, "ATIVO");
    ui::DBDateEdit nasc(&source, "NASC");
    ui::DBLookupCombo cargo(&source, "CD_CARGO");
    cargo.setLookup(&cargos, "CODIGO", "NOME");

    EXPECT_EQ(nome.text(), "ANA");
    EXPECT_EQ(nome.maxLength(), 10);
    EXPECT_TRUE(nome.isReadOnly());          // browsing
    EXPECT_TRUE(ativo.isChecked());
    EXPECT_EQ(nasc.text(), "01/05/1980");
    EXPECT_EQ(cargo.currentText(), "PROFESSOR");

    pessoas.next();
    EXPECT_EQ(nome.text(), "BRUNO");
    EXPECT_FALSE(ativo.isChecked());
    EXPECT_EQ(nasc.text(), "");
    EXPECT_EQ(cargo.currentText(), "MOTORISTA");

    // A click while browsing changes nothing.
    ativo.click();
    EXPECT_FALSE(ativo.isChecked());
    EXPECT_EQ(pessoas.fieldByName("ATIVO").asString(), "N");

    // Another dataset behind the data source: the controls follow it.
    source.setDataset(nullptr);
    EXPECT_EQ(nome.text(), "");
    EXPECT_EQ(cargo.currentIndex(), -1);
}

TEST_F(DataAwareTest, TypedValuesAreWrittenBackWhileEditing)
{
    ui::DBEdit nome(&source, "NOME");
    ui::DBCheckBox ativo("Ativo", &source, "ATIVO");
    ui::DBDateEdit nasc(&source, "NASC");
    ui::DBComboBox sexo(&source, "SEXO");
    sexo.addChoice("Masculino", "M");
    sexo.addChoice("Feminino", "F");
    ui::DBLookupCombo cargo(&source, "CD_CARGO");
    cargo.setLookup(&cargos, "CODIGO", "NOME");
    ui::DBMemo obs(&source, "OBS");

    pessoas.edit();
    EXPECT_FALSE(nome.isReadOnly());
    EXPECT_FALSE(obs.isReadOnly());
    nome.selectAll();
    QTest::keyClicks(&nome, "Carla");
    EXPECT_EQ(pessoas.fieldByName("NOME").asString(), "ANA");   // not yet: still in the control
    QTest::keyClicks(&nasc, "");
    nasc.setText("");
    QTest::keyClicks(&nasc, "29/02/1984");
    ativo.click();
    sexo.setCurrentIndex(1);
    emit sexo.activated(1);
    cargo.setCurrentIndex(1);
    emit cargo.activated(1);
    obs.setPlainText("linha 1\nlinha 2");

    source.updateRecord();   // what a save does first
    EXPECT_EQ(pessoas.fieldByName("NOME").asString(), "Carla");
    EXPECT_EQ(pessoas.fieldByName("NASC").asDate(), QDate(1984, 2, 29));
    EXPECT_EQ(pessoas.fieldByName("ATIVO").asString(), "N");
    EXPECT_EQ(pessoas.fieldByName("SEXO").asString(), "F");
    EXPECT_EQ(pessoas.fieldByName("CD_CARGO").asInt(), 20);
    EXPECT_EQ(pessoas.fieldByName("OBS").asString(), "linha 1\nlinha 2");
    EXPECT_TRUE(errors.empty());

    // Text longer than the field is refused and the save stops with it.
    obs.setPlainText(QString(25, u'x'));
    EXPECT_THROW(source.updateRecord(), ds::ConversionError);

    // Cancel shows the stored record again.
    pessoas.cancel();
    EXPECT_EQ(nome.text(), "ANA");
    EXPECT_TRUE(nome.isReadOnly());
    EXPECT_EQ(sexo.currentIndex(), -1);
}

TEST_F(DataAwareTest, DatesAreTypedWithOrWithoutSeparatorsAndAWrongOneIsRefusedInPortuguese)
{
    struct Case
    {
        const char* digitado;
        QDate gravada;        // invalid: the field keeps 01/05/1980 and the text stays for correction
        const char* mostrado;
    };
    const Case cases[] = {
        {"15031985", QDate(1985, 3, 15), "15/03/1985"},
        {"150385", QDate(1985, 3, 15), "15/03/1985"},
        {"15/3/1985", QDate(1985, 3, 15), "15/03/1985"},
        {"31022024", QDate(), "31/02/2024"},
        {"31/02/2024", QDate(), "31/02/2024"},
        {"1503198", QDate(), "1503198"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digitado);
        errors.clear();
        ui::DBDateEdit nasc(&source, "NASC");
        pessoas.edit();
        nasc.setText("");
        QTest::keyClicks(&nasc, QString::fromLatin1(c.digitado));
        EXPECT_EQ(nasc.commitText(), c.gravada.isValid());
        EXPECT_EQ(nasc.text(), QString::fromLatin1(c.mostrado));
        if (c.gravada.isValid()) {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(pessoas.fieldByName("NASC").asDate(), c.gravada);
        } else {
            ASSERT_EQ(errors.size(), 1u);
            try {
                std::rethrow_exception(errors[0]);
            } catch (const ui::DataInvalidaError& e) {
                EXPECT_EQ(QString::fromUtf8(e.what()),
                          QStringLiteral("Data inválida: \"%1\". Digite a data como dd/mm/aaaa ou só os números "
                                         "(ddmmaaaa).").arg(QString::fromLatin1(c.mostrado)));
            } catch (...) {
                ADD_FAILURE() << "another error";
            }
            EXPECT_EQ(pessoas.fieldByName("NASC").asDate(), QDate(1980, 5, 1));
            EXPECT_TRUE(nasc.link().isModified());
        }
        pessoas.cancel();
    }
}

TEST_F(DataAwareTest, RadioPanelStepsWithTheArrowsAndWraps)
{
    ui::DBRadioPanel sexo(&source, "SEXO");
    sexo.addItem("Masculino", "M");
    sexo.addItem("Feminino", "F");
    sexo.addItem("Não informado", "N");
    pessoas.edit();
    sexo.chooseItem(0);
    auto* first = sexo.findChildren<QRadioButton*>().at(0);
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : first, Qt::Key_Right);
        seen << pessoas.fieldByName("SEXO").asString();
    }
    EXPECT_EQ(seen, QStringList({"F", "N", "M"}));
    QTest::keyClick(sexo.findChildren<QRadioButton*>().at(0), Qt::Key_Left);
    EXPECT_EQ(pessoas.fieldByName("SEXO").asString(), "N");
    EXPECT_EQ(sexo.itemIndex(), 2);
}

TEST(ValidarFormularioTest, NamesEveryMissingFieldAtOnceThenTheFirstBadDate)
{
    struct Case
    {
        const char* name;
        QString nome;
        QDate nasc;
        QStringList filledOnPost;
        bool rotulosDaTela;
        QString expected;     // empty: passes
        QString primeiro;     // the field the cursor goes to
    };
    const Case cases[] = {
        {"all set", "ANA", QDate(1980, 1, 1), {"CODIGO"}, false, {}, {}},
        {"generated key empty", "ANA", {}, {"CODIGO"}, false, {}, {}},
        {"key empty", "ANA", {}, {}, false, "Preencha o campo \"Código\"", "CODIGO"},
        {"date on the limit", "ANA", QDate(1910, 1, 1), {"CODIGO"}, false, "Campo \"NASC\" com data inválida", "NASC"},
        {"date after the limit", "ANA", QDate(1910, 1, 2), {"CODIGO"}, false, {}, {}},
        {"missing before a bad date", {}, QDate(1910, 1, 1), {"CODIGO"}, false, "Preencha o campo \"NOME\"", "NOME"},
        {"two missing", {}, {}, {}, false, "Preencha os campos \"Código\" e \"NOME\"", "CODIGO"},
        {"the form's labels", {}, {}, {}, true, "Preencha os campos \"Código\" e \"Nome do Servidor\"", "CODIGO"},
    };
    for (const Case& c : cases) {
        ds::ClientDataset d;
        d.addField("CODIGO", QStringLiteral("Código"), FieldKind::Integer, 0, true);
        d.addField("NASC", "NASC", FieldKind::Date);
        d.addField("NOME", "NOME", FieldKind::Text, 10, true);
        d.addField("CPF", "CPF", FieldKind::Text, 11, true);
        d.createDataset();
        d.append();
        d.fieldByName("CPF").setAsString("12345678909");
        d.fieldByName("NOME").setAsString(c.nome);
        d.fieldByName("NASC").setAsDate(c.nasc);
        uitest::RecordingSink sink;
        // A form labels only some of its fields; the others keep their display label.
        const ui::RotuloDoCampo rotulo = [](const ds::Field& f) {
            return f.name() == QLatin1String("NOME") ? QStringLiteral("Nome do Servidor") : QString();
        };
        QString primeiro;
        const bool ok = ui::ValidarFormulario(d, sink, c.filledOnPost, c.rotulosDaTela ? rotulo : ui::RotuloDoCampo(),
                                              &primeiro);
        EXPECT_EQ(ok, c.expected.isEmpty()) << c.name;
        EXPECT_EQ(sink.texts(), c.expected.isEmpty() ? QStringList() : QStringList{c.expected}) << c.name;
        EXPECT_EQ(primeiro, c.primeiro) << c.name;
        if (!ok) {
            EXPECT_EQ(sink.shown[0].title, QStringLiteral("Atenção")) << c.name;
        }
    }
}

} // namespace
