// The base-salary event picker: only "OK" chooses, the current row.

#include "employees/forms/TFrmListEveSB.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using employees::forms::TFrmListEveSB;

// Each block builds its own picker over the same two events and leaves it in a different way, so a
// choice made in one cannot reach the next. escolhido() is an optional: OK fills it with the code
// of the current row, while Esc and close() leave it empty.
TEST(TFrmListEveSB, OnlyOkChoosesTheCurrentRow)
{
    const QList<employees::EventoSalarioBase> eventos = {{7, QStringLiteral("ABONO SALARIAL")},
                                                         {1, QStringLiteral("VENCIMENTO")}};
    {
        TFrmListEveSB d(eventos);
        d.show();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Selecione o evento"));
        ASSERT_EQ(d.grade()->rowCount(), 2);
        EXPECT_EQ(d.grade()->item(1, 1)->text(), QStringLiteral("VENCIMENTO"));
        // Rows keep the order of the list and column 1 holds the name, so the current row is {1,
        // VENCIMENTO} and OK must give code 1, not 7.
        d.grade()->setCurrentCell(1, 1);
        if (const QString dir = qEnvironmentVariable("ZZ_SCREENSHOT_DIR"); !dir.isEmpty()) {
            // Pending layout and paint events run first so that the image shows the finished
            // window.
            QApplication::processEvents();
            d.grab().save(QDir(dir).filePath(QStringLiteral("list-eve-sb.png")));
        }
        QTest::mouseClick(d.btnOk(), Qt::LeftButton);
        EXPECT_EQ(d.escolhido(), 1);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    {
        // Closed with Esc or the window's close: no choice, even with a current row.
        TFrmListEveSB d(eventos);
        d.show();
        d.grade()->setCurrentCell(1, 0);
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.escolhido().has_value());
        TFrmListEveSB c(eventos);
        c.show();
        c.close();
        EXPECT_FALSE(c.escolhido().has_value());
    }
}
