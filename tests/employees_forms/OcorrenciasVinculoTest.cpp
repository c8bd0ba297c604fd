// The occurrences of a bond in both employee forms' variants.

#include "employees/forms/OcorrenciasVinculo.h"

#include "../registers_forms/RegisterFormsSupport.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using employees::forms::OcorrenciasVinculo;

// Occurrences of one bond are written through the widget and read back from the table, once for
// each variant. In the first variant a single action adds or replaces, with the title and date
// within the bond serving as the key. In the second an occurrence goes through new or edit to save
// or cancel, with an alert mark and a signal telling when editing starts and ends. Each test loads
// a bond first, fills the inputs, acts, and compares rows, inputs and messages. Deletion in either
// variant depends on the answer set in question beforehand.
class OcorrenciasTest : public regtest::RegisterFormTest
{
protected:
    OcorrenciasVinculo* abrir(OcorrenciasVinculo::Variante v)
    {
        auto* o = keep(new OcorrenciasVinculo(env(), v));
        o->resize(560, 420);
        o->carregar(QStringLiteral("0000123"));
        return o;
    }
    // Only the inputs are filled; nothing reaches the dataset until the test calls the action that
    // stores it.
    void digitar(OcorrenciasVinculo* o, const QString& titulo, const QDate& data, const QString& texto)
    {
        o->edTitulo->setText(titulo);
        o->edData->setDate(data);
        o->edDescricao->setPlainText(texto);
    }
    QString linhas()
    {
        QStringList r;
        // Rows are joined in ID order, with the alert last, so a NULL alert shows as a trailing
        // comma.
        db::Query q(dm.VADIravid, QStringLiteral("SELECT MATRICULA, TITULO, DATA, DESCRICAO, ALERTA FROM "
                                                 "VINC_FUNC_OCORRENCIAS ORDER BY ID"));
        q.execute();
        while (q.next())
            r << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                             q.value(4).toString()}
                     .join(',');
        return r.join(" | ");
    }
    static void grab(QWidget* w, const QString& name)
    {
        // Pictures are taken only when the variable names a folder. Pending events run first so
        // that the picture has the final layout.
        if (const QString dir = qEnvironmentVariable("ZZ_SCREENSHOT_DIR"); !dir.isEmpty()) {
            QApplication::processEvents();
            w->grab().save(QDir(dir).filePath(name));
        }
    }
};

TEST_F(OcorrenciasTest, SameTitleAndDateReplacesTheText)
{
    OcorrenciasVinculo* o = abrir(OcorrenciasVinculo::Variante::Funciona);
    digitar(o, QStringLiteral("Falta d'água "), QDate(2024, 5, 2), QStringLiteral("primeira"));
    o->adicionarEditar();
    // The title is stored as typed, trailing blank included; blanks are set aside only when titles
    // are compared.
    EXPECT_EQ(linhas(), QStringLiteral("0000123,Falta d'água ,2024-05-02,primeira,"));
    // The title without its blanks and the same date: the text is replaced.
    digitar(o, QStringLiteral("  Falta d'água"), QDate(2024, 5, 2), QStringLiteral("segunda"));
    o->adicionarEditar();
    EXPECT_EQ(committed("SELECT COUNT(*) FROM VINC_FUNC_OCORRENCIAS").toInt(), 1);
    EXPECT_EQ(committed("SELECT DESCRICAO FROM VINC_FUNC_OCORRENCIAS").toString(), QStringLiteral("segunda"));
    // Another date: a new occurrence; another bond's of the same title and date is not touched.
    exec(QStringLiteral("INSERT INTO VINC_FUNC_OCORRENCIAS (ID, MATRICULA, TITULO, DATA, DESCRICAO) "
                        "VALUES (90, '0000999', 'Falta d''água', '2024-05-03', 'outro')"));
    digitar(o, QStringLiteral("Falta d'água"), QDate(2024, 5, 3), QStringLiteral("terceira"));
    o->adicionarEditar();
    EXPECT_EQ(committed("SELECT COUNT(*) FROM VINC_FUNC_OCORRENCIAS WHERE MATRICULA = '0000123'").toInt(), 2);
    EXPECT_EQ(committed("SELECT DESCRICAO FROM VINC_FUNC_OCORRENCIAS WHERE ID = 90").toString(), QStringLiteral("outro"));
    EXPECT_EQ(o->ocorrencias().recordCount(), 2);

    // No text: refused by the required-field check, nothing added.
    digitar(o, QStringLiteral("Sem texto"), QDate(2024, 6, 1), QString());
    o->adicionarEditar();
    EXPECT_EQ(sink.texts().value(0), QStringLiteral("Preencha o campo \"Descrição\""));
    EXPECT_EQ(committed("SELECT COUNT(*) FROM VINC_FUNC_OCORRENCIAS WHERE MATRICULA = '0000123'").toInt(), 2);
    EXPECT_EQ(o->ocorrencias().recordCount(), 2);
    // A refused occurrence must leave no half-open insert behind, or the next move in the grid
    // would carry it along.
    EXPECT_FALSE(o->ocorrencias().isEditing());

    // Moving in the grid shows the occurrence.
    o->ocorrencias().first();
    EXPECT_EQ(o->edDescricao->toPlainText(), QStringLiteral("segunda"));
    EXPECT_EQ(o->edData->date(), QDate(2024, 5, 2));
    grab(o, QStringLiteral("ocorrencias-funciona.png"));

    // Delete: No keeps, Yes deletes the current one.
    question.answer = false;
    o->excluir();
    // The first occurrence is current, so Yes removes "segunda" and leaves "terceira".
    EXPECT_EQ(question.asked.value(0), employees::forms::kMsgExcluirOcorrencia);
    EXPECT_EQ(question.lastTitle, QStringLiteral("Zevor Ozoze"));
    EXPECT_EQ(committed("SELECT COUNT(*) FROM VINC_FUNC_OCORRENCIAS WHERE MATRICULA = '0000123'").toInt(), 2);
    question.answer = true;
    o->excluir();
    EXPECT_EQ(committed("SELECT COUNT(*) FROM VINC_FUNC_OCORRENCIAS WHERE MATRICULA = '0000123'").toInt(), 1);
    EXPECT_EQ(committed("SELECT DESCRICAO FROM VINC_FUNC_OCORRENCIAS WHERE MATRICULA = '0000123'").toString(),
              QStringLiteral("terceira"));
}

TEST_F(OcorrenciasTest, SecondFormEditsOneOccurrenceAtATimeWithItsAlert)
{
    OcorrenciasVinculo* o = abrir(OcorrenciasVinculo::Variante::Funcionarios);
    QList<bool> estados;
    // The signal's values are gathered in order: true when an occurrence is opened, false once it
    // is saved.
    QObject::connect(o, &OcorrenciasVinculo::editandoMudou, [&](bool e) { estados << e; });
    EXPECT_FALSE(o->edTitulo->isEnabled());
    EXPECT_FALSE(o->BTNSalvar->isEnabled());

    o->novo();
    ASSERT_TRUE(o->editando());
    EXPECT_TRUE(o->edTitulo->isEnabled());
    EXPECT_FALSE(o->BTNnovo->isEnabled());
    // A new occurrence comes with its date and the alert "Não" already filled in; the test then
    // replaces both.
    EXPECT_EQ(o->edData->date(), QDate(2024, 3, 15));
    EXPECT_EQ(o->cbAlerta->currentText(), QStringLiteral("Não"));
    EXPECT_EQ(estados.value(0), true);
    digitar(o, QStringLiteral("Advertência"), QDate(2024, 3, 10), QStringLiteral("linha 1\nlinha 2"));
    // Index 0 is "Sim", which the row keeps as 'S'.
    o->cbAlerta->setCurrentIndex(0);
    grab(o, QStringLiteral("ocorrencias-funcionarios.png"));
    o->salvar();
    EXPECT_FALSE(o->editando());
    EXPECT_EQ(estados.last(), false);
    EXPECT_EQ(linhas(), QStringLiteral("0000123,Advertência,2024-03-10,linha 1\nlinha 2,S"));

    // Edit then cancel: the stored occurrence is shown again.
    o->editar();
    o->edTitulo->setText(QStringLiteral("outro"));
    o->cancelar();
    // The inputs are filled again from the stored row, so the typed "outro" leaves no trace in the
    // box or the table.
    EXPECT_EQ(o->edTitulo->text(), QStringLiteral("Advertência"));
    EXPECT_EQ(o->cbAlerta->currentText(), QStringLiteral("Sim"));
    EXPECT_EQ(linhas(), QStringLiteral("0000123,Advertência,2024-03-10,linha 1\nlinha 2,S"));

    question.answer = true;
    o->excluir();
    EXPECT_EQ(linhas(), QString());
    // With the last occurrence gone the inputs must be emptied too, not left showing the deleted
    // text.
    EXPECT_TRUE(o->edTitulo->text().isEmpty());
}
