// The own-scheme benefit register, offscreen on a throwaway database: a pension row
// typed in, saved and found again, its former servant's registration as stored.
#include "pension/forms/TfrmBeneficioRPPS.h"

#include "../registers_forms/RegisterFormsSupport.h"
#include "platform/dataset/Dataset.h"

#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>

namespace beneficio_rpps_test {

// Every test works on the form through the names of its fields, as the operator would, and then
// checks what reached the database.
class BeneficioRpps : public regtest::RegisterFormTest
{
protected:
    pension::forms::TfrmBeneficioRPPS* abrir()
    {
        return keep(new pension::forms::TfrmBeneficioRPPS(env(QStringLiteral("CE"), QStringLiteral("T000000"))));
    }
    // Gives null when the field's control isn't a line edit. Combo fields such as TPDEP need their
    // own cast.
    QLineEdit* edit(pension::forms::TfrmBeneficioRPPS* f, const char* campo)
    {
        return qobject_cast<QLineEdit*>(f->control(QString::fromLatin1(campo)));
    }
};

TEST_F(BeneficioRpps, PensionRowSavedAndFoundAgain)
{
    exec("insert into BENEFICIO_RPPS (CODIGO, MATRICULA, TPBENEFICIO, DTCONSBENEF) values (50, '0000001', '1', "
         "'2020-01-01')");
    auto* f = abrir();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Benefícios RPPS"));
    ds::Dataset* d = f->dataset(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->recordCount(), 1);
    ASSERT_NE(f->grid(0), nullptr);
    auto* dep = qobject_cast<QComboBox*>(f->control(QStringLiteral("TPDEP")));
    ASSERT_NE(dep, nullptr);
    EXPECT_EQ(dep->itemText(0).left(2), QStringLiteral("01"));

    f->BTNnovo->click();
    // Typing only makes sense once the new row is open, so the test stops here if the button
    // didn't start an insert.
    ASSERT_EQ(d->state(), ds::DatasetState::Insert);
    QTest::keyClicks(edit(f, "MATRICULA"), "0000002");
    dep->setCurrentIndex(3); // "04 - Filho(a) menor", as the operator picks it
    // `setCurrentIndex` alone doesn't emit `activated`, which Qt reserves for a choice by the
    // user, so the signal is sent by hand.
    emit dep->activated(3);
    // Typed in lower case and expected in the table as AC-77.
    QTest::keyClicks(edit(f, "NUMACORDAO"), "ac-77");
    QTest::keyClicks(edit(f, "MATRICULA_EXSERV"), "15");
    // Day, month and year typed without separators: 05062024 is stored as 2024-06-05.
    QTest::keyClicks(edit(f, "DTCONSBENEF"), "05062024");
    // F2 on the former servant's registration searches the bonds.
    searchAnswer = db::Value(QStringLiteral("0000015"));
    EXPECT_TRUE(f->searchCode(QStringLiteral("MATRICULA_EXSERV")));
    EXPECT_EQ(searches.last(), QStringLiteral("cdsFindVincFunc:MATRICULA"));
    // Puts the short number back over the search's answer, so the 0000015 found after saving shows
    // that 15 was padded to seven digits.
    d->fieldByName(QStringLiteral("MATRICULA_EXSERV")).setValue(db::Value(QStringLiteral("15")));
    f->BTNSalvar->click();
    EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join('|').toStdString();
    EXPECT_EQ(d->state(), ds::DatasetState::Browse);
    // The row inserted at the start plus the new one.
    EXPECT_EQ(committed("select count(*) from BENEFICIO_RPPS").toInt(), 2);
    EXPECT_EQ(committed("select TPDEP || '|' || NUMACORDAO || '|' || MATRICULA_EXSERV || '|' || DTCONSBENEF "
                        "from BENEFICIO_RPPS where MATRICULA = '0000002'")
                  .toString(),
              QStringLiteral("04|AC-77|0000015|2024-06-05"));
    // Found again in the list, with its own fields.
    EXPECT_TRUE(d->locate(QStringLiteral("MATRICULA"), db::Value(QStringLiteral("0000002"))));
    // Read from the record just located, so the list shows the saved code and not only the table.
    EXPECT_EQ(d->fieldByName(QStringLiteral("TPDEP")).asString(), QStringLiteral("04"));
}

} // namespace beneficio_rpps_test
