#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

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

// The frame shows the title with the program's name after it ("Resumo do Pagamento — Zevor Ozoze"):
// once the rule is installed, every dialog shown, a small form or a box Qt makes, is wide enough
// for that whole title.
TEST(MessageBoxes, EveryDialogShownIsAsWideAsItsFramedTitle)
{
    const QString antes = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Zevor Ozoze"));
    ui::ajustarTitulosAoMostrar(*qApp);
    ui::ajustarTitulosAoMostrar(*qApp);   // once is enough: a second call adds nothing
    const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
    {
        QDialog pequeno;
        pequeno.setWindowTitle(QStringLiteral("Resumo do Pagamento"));
        auto* l = new QVBoxLayout(&pequeno);
        l->addWidget(new QLabel(QStringLiteral("Total"), &pequeno));
        EXPECT_EQ(ui::tituloNaMoldura(pequeno), QStringLiteral("Resumo do Pagamento \u2014 Zevor Ozoze"));
        pequeno.show();
        EXPECT_GE(pequeno.width(), fm.horizontalAdvance(ui::tituloNaMoldura(pequeno)) + 100);
    }
    {
        QMessageBox caixa(QMessageBox::Warning, QStringLiteral("Atenção"), QStringLiteral("Ok"), QMessageBox::Ok);
        caixa.show();
        EXPECT_GE(caixa.width(), fm.horizontalAdvance(QStringLiteral("Atenção \u2014 Zevor Ozoze")) + 100);
        caixa.hide();
        caixa.show();   // shown again: still one allowance, not two
        const int largura = caixa.width();
        caixa.hide();
        caixa.show();
        EXPECT_EQ(caixa.width(), largura);
    }
    // A title that ends with the program's name is shown as it is.
    QDialog programa;
    programa.setWindowTitle(QStringLiteral("Zevor Ozoze"));
    EXPECT_EQ(ui::tituloNaMoldura(programa), QStringLiteral("Zevor Ozoze"));
    QGuiApplication::setApplicationDisplayName(antes);
}

} // namespace
