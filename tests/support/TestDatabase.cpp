#include "TestDatabase.h"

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
} // namespace

QString TestDatabase::templateDir()
{
    const QString dir = qEnvironmentVariable("ZZ_TEST_DB_DIR");
    if (dir.isEmpty())
        throw std::runtime_error("ZZ_TEST_DB_DIR is not set: run the tests through ctest");
    return dir;
}

TestDatabase::TestDatabase(bool allDatabases)
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    const QString tpl = templateDir();
    copyOrThrow(tpl + "/folha.fdb", mainPath());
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
