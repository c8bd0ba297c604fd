#include "app/ZevorOzoze.h"

#include "data/ExceptionLog.h"
#include "platform/system/Installation.h"
#include "ui/FuncaoGeralTela.h"

#include <QApplication>

#include <unistd.h>

int main(int argc, char** argv)
{
    // The exception log is ready before anything else exists.
    data::ExceptionLog::global().startInRoot(sys::installationRoot());

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zevor Ozoze"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zevor Ozoze"));
    QApplication::setApplicationVersion(sys::appVersionString());
    // Key states are followed from the first key press on.
    ui::RegistrarEstadoTeclas();

    app::ZevorOzoze::Options options;
    // Every exit ends the process at once: nothing is committed, nothing is
    // written on the way (every confirmed change was already committed).
    options.encerrar = [] { ::_exit(0); };
    app::ZevorOzoze program(options);
    program.fFolha().showMaximized();
    return application.exec();
}
