#include "app/ZevorOzoze.h"

#include "app/SinalTermino.h"
#include "app/TfFolha.h"

#include "access/AccessSettings.h"
#include "data/ExceptionLog.h"
#include "platform/system/Installation.h"
#include "platform/system/OwnerOnly.h"
#include "platform/system/PrivateFile.h"
#include "ui/FuncaoGeralTela.h"
#include "ui/MessageBoxes.h"
#include "ui/TraducoesQt.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {

// One line of standard input; not echoed when it comes from a terminal.
std::string readSecretLine(const char* prompt)
{
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    termios old{};
    const bool tty = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
        std::fputs("\n", stderr);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// "zevorozoze --senha-root": the machine's administrator (whoever may write
// config/seguranca.ini) sets the reserved operator's password without the
// current one. The new password is read twice from standard input.
int changeRootPassword()
{
    const QString nova = QString::fromStdString(readSecretLine("Nova senha do usuário root: "));
    const QString confirmacao = QString::fromStdString(readSecretLine("Confirme a nova senha: "));
    try {
        const auto recusa = acesso::AccessSettings::changeRootPassword(sys::installationRoot(), QString(), nova,
                                                                       confirmacao, false);
        if (recusa) {
            std::cerr << recusa->toStdString() << std::endl;
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    std::cerr << "Senha alterada com sucesso" << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything is created: every file and folder of the program is its
    // owner's alone, whatever the caller's mask. The work folder (copies of the
    // payroll while runs work), config/ (the database password) and dados/ (the
    // embedded databases) are narrowed, also an older root's.
    const QStringList notNarrowed = sys::startOwnerOnly(sys::installationRoot());

    if (argc == 2 && std::strcmp(argv[1], "--senha-root") == 0)
        return changeRootPassword();

    // The exception log is ready before anything else exists.
    data::ExceptionLog::global().startInRoot(sys::installationRoot());
    for (const QString& path : notNarrowed)
        qWarning("O acesso a %s não pôde ser restrito ao dono.", qUtf8Printable(path));
    // Every exception a handler takes leaves its block, also the ones ignored.
    data::ExceptionLog::setLogCaughtExceptions(true);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zevor Ozoze"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zevor Ozoze"));
    QApplication::setApplicationVersion(sys::appVersionString());
    // Qt's own dialogs in Portuguese, whatever the machine's locale; without the translations
    // installed their buttons stay in English.
    ui::adotarLocalBrasil();
    if (!ui::carregarTraducoesQt(application))
        qWarning("Traduções do Qt (qt6-translations-l10n) não encontradas: os diálogos do Qt ficam em inglês.");
    // What a killed earlier run left beside a file being written again is removed and said once.
    static ui::MessageBoxSink leftoversSink;
    sys::setLeftoversNoticeHandler(
        [](const QString& text) { leftoversSink.show(data::kAppTitle, text, data::MessageSink::Icon::Information); });
    // Key states are followed from the first key press on.
    ui::RegistrarEstadoTeclas();
    // No window title cut by its frame: every dialog is as wide as its title when shown.
    ui::ajustarTitulosAoMostrar(application);

    app::ZevorOzoze::Options options;
    // Every exit ends the process at once: nothing is committed, nothing is
    // written on the way (every confirmed change was already committed).
    options.encerrar = [] { ::_exit(0); };
    app::ZevorOzoze program(options);
    // SIGTERM (a session's logout, a shutdown) ends the program as "Sair" does, edits cancelled;
    // installed before the first attachment, whose engine then leaves the signal to the program.
    app::SinalTermino::recusarEncerramentoDoBanco();
    app::SinalTermino termino;
    QObject::connect(&termino, &app::SinalTermino::recebido, &program.fFolha(), &app::TfFolha::encerrarPorSinal);
    program.fFolha().showMaximized();
    return application.exec();
}
