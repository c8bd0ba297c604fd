#pragma once
// Only databases of this program are ever written. Before anything is run on
// a main or audit database (the schema upkeep, the audit move, the audit
// triggers, the login's own writes), the program reads from its catalogue a
// few tables and columns that every database of ours has had since it was
// first created, in a read-only transaction of its own; a database without
// them belongs to another system and is refused untouched.

#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <utility>
#include <vector>

namespace data {

enum class DatabaseRole { Main, Audit };

// The "TABLE", "COLUMN" pairs a database of the role always has. None of them
// is added by the login's upkeep (an older database has them all).
const std::vector<std::pair<const char*, const char*>>& ownDatabaseMarks(DatabaseRole role);

// The marks `att` lacks, as "TABLE.COLUMN": one query on RDB$RELATION_FIELDS
// in a read-only transaction, committed before returning. Empty: ours.
QStringList missingOwnMarks(db::Attachment& att, DatabaseRole role);

// A database of another system: its file and what it lacks.
class ForeignDatabase : public std::runtime_error
{
public:
    ForeignDatabase(QString file, DatabaseRole role, QStringList missing);
    const QString& file() const { return m_file; }
    DatabaseRole role() const { return m_role; }
    const QStringList& missing() const { return m_missing; }
    // The operator's message, naming the file.
    QString message() const;

private:
    QString m_file;
    DatabaseRole m_role;
    QStringList m_missing;
};

// Throws ForeignDatabase (naming `file`) when `att` is not a database of the role.
void requireOwnDatabase(db::Attachment& att, DatabaseRole role, const QString& file);

} // namespace data
