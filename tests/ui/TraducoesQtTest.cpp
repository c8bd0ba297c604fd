#include "ui/TraducoesQt.h"

#include "ui/CampoData.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QToolButton>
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

// The tests run under LC_ALL=C.UTF-8, a machine without a regional setting of its own: the
// program's locale is still Brazilian Portuguese, so the date picker names its months in
// Portuguese.
TEST(TraducoesQt, DatePickerSpeaksPortugueseUnderTheCLocale)
{
    const QLocale antes;
    ui::adotarLocalBrasil();
    EXPECT_EQ(QLocale().name(), QStringLiteral("pt_BR"));
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 1), QStringLiteral("d 'de' MMMM 'de' yyyy")),
              QStringLiteral("1 de dezembro de 2026"));
    ui::CampoData campo;
    campo.setText(QStringLiteral("15/12/2026"));
    QCalendarWidget* calendario = campo.abrirCalendario();
    ASSERT_NE(calendario, nullptr);
    calendario->setCurrentPage(2026, 12);
    auto* mes = calendario->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(mes, nullptr);
    EXPECT_EQ(mes->text(), QStringLiteral("dezembro"));
    calendario->close();
    QLocale::setDefault(antes);
}

} // namespace
