#include "app/ZevorOzoze.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct SilentSink : data::MessageSink
{
    QStringList shown;
    void show(const QString&, const QString& text, Icon) override { shown << text; }
};

// Start-up creates the data modules disconnected and the main window; no
// database is attached before the login and nothing is said before it.
TEST(Startup, ShowsTheMainWindowWithNoDatabaseAttached)
{
    SilentSink sink;
    bool ended = false;
    app::ZevorOzoze::Options options;
    options.mensagens = &sink;
    options.encerrar = [&] { ended = true; };
    app::ZevorOzoze program(options);

    EXPECT_FALSE(program.Dm().isMainConnected());
    EXPECT_FALSE(program.Dm().IBDAuditoria.isConnected());
    EXPECT_FALSE(program.DmSIM().isConnected());
    EXPECT_EQ(program.sessao().nomeform, "FormPrincipal");

    program.fFolha().showMaximized();
    QTest::qWait(50);
    EXPECT_EQ(program.fFolha().windowTitle(), "Zevor Ozoze");
    EXPECT_TRUE(program.fFolha().isVisible());
    EXPECT_FALSE(program.Dm().isMainConnected());
    EXPECT_TRUE(sink.shown.isEmpty());
    const QWidgetList top = QApplication::topLevelWidgets();
    for (QWidget* w : top)
        if (w != &program.fFolha() && w->isVisible())
            ADD_FAILURE() << "unexpected window: " << w->metaObject()->className();
    EXPECT_FALSE(ended);
}

} // namespace
