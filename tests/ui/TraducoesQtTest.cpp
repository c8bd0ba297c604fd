#include "ui/TraducoesQt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Qt's own texts (buttons of its dialogs and message boxes) come in Portuguese once the
// translations are loaded.
TEST(TraducoesQt, QtsOwnDialogsSpeakPortuguese)
{
    QTranslator* traducao = ui::carregarTraducoesQt(*qApp);
    ASSERT_NE(traducao, nullptr) << "qt6-translations-l10n (scripts/setup)";
    QDialogButtonBox botoes(QDialogButtonBox::Open | QDialogButtonBox::Cancel | QDialogButtonBox::Yes
                            | QDialogButtonBox::No);
    EXPECT_EQ(botoes.button(QDialogButtonBox::Cancel)->text(), "Cancelar");
    EXPECT_EQ(botoes.button(QDialogButtonBox::Open)->text(), "Abrir");
    EXPECT_EQ(botoes.button(QDialogButtonBox::Yes)->text(), "&Sim");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Procurar em:");
    QCoreApplication::removeTranslator(traducao);
    delete traducao;
}

} // namespace
