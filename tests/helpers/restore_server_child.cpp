// Runs a restore of a pack on the installation ROOT (its connection list names
// the databases, its settings the database login) and kills itself (SIGKILL)
// at the moment STEP names, so that a test can look at what a crash there
// leaves behind:
//   restore_server_child ROOT PACK STEP
// STEP: a step of the restore ("restaurado dodudi.fbk", "papel", "lista"...),
// "linha:N" (the service's Nth output line) or "" (no kill). Exit code 0
// when the restore succeeded, 1 when it did not.
#include "access/AccessSettings.h"
#include "access/Backup.h"
#include "access/ConnectionList.h"
#include "access/Login.h"
#include "data/MessageSink.h"
#include "data/TDm.h"

#include <QCoreApplication>
#include <QString>

#include <csignal>
#include <cstdio>

namespace {

struct StderrSink : data::MessageSink
{
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override
    {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "uso: %s RAIZ PACOTE PASSO\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const QString pack = QString::fromLocal8Bit(argv[2]);
    const QString step = QString::fromLocal8Bit(argv[3]);

    StderrSink sink;
    const acesso::AccessSettings settings = acesso::AccessSettings::load(root);
    ds::ClientDataset list;
    acesso::ConnectionList::load(list, acesso::ConnectionList::filePath(root + QStringLiteral("bin/")));
    const QString main = acesso::ConnectionList::current(list)->caminho.trimmed();
    TDm dm(&sink);
    dm.connectMain(settings.connectParams(main));
    dm.connectAudit(settings.connectParams(acesso::ConnectionList::companionDatabase(main, acesso::kAuditDatabaseName)));

    acesso::BackupContext ctx;
    ctx.installationRoot = root;
    ctx.programFolder = root + QStringLiteral("bin/");
    ctx.settings = settings;
    ctx.messages = &sink;
    ctx.confirm = [](const QString&) { return true; };
    ctx.checarpermissoes = [](const QString&, const QString&) { return true; };
    int lines = 0;
    const int killAtLine = step.startsWith(QStringLiteral("linha:")) ? step.mid(6).toInt() : -1;
    ctx.onLine = [&](const QString&) {
        if (++lines == killAtLine)
            std::raise(SIGKILL);
    };
    ctx.onRestoreStep = [&](const QString& name) {
        if (name == step)
            std::raise(SIGKILL);
    };
    acesso::Backup backup(dm, ctx);
    const bool ok = backup.restore(pack).ok;
    dm.disconnectAll();
    return ok ? 0 : 1;
}
