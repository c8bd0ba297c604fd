// The register of each competence's employer rates: reached by the menu's
// class name, New proposing the month after the latest row with its rates,
// every wrong field named in one refusal with the cursor on the first, the
// rights asked on its own code, and the saved row where the reports read it,
// with its audit record staged.

#include "RegisterFormsSupport.h"

#include "registers/AliquotasPatronais.h"
#include "registers/forms/TFrmAliquotasPatronais.h"
#include "registers/forms/TabelasImpostosForms.h"

#include "platform/dataset/Dataset.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using registers::forms::TFrmAliquotasPatronais;

// No rates are inserted in the fixture itself: each test adds the rows it needs, because what New
// proposes depends on the latest competence there.
class TFrmAliquotasPatronaisTest : public regtest::RegisterFormTest
{
protected:
    TFrmAliquotasPatronais* open()
    {
        return keep(new TFrmAliquotasPatronais(env(QStringLiteral("CE"), registers::kCodigoAliquotasPatronais)));
    }
    QLineEdit* edit(TFrmAliquotasPatronais* f, const char* field)
    {
        return qobject_cast<QLineEdit*>(f->control(QString::fromLatin1(field)));
    }
    // Replaces what the field holds, as an operator would. Clearing first matters because New may
    // already have filled in the rate of the latest row. The text is typed with a decimal comma.
    static void digitar(QLineEdit* e, const char* texto)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, QString::fromUtf8(texto));
    }
};

TEST_F(TFrmAliquotasPatronaisTest, TheMenusClassOpensItAndNewProposesTheNextMonthWithTheLatestRates)
{
    const auto& tabela = registers::forms::tabelasImpostosFormTable();
    const auto it = std::find_if(tabela.begin(), tabela.end(),
                                 [](const auto& e) { return e.formClass == "TFrmAliquotasPatronais"; });
    ASSERT_NE(it, tabela.end());
    QDialog* porNome = keep(it->make(env(QStringLiteral("CE"), registers::kCodigoAliquotasPatronais), nullptr));
    EXPECT_EQ(porNome->windowTitle(), "Alíquotas Patronais por Competência");

    // Two competences with different rates, so the values New proposes show which row they were
    // copied from.
    exec("insert into FAP_COMPETENCIA (ANO, MES, FAP, RAT, INSS_EMPRESA, PERC_OUTRAS_INSS, PERC_PMSS, PM_FUND_RESERVA) "
         "values ('2026', '11', 1.0573, 2, 20, 5.8, 14, 2.5)");
    exec("insert into FAP_COMPETENCIA (ANO, MES, FAP, RAT, INSS_EMPRESA) values ('2026', '12', 1.1, 3, 21)");
    auto* f = open();
    ds::Dataset* d = f->dataset(0);
    EXPECT_EQ(d->fieldByName("MES").asString(), "12") << "the latest row is current";
    auto* mes = qobject_cast<QComboBox*>(f->control("MES"));
    ASSERT_NE(mes, nullptr);
    EXPECT_EQ(mes->itemText(10), "11 - Novembro");

    // Without the insert right the click still asks the gate, but no row may be opened. The right
    // is then given back for the real insert.
    gate.granted.remove(ui::kRightInsert);
    f->BTNnovo->click();
    EXPECT_EQ(gate.asks.last(), "T2369023:INSERIR");
    EXPECT_FALSE(d->isEditing());
    gate.granted.insert(ui::kRightInsert);
    f->BTNnovo->click();
    ASSERT_EQ(d->state(), ds::DatasetState::Insert);
    // The month after 12/2026 is 01/2027: the year has to turn as well.
    EXPECT_EQ(d->fieldByName("ANO").asString(), "2027");
    EXPECT_EQ(d->fieldByName("MES").asString(), "01");
    // 1.1 and 21 are the rates of 12/2026; 1.0573 and 20 would mean the older row was copied.
    EXPECT_EQ(d->fieldByName("FAP").asCurrency().toString(4), "1.1000");
    EXPECT_EQ(d->fieldByName("INSS_EMPRESA").asCurrency().toString(2), "21.00");
    // Counted just before the save, so the comparison below measures this save alone, whatever was
    // staged earlier.
    const int auditadas = committed("select count(*) from LOG_STAGING").toInt();
    f->BTNSalvar->click();
    EXPECT_FALSE(d->isEditing()) << sink.texts().join("|").toStdString();
    // The operator typed nothing, so the stored rates are the proposed ones: 1.1, 3 and 21.
    EXPECT_EQ(committed("select FAP || '/' || RAT || '/' || INSS_EMPRESA from FAP_COMPETENCIA "
                        "where ANO = '2027' and MES = '01'")
                  .toString(),
              "1.1000/3.0000/21.0000");
    // The operator's change is staged for the audit with the competence as its key.
    EXPECT_EQ(committed("select count(*) from LOG_STAGING").toInt(), auditadas + 1);
    EXPECT_EQ(committed("select count(*) from LOG_STAGING where DADOS containing '6:202701'").toInt(), 1);
}

TEST_F(TFrmAliquotasPatronaisTest, ARefusedSaveNamesEveryWrongFieldOnceWithTheCursorOnTheFirst)
{
    auto* f = open();
    ds::Dataset* d = f->dataset(0);
    f->BTNnovo->click();
    ASSERT_EQ(d->state(), ds::DatasetState::Insert);
    // Nothing registered yet: today's month proposed, no rates.
    EXPECT_EQ(d->fieldByName("ANO").asString(), "2024");
    EXPECT_EQ(d->fieldByName("MES").asString(), "03");
    // Three wrong values, each outside its range: 2,5 is above 2,0000, 101 is above 100 and -1 is
    // below 0. INSS_EMPRESA is left empty and must be refused as missing.
    digitar(edit(f, "FAP"), "2,5");
    digitar(edit(f, "RAT"), "101");
    digitar(edit(f, "PERC_PMSS"), "-1");
    f->BTNSalvar->click();
    EXPECT_TRUE(d->isEditing());
    ASSERT_FALSE(sink.texts().empty());
    // One message carries the four faults, and its text and order are compared exactly. Changing a
    // label, a limit or the order of the checks means changing this text too.
    EXPECT_EQ(sink.texts().last(), "Corrija os campos:\n"
                                   "- \"FAP\": o FAP vai de 0,5000 a 2,0000.\n"
                                   "- \"RAT (%)\": a alíquota vai de 0 a 100.\n"
                                   "- \"INSS Patronal (%)\": preencha a alíquota (de 0 a 100).\n"
                                   "- \"Patronal Prev. Municipal (%)\": a alíquota vai de 0 a 100.");
    EXPECT_EQ(QApplication::focusWidget(), edit(f, "FAP"));
    // The refused row must not have reached the table.
    EXPECT_TRUE(committed("select count(*) from FAP_COMPETENCIA").toInt() == 0);

    // The limits themselves are accepted.
    digitar(edit(f, "FAP"), "0,5");
    // 0,5 is the lowest FAP, while 100 and 0 are the two ends of a percentage. Zero counts as
    // filled in, unlike the empty field refused above.
    digitar(edit(f, "RAT"), "100");
    digitar(edit(f, "INSS_EMPRESA"), "0");
    digitar(edit(f, "PERC_PMSS"), "0");
    f->BTNSalvar->click();
    EXPECT_FALSE(d->isEditing()) << sink.texts().join("|").toStdString();

    // A second row of the same competence is refused by name.
    f->BTNnovo->click();
    // The competence is set back to 03/2024, the one just saved, to force the duplicate.
    d->fieldByName("ANO").setText("2024");
    d->fieldByName("MES").setText("03");
    f->BTNSalvar->click();
    EXPECT_TRUE(d->isEditing());
    EXPECT_EQ(sink.texts().last(),
              "Corrija os campos:\n- \"Ano\": a competência 03/2024 já tem alíquotas cadastradas.");
    // Leaves the refused duplicate, so the count that follows sees the first row alone.
    f->BTNCancelar->click();
    EXPECT_EQ(committed("select count(*) from FAP_COMPETENCIA").toInt(), 1);
}

TEST_F(TFrmAliquotasPatronaisTest, EditKeepsTheCompetenceAndAsksTheEditRight)
{
    exec("insert into FAP_COMPETENCIA (ANO, MES, FAP, RAT, INSS_EMPRESA) values ('2026', '12', 1, 2, 20)");
    auto* f = open();
    ds::Dataset* d = f->dataset(0);
    f->BTNeditar->click();
    EXPECT_EQ(gate.asks.last(), "T2369023:EDITAR");
    ASSERT_TRUE(d->isEditing());
    // Year and month identify the row, so an edit locks them while the rates stay open.
    EXPECT_FALSE(f->control("ANO")->isEnabled());
    EXPECT_FALSE(f->control("MES")->isEnabled());
    EXPECT_TRUE(edit(f, "FAP")->isEnabled());
    digitar(edit(f, "PERC_PMSS"), "14,5");
    f->BTNSalvar->click();
    EXPECT_FALSE(d->isEditing()) << sink.texts().join("|").toStdString();
    // The typed "14,5" is stored as a number and reads back as 14.50.
    EXPECT_EQ(committed("select PERC_PMSS from FAP_COMPETENCIA where ANO = '2026' and MES = '12'").toCurrency().toString(2),
              "14.50");
}

} // namespace
