// The scrolling part of a window keeps its content's size while the screen has room: controls
// shown in it after the window was laid out make the window grow, not a scroll bar appear.

#include "ui/AjusteTela.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(AreaRolavel, AWindowGrowsWhenItsScrollingPartShowsMoreRows)
{
    QDialog janela;
    auto* conteudo = new QWidget;
    auto* linhas = new QVBoxLayout(conteudo);
    linhas->addWidget(new QLabel(QStringLiteral("Opção 0"), conteudo));
    QList<QLabel*> ocultas;
    for (int i = 1; i <= 8; ++i) {
        auto* l = new QLabel(QStringLiteral("Opção %1").arg(i), conteudo);
        l->hide();
        linhas->addWidget(l);
        ocultas << l;
    }
    auto* area = new ui::AreaRolavel(&janela);
    area->setWidget(conteudo);
    auto* principal = new QVBoxLayout(&janela);
    principal->addWidget(new QLabel(QStringLiteral("Filtro"), &janela));
    principal->addWidget(area);
    janela.show();
    QApplication::processEvents();
    const int antes = janela.height();

    for (QLabel* l : ocultas)
        l->show();
    QApplication::processEvents();
    QApplication::processEvents();

    EXPECT_GT(janela.height(), antes);
    EXPECT_GE(area->height(), conteudo->minimumSizeHint().height());
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
}
