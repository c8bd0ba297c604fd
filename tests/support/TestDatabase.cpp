#include "TestDatabase.h"

#include "platform/db/Db.h"

#include <QFile>
#include <stdexcept>

namespace testsupport {

namespace {
void copyOrThrow(const QString& from, const QString& to)
{
    if (!QFile::copy(from, to))
        throw std::runtime_error(("cannot copy template database " + from).toStdString());
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

// The main template without the installation's events, made once per test
// process and copied like the others: opening a closed database costs the
// engine far more than the copy, and many fixtures want it.
QString mainWithoutEvents()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        if (!dir.isValid())
            throw std::runtime_error("cannot create a temporary folder");
        const QString made = dir.filePath("folha.fdb");
        copyOrThrow(TestDatabase::templateDir() + "/folha.fdb", made);
        db::ConnectParams p;
        p.database = made;
        db::Attachment a = db::Attachment::attach(p);
        db::Transaction tx(a);
        tx.execute(QStringLiteral("DELETE FROM PROVENTOS"));
        // The own scheme's thirteenth event is shipped, so its upkeep step is recorded as done; without
        // the shipped events the step is left to run, as on a database made before they shipped.
        tx.execute(QStringLiteral("DELETE FROM ATUALIZA_DDL WHERE NOME_ARQUIVO = 'UPD_ADD_PM13'"));
        // The deletes are the fixture's, not an operator's change: nothing of them is staged for the audit.
        tx.execute(QStringLiteral("DELETE FROM LOG_STAGING"));
        tx.commit();
        a.detach();
        return made;
    }();
    return path;
}
} // namespace

QString TestDatabase::templateDir()
{
    const QString dir = qEnvironmentVariable("ZZ_TEST_DB_DIR");
    if (dir.isEmpty())
        throw std::runtime_error("ZZ_TEST_DB_DIR is not set: run the tests through ctest");
    return dir;
}

TestDatabase::TestDatabase(bool allDatabases) : TestDatabase(Eventos::DaInstalacao, allDatabases) {}

TestDatabase::TestDatabase(Eventos eventos, bool allDatabases)
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    const QString tpl = templateDir();
    copyOrThrow(eventos == Eventos::DaInstalacao ? tpl + "/folha.fdb" : mainWithoutEvents(), mainPath());
    copyOrThrow(tpl + "/auditoria.fdb", auditPath());
    if (allDatabases) {
        copyOrThrow(tpl + "/SIM.FDB", simPath());
        copyOrThrow(tpl + "/anexo27.fdb", anexo27Path());
    }
}

QString TestDatabase::mainPath() const { return m_dir.path() + "/folha.fdb"; }
QString TestDatabase::auditPath() const { return m_dir.path() + "/auditoria.fdb"; }
QString TestDatabase::simPath() const { return m_dir.path() + "/SIM.FDB"; }
QString TestDatabase::anexo27Path() const { return m_dir.path() + "/anexo27.fdb"; }

} // namespace testsupport
