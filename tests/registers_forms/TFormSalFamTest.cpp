// The family-allowance bands register: its month list ("11-Novembro"), New
// with today's validity, two-digit months, the fields marked "*" and Delete
// without a question.

#include "RegisterFormsSupport.h"

#include "registers/forms/TFormSalFam.h"
#include "registers/forms/TabelasImpostosForms.h"

#include "platform/dataset/Dataset.h"
#include "ui/DBGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Two known bands, 01/2024 (key 1) and 01/2025 (key 2), are the starting point of each test.
// Counts, row positions and keys expected below depend on them.
class TFormSalFamTest : public regtest::RegisterFormTest
{
protected:
    void SetUp() override
    {
        RegisterFormTest::SetUp();
        exec("delete from INSS_SAL_FAMILIA");   // the official bands of a new database: the fixture's alone
        exec("insert into INSS_SAL_FAMILIA (CODIGO, ANO_VIRG, MES_VIRG, MINIMO, MAXIMO, VALOR, IDADE_MAX) "
             "values (1, '2024', '01', 0, 1819.26, 62.04, 14)");
        exec("insert into INSS_SAL_FAMILIA (CODIGO, ANO_VIRG, MES_VIRG, MINIMO, MAXIMO, VALOR, IDADE_MAX) "
             "values (2, '2025', '01', 0, 1906.04, 65.00, 14)");
        // The next key from the generator is 21, which the insert test looks for.
        exec("SET GENERATOR GEN_INSS_SAL_FAMILIA_ID TO 20");
    }
    registers::forms::TFormSalFam* open()
    {
        return keep(new registers::forms::TFormSalFam(env(QStringLiteral("CE"), QStringLiteral("T2369010"))));
    }
    // Gives null when the field's control is not a line edit, so a wrong field name or control
    // type breaks the test at its first use.
    QLineEdit* edit(registers::forms::TFormSalFam* f, const char* field)
    {
        return qobject_cast<QLineEdit*>(f->control(QString::fromLatin1(field)));
    }
    QComboBox* mes(registers::forms::TFormSalFam* f) { return qobject_cast<QComboBox*>(f->control("MES_VIRG")); }
};

TEST_F(TFormSalFamTest, MonthListSpellsNovemberWithoutSpaces)
{
    auto* f = open();
    EXPECT_EQ(f->windowTitle(), "Tabela INSS - Salário Família");
    QComboBox* m = mes(f);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->isEditable());
    ASSERT_EQ(m->count(), 12);
    EXPECT_EQ(m->itemText(9), "10 - Outubro");
    // November is spelled differently from its neighbours, without blanks around the dash. The
    // text is checked as it stands, so tidying the list would fail here.
    EXPECT_EQ(m->itemText(10), "11-Novembro");
    EXPECT_EQ(m->itemText(11), "12 - Dezembro");
}

TEST_F(TFormSalFamTest, NewBandIsSavedWithTwoDigitsAndShownLast)
{
    auto* f = open();
    ds::Dataset* d = f->dataset(0);
    f->BTNnovo->click();
    EXPECT_EQ(gate.asks.last(), "T2369010:INSERIR");
    // The proposed month and year come from the environment's fixed day, 15/03/2024.
    EXPECT_EQ(d->fieldByName("MES_VIRG").asString(), "03");
    EXPECT_EQ(d->fieldByName("ANO_VIRG").asString(), "2024");
    // November chosen in the list: stored as "11".
    mes(f)->setCurrentIndex(10);
    // Qt sends activated() when the user picks an item, not on setCurrentIndex(), so the test
    // sends it itself to stand for the operator's choice.
    emit mes(f)->activated(10);
    QTest::keyClicks(edit(f, "MINIMO"), "0");
    QTest::keyClicks(edit(f, "MAXIMO"), "2000,00");
    QTest::keyClicks(edit(f, "VALOR"), "70,00");
    QTest::keyClicks(edit(f, "IDADE_MAX"), "14");
    f->BTNSalvar->click();
    EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join('|').toStdString();
    // Read through another attachment, which proves the save was committed and not just posted to
    // the dataset.
    EXPECT_EQ(committed("select MES_VIRG || '/' || ANO_VIRG || ' ' || VALOR from INSS_SAL_FAMILIA where CODIGO = 21")
                  .toString(),
              "11/2024 70.00");
    EXPECT_EQ(d->recordCount(), 3);
    // Rows count from zero: with three bands, row 2 is the last, where the new one is shown.
    EXPECT_EQ(d->currentRow(), 2);
    EXPECT_EQ(d->fieldByName("CODIGO").value().toInt(), 21);
}

TEST_F(TFormSalFamTest, TheMarkedFieldsAreRequired)
{
    auto* f = open();
    ds::Dataset* d = f->dataset(0);
    struct Case { const char* vazio; const char* rotulo; };
    const Case casos[] = {{"MINIMO", "Salário Mínimo"}, {"MAXIMO", "Salário Máximo"}, {"VALOR", "Valor"},
                          {"IDADE_MAX", "Idade Máxima"}};
    // Each round fills three of the four fields and leaves one empty, so the refusal can come from
    // that field alone. The message must carry its label, for example "Valor" for VALOR.
    for (const Case& c : casos) {
        f->BTNnovo->click();
        for (const char* campo : {"MINIMO", "MAXIMO", "VALOR", "IDADE_MAX"})
            if (qstrcmp(campo, c.vazio) != 0)
                QTest::keyClicks(edit(f, campo), "10");
        f->BTNSalvar->click();
        ASSERT_FALSE(sink.texts().empty());
        EXPECT_EQ(sink.texts().last(), QStringLiteral("Preencha o campo \"%1\"").arg(QString::fromUtf8(c.rotulo)));
        // A refused save leaves the row in edit, so the operator can complete it.
        EXPECT_TRUE(d->isEditing()) << c.vazio;
        // Drops the refused row, so that the next round can start again from New.
        f->BTNCancelar->click();
    }
    EXPECT_EQ(committed("select count(*) from INSS_SAL_FAMILIA").toInt(), 2);
    // The required mark holds for the form's check and must not stay on the dataset's field
    // afterwards.
    EXPECT_FALSE(d->fieldByName("VALOR").isRequired());
}

TEST_F(TFormSalFamTest, EditAndDeleteWithoutAQuestion)
{
    auto* f = open();
    ds::Dataset* d = f->dataset(0);
    // A form opens on the last row, so the test moves to key 1 before editing.
    d->first();
    f->BTNeditar->click();
    EXPECT_EQ(gate.asks.last(), "T2369010:EDITAR");
    EXPECT_FALSE(f->BTNSair->isEnabled());
    // Index 1 is February, which has to be stored as "02" and not "2".
    mes(f)->setCurrentIndex(1);
    emit mes(f)->activated(1);
    f->BTNSalvar->click();
    EXPECT_EQ(committed("select MES_VIRG from INSS_SAL_FAMILIA where CODIGO = 1").toString(), "02");
    EXPECT_TRUE(f->BTNSair->isEnabled());

    // Enter in the grid hands over to "&Novo".
    ui::DBGrid* grade = f->grid(0);
    ASSERT_NE(grade, nullptr);
    grade->setFocus();
    QTest::keyClick(grade, Qt::Key_Return);
    EXPECT_TRUE(f->BTNnovo->hasFocus());

    // Comparing the count before and after shows that Delete put no question to the operator.
    const int asked = question.asked.size();
    f->BTNExcluir->click();
    EXPECT_EQ(question.asked.size(), asked);
    EXPECT_EQ(gate.asks.last(), "T2369010:EXCLUIR");
    // The current row was still key 1, the one just edited, so key 2 is what remains.
    EXPECT_EQ(committed("select list(CODIGO) from INSS_SAL_FAMILIA").toString(), "2");
}

TEST_F(TFormSalFamTest, RegisteredUnderTheMenusClassName)
{
    // The menu finds a form by its class name in this table. Making it through the entry checks
    // that the name leads to the right class.
    const auto& table = registers::forms::tabelasImpostosFormTable();
    auto it = std::find_if(table.begin(), table.end(), [](const auto& e) { return e.formClass == "TFormSalFam"; });
    ASSERT_NE(it, table.end());
    QDialog* form = keep(it->make(env(QStringLiteral("CE"), QStringLiteral("T2369010")), nullptr));
    EXPECT_NE(qobject_cast<registers::forms::TFormSalFam*>(form), nullptr);
    // The key name of the form in front while it is open.
    EXPECT_EQ(nomeform, "SALFAM");
}

} // namespace
