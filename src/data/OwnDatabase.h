#pragma once
// Only databases of this program are ever written. Before anything is run on
// a main or audit database (the schema upkeep, the audit move, the audit
// triggers, the login's own writes), the program reads from its catalogue a
// few tables and columns that every database of ours has had since it was
// first created, in a read-only transaction of its own; a database without
// them belongs to another system and is refused untouched. The same look
// reads every code object of the file (OwnCode.h) and refuses a file that
// carries any this system did not create, or one of ours changed: the code of
// a database runs with the login's rights, and an ON CONNECT trigger could
// write anywhere before any name were asked. That look runs no code of the
// file: it attaches with the file's database triggers off (TDm's
// connections) and reads only the catalogue.

#include "data/OwnCode.h"
#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace data {

// The SIM history and Anexo 27 databases have no marks: only their code is looked at.
enum class DatabaseRole { Main, Audit, Sim, Anexo27 };

// "um banco de dados", "um banco de dados de auditoria" ...
QString databaseRoleText(DatabaseRole role);

// The "TABLE", "COLUMN" pairs a database of the role always has. None of them
// is added by the login's upkeep (an older database has them all).
const std::vector<std::pair<const char*, const char*>>& ownDatabaseMarks(DatabaseRole role);

// The marks `att` lacks, as "TABLE.COLUMN": one query on RDB$RELATION_FIELDS
// in a read-only transaction, committed before returning. Empty: ours.
QStringList missingOwnMarks(db::Attachment& att, DatabaseRole role);

// A main or audit database refused before anything of it or of ours ran there.
class RefusedDatabase : public std::runtime_error
{
public:
    RefusedDatabase(QString file, DatabaseRole role, const std::string& what);
    const QString& file() const { return m_file; }
    DatabaseRole role() const { return m_role; }
    // The operator's message, naming the file.
    virtual QString message() const = 0;
    // What the exception log keeps of the refusal.
    virtual QString logText() const { return message(); }

private:
    QString m_file;
    DatabaseRole m_role;
};

// A database of another system: its file and what it lacks.
class ForeignDatabase : public RefusedDatabase
{
public:
    ForeignDatabase(QString file, DatabaseRole role, QStringList missing);
    const QStringList& missing() const { return m_missing; }
    QString message() const override;
    QString logText() const override;

private:
    QStringList m_missing;
};

// A database on a server that the look could not open with its database
// triggers off, because the server refused that to the configured user: it is
// not attached at all, since the look is the only way to know it ours without
// running its code. The message says, in one sentence, what that user needs.
class UncheckedDatabase : public RefusedDatabase
{
public:
    UncheckedDatabase(QString file, DatabaseRole role, QString user);
    const QString& user() const { return m_user; }
    QString message() const override;

private:
    QString m_user;
};

// A database refused by the look for what it carries: code this system did
// not create (or changed), code of ours switched off (a trigger, `ours` and
// `inactive`), or, before any code is compared, names this system never makes
// (`names()`). The objects in the catalogue's order, each once.
class ForeignCodeDatabase : public RefusedDatabase
{
public:
    ForeignCodeDatabase(QString file, DatabaseRole role, std::vector<CodeObject> objects, bool names = false);
    const std::vector<CodeObject>& objects() const { return m_objects; }
    bool names() const { return m_names; }
    // "gatilho AO_CONECTAR", "procedimento P e mais 2"
    QString objectsText() const;
    // What the file has, for "ele tem …" / "guarda … com …": "código que este
    // sistema não criou (gatilho AO_CONECTAR)", "um nome que este sistema não
    // cria (coluna PROVENTOS.\"A)THEN--\")", "código deste sistema que foi
    // desativado (gatilho LOG_FOLHA)".
    QString reason() const;
    QString message() const override;

private:
    std::vector<CodeObject> m_objects;
    bool m_names;
};

// A main database whose audit triggers of the ADD_LOG procedure (AddLogTriggers.h)
// the look had to write again with the program's own text, and could not: the
// user of the look lacks the right, or the engine refused (its words in `detail`).
class AuditTriggersNotRebuilt : public RefusedDatabase
{
public:
    AuditTriggersNotRebuilt(QString file, DatabaseRole role, QStringList triggers, QString detail);
    const QStringList& triggers() const { return m_triggers; }
    QString message() const override;

private:
    QStringList m_triggers;
    QString m_detail;
};

// Throws ForeignDatabase (naming `file`) when `att` lacks the role's marks;
// ForeignCodeDatabase when it has a name this system never makes (read before
// any code is compared), carries code that is not ours, or one of our triggers
// switched off (the audit ones above all: changes made meanwhile were not
// recorded; the program never switches one off, so something else did). A main database's
// audit triggers that are exactly what ADD_LOG makes over the table's columns in
// another order (or fewer of them), where every other object is ours, are written
// again in `att` with the program's own text for the same columns, so the engine
// compiles them itself (AuditTriggersNotRebuilt when that fails); nothing else is
// ever written before the database is known ours.
void requireOwnDatabase(db::Attachment& att, DatabaseRole role, const QString& file);

} // namespace data
