#pragma once
// The code a database of ours carries: its triggers of every kind (table,
// database, DDL, and the engine's own check-constraint triggers), procedures,
// functions, packages, views, computed columns of tables, domains with a
// default or a check, and external routines. Each object is known by a digest
// of what identifies it and what the engine runs: its kind, its name and
// table, its event, its normalised source and its compiled form (BLR), which
// is what the engine executes whatever the source says.
//
// The digests of every object the schema scripts and the login's upkeep make
// are generated when the program is built (app/owncode: a fresh database
// from schema/, upgraded by the upkeep, read back) and handed to
// useOwnCode() when the program starts; the look (OwnDatabase.h) compares
// each object of a file with them before anything of the file runs.

#include "platform/db/Db.h"

#include <QByteArray>
#include <QString>

#include <span>
#include <vector>

namespace data {

enum class CodeKind { Trigger, Procedure, Function, Package, View, ComputedColumn, Constraint, Domain, ExternalFunction };

// The kind as the refusal names it: "gatilho", "procedimento" ...
QString codeKindName(CodeKind kind);

struct CodeObject
{
    CodeKind kind;
    QString name;        // TABLE.COLUMN for a computed column; the constraint's name for a check
    QByteArray digest;   // SHA-256, lower-case hex
};

// The source with its comments dropped, every run of blanks outside string
// literals and quoted names folded to one blank (none left beside a
// parenthesis, comma or semicolon, which never join with a neighbour) and the
// words outside them in capitals: two texts are equal after this only when
// they are the same program.
QString normalisedSource(const QString& source);

// Every code object of the database, read in a read-only transaction of its
// own (committed before returning). Runs nothing of the file.
std::vector<CodeObject> readCodeObjects(db::Attachment& att);

// The digests this build of the program made (app/owncode), hex, sorted.
void useOwnCode(std::span<const char* const> sortedDigests);
// Whether useOwnCode() was called.
bool ownCodeKnown();
// Whether the digest is one of ours; std::logic_error when the program
// was built without its table (a fault of the build, never of the file).
bool isOwnCode(const QByteArray& digest);

// The objects of `att` that are not ours, in the catalogue's order.
std::vector<CodeObject> foreignCode(db::Attachment& att);

} // namespace data
