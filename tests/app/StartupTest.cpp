#include "app/ZevorOzoze.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct SilentSink : data::MessageSink
{
    QStringList shown;
    void show(const QString&, const QString& text, Icon) override { shown << text; }
};

// Start-up creates the data modules disconnected and the main window; no
// database is attached before the login and nothing is said before it. The
// first activation opens the login, and closing it ends the program.
TEST(Startup, ShowsTheMainWindowThenTheLoginWithNoDatabaseAttached)
{
    SilentSink sink;
    bool ended = false;
    app::ZevorOzoze::Options options;
    options.mensagens = &sink;
    options.encerrar = [&] { ended = true; };
    app::ZevorOzoze program(options);
    bool loginShown = false;
    bool connectedAtLogin = true;
    QStringList saidBeforeLogin;
    program.onLoginForm = [&](QDialog& form) {
        loginShown = true;
        connectedAtLogin = program.Dm().isMainConnected();
        saidBeforeLogin = sink.shown;
        QTimer::singleShot(0, &form, [&form] { form.reject(); });
    };

    EXPECT_FALSE(program.Dm().isMainConnected());
    EXPECT_FALSE(program.Dm().IBDAuditoria.isConnected());
    EXPECT_FALSE(program.DmSIM().isConnected());
    EXPECT_EQ(program.sessao().nomeform, "FormPrincipal");

    program.fFolha().showMaximized();
    program.fFolha().FormActivate();
    EXPECT_TRUE(loginShown);
    EXPECT_FALSE(connectedAtLogin);
    EXPECT_TRUE(saidBeforeLogin.isEmpty());
    EXPECT_TRUE(ended);
    EXPECT_EQ(program.fFolha().windowTitle(), "Zevor Ozoze");
    EXPECT_FALSE(program.Dm().isMainConnected());
    const QWidgetList top = QApplication::topLevelWidgets();
    for (QWidget* w : top)
        if (w != &program.fFolha() && w->isVisible())
            ADD_FAILURE() << "unexpected window: " << w->metaObject()->className();
}

} // namespace
