#include "FirebirdServer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

namespace {

const char* const kServerBinary = "/usr/sbin/firebird";
const char* const kInstalledRoot = "/usr/lib/x86_64-linux-gnu/firebird/3.0";

[[noreturn]] void fail(const QString& why)
{
    throw std::runtime_error(("O servidor Firebird de teste não iniciou: " + why).toStdString());
}

int freeLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        fail(QStringLiteral("socket: %1").arg(errno));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
        || ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(s);
        fail(QStringLiteral("nenhuma porta livre em 127.0.0.1"));
    }
    ::close(s);
    return ntohs(a.sin_port);
}

bool accepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(std::uint16_t(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

QString readTail(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    return QString::fromUtf8(all.right(2000));
}

} // namespace

FirebirdServer::FirebirdServer()
{
    if (!m_dir.isValid())
        fail(QStringLiteral("pasta temporária"));
    if (!QFileInfo(QString::fromLatin1(kServerBinary)).isExecutable())
        fail(QStringLiteral("%1 ausente (scripts/setup instala o pacote do servidor)").arg(kServerBinary));

    const QString base = m_dir.path();
    const QString root = base + "/root";
    for (const char* sub : {"root", "lock", "tmp"})
        QDir(base).mkpath(QString::fromLatin1(sub));
    for (const char* item : {"plugins", "firebird.msg", "lib", "plugins.conf", "UDF"}) {
        const QString from = QString::fromLatin1(kInstalledRoot) + '/' + item;
        if (QFileInfo::exists(from) && !QFile::link(from, root + '/' + item))
            fail(QStringLiteral("ligação para %1").arg(from));
    }
    // The character sets' module is loaded only from real files under the
    // server's own root: through a link the server knows no WIN1252, and a
    // restore of the program's databases fails.
    {
        const QDir intl(QString::fromLatin1(kInstalledRoot) + "/intl");
        QDir(root).mkdir("intl");
        for (const QString& name : intl.entryList(QDir::Files))
            if (!QFile::copy(intl.filePath(name), root + "/intl/" + name))
                fail(QStringLiteral("cópia de %1").arg(intl.filePath(name)));
    }

    m_port = freeLoopbackPort();
    const QString security = base + "/security3.fdb";
    {
        QFile conf(root + "/firebird.conf");
        if (!conf.open(QIODevice::WriteOnly))
            fail(QStringLiteral("firebird.conf"));
        conf.write(QStringLiteral("RemoteServicePort = %1\n"
                                  "RemoteBindAddress = 127.0.0.1\n"
                                  "SecurityDatabase = %2\n"
                                  "ServerMode = Super\n"
                                  "AuthServer = Srp\n"
                                  "UserManager = Srp\n"
                                  "IpcName = zz_fb_test_%3\n")
                       .arg(m_port)
                       .arg(security)
                       .arg(m_port)
                       .toUtf8());
        QFile aliases(root + "/databases.conf");
        if (!aliases.open(QIODevice::WriteOnly))
            fail(QStringLiteral("databases.conf"));
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FIREBIRD", root);
    env.insert("FIREBIRD_LOCK", base + "/lock");
    env.insert("FIREBIRD_TMP", base + "/tmp");
    env.insert("ISC_USER", "SYSDBA");
    env.remove("ISC_PASSWORD");

    // The security database, created by the embedded engine under the
    // private configuration; the password goes through standard input only.
    m_password = QStringLiteral("t%1").arg(QRandomGenerator::global()->generate64() % 1000000000000ULL);
    {
        QProcess isql;
        isql.setProcessEnvironment(env);
        isql.setProcessChannelMode(QProcess::MergedChannels);
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
        if (!isql.waitForStarted(10000))
            fail(QStringLiteral("isql-fb não pôde ser executado"));
        isql.write(QStringLiteral("create database '%1';\ncreate user SYSDBA password '%2' using plugin Srp;\n"
                                  "commit;\nquit;\n")
                       .arg(security, m_password)
                       .toUtf8());
        isql.closeWriteChannel();
        if (!isql.waitForFinished(60000) || isql.exitCode() != 0 || !QFileInfo::exists(security))
            fail(QStringLiteral("base de segurança: %1").arg(QString::fromUtf8(isql.readAll())));
    }

    // The server process; it dies with this process even on a crash.
    std::vector<std::string> envStore;
    const QStringList envList = env.toStringList();
    for (const QString& e : envList)
        envStore.push_back(e.toStdString());
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string portArg = std::to_string(m_port);
    const std::string out = (base + "/server.out").toStdString();
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        fail(QStringLiteral("fork"));
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        FILE* f = std::freopen(out.c_str(), "w", stdout);
        (void)f;
        ::dup2(STDOUT_FILENO, STDERR_FILENO);
        char* argv[] = {const_cast<char*>(kServerBinary), const_cast<char*>("-p"),
                        const_cast<char*>(portArg.c_str()), nullptr};
        ::execve(kServerBinary, argv, envp.data());
        ::_exit(127);
    }
    m_pid = pid;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!accepts(m_port)) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            fail(QStringLiteral("o processo terminou (%1): %2 %3")
                     .arg(status)
                     .arg(readTail(base + "/server.out"), readTail(root + "/firebird.log")));
        }
        if (std::chrono::steady_clock::now() > deadline)
            fail(QStringLiteral("a porta %1 não respondeu em 20 s: %2").arg(m_port).arg(readTail(root + "/firebird.log")));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

FirebirdServer::~FirebirdServer()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

QString FirebirdServer::remotePath(const QString& file) const
{
    // By address: a root whose hosts file does not name "localhost" still reaches it.
    return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(file);
}

FirebirdServer& FirebirdServer::shared()
{
    static std::unique_ptr<FirebirdServer> server;
    static std::string error;
    if (!server && error.empty()) {
        try {
            server = std::make_unique<FirebirdServer>();
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    if (!server)
        throw std::runtime_error(error);
    return *server;
}

} // namespace testsupport
