#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A throwaway copy of the template databases that the test run created from
// schema/ (fixture create_template_databases). Each test gets its own folder;
// the folder and its databases vanish with the object.
// What the copy's event register holds: the events a new database ships
// (schema/main/98_first_use.sql), or nothing for a fixture that registers
// every event it uses itself (its codes, categories and incidences are the
// test's, and the calculation takes the event of lowest code of a category).
enum class Eventos { DaInstalacao, DoTeste };

class TestDatabase
{
public:
    // Copies the main and audit databases; pass true to copy SIM and Anexo 27 too.
    explicit TestDatabase(bool allDatabases = false);
    // The same, with the event register as `eventos` says.
    explicit TestDatabase(Eventos eventos, bool allDatabases = false);

    QString dir() const { return m_dir.path(); }
    QString mainPath() const;      // folha.fdb
    QString auditPath() const;     // auditoria.fdb
    QString simPath() const;       // SIM.FDB
    QString anexo27Path() const;   // anexo27.fdb

    // Folder of the template databases (ZZ_TEST_DB_DIR).
    static QString templateDir();

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport
