#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

// A short message never makes its box narrower than its title: the frame would cut
// "Zevor Ozoze" or a longer title down to a few letters.
TEST(MessageBoxes, ABoxIsAsWideAsItsTitleNeeds)
{
    for (const char* titulo : {"Atenção", "Zevor Ozoze", "Zevor Ozoze - FUNCIONÁRIO"}) {
        SCOPED_TRACE(titulo);
        QMessageBox curta;
        curta.setWindowTitle(QString::fromUtf8(titulo));
        curta.setText(QStringLiteral("Ok"));
        curta.setStandardButtons(QMessageBox::Ok);
        const int semAjuste = curta.sizeHint().width();
        ui::fitTitle(curta);
        const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
        EXPECT_GE(curta.sizeHint().width(), fm.horizontalAdvance(curta.windowTitle()) + 100);
        EXPECT_GE(curta.sizeHint().width(), semAjuste);
    }
}

} // namespace
