#include "ui/RodaComFoco.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Widgets are driven offscreen; a test never needs a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the program does at start: the wheel changes a value only where the focus is.
    ui::RodaComFoco rodaComFoco;
    app.installEventFilter(&rodaComFoco);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
