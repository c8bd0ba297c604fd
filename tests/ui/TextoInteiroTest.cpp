// A drop-down narrower than its chosen item shows the item whole, across the lines it needs,
// and is as tall as they; a short item keeps the drop-down one line tall.

#include "ui/AjusteTela.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Whether any pixel of the rows [de, ate) of the drop-down's picture, inside its frame and left
// of its arrow, is dark (text).
bool textoEntre(const QImage& img, int de, int ate)
{
    for (int y = std::max(de, 3); y < std::min(ate, img.height() - 3); ++y)
        for (int x = 4; x < img.width() - 30; ++x)
            if (qGray(img.pixel(x, y)) < 100)
                return true;
    return false;
}

} // namespace

TEST(TextoInteiro, ALongChosenItemWrapsAndTheDropDownGrowsToItsLines)
{
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* lista = new QComboBox(&janela);
    lista->addItems({QStringLiteral("1 - Curto"),
                     QStringLiteral("2 - Recolhimento ao FGTS e informações à Previdência Social de empresa "
                                    "prestadora de serviços com cessão de mão de obra")});
    lista->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lista->setMinimumContentsLength(12);
    ui::textoInteiro(lista);
    l->addWidget(lista);
    l->addStretch(1);
    janela.resize(240, 300);
    janela.show();
    QApplication::processEvents();
    const int umaLinha = lista->sizeHint().height();
    EXPECT_EQ(lista->height(), umaLinha);
    EXPECT_FALSE(textoEntre(lista->grab().toImage(), 0, umaLinha / 4)) << "one centred line";

    lista->setCurrentIndex(1);
    QApplication::processEvents();
    const int linha = lista->fontMetrics().lineSpacing();
    EXPECT_GE(lista->height(), umaLinha + 3 * linha) << "the item needs at least four lines at 240 pixels";
    EXPECT_LE(lista->width(), janela.width());
    // Drawn from top to bottom, not one line cut in the middle.
    const QImage img = lista->grab().toImage();
    EXPECT_TRUE(textoEntre(img, 0, img.height() / 4));
    EXPECT_TRUE(textoEntre(img, img.height() * 3 / 4, img.height()));

    lista->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_EQ(lista->height(), umaLinha);
}
