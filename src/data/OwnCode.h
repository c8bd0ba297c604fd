#pragma once
// The code a database of ours carries: its triggers of every kind (table,
// database, DDL, and the engine's own check-constraint triggers), procedures,
// functions, packages, views, computed columns of tables, domains with a
// default or a check, external routines, blob filters (a library the engine
// loads), external tables (a file of the server the engine reads and writes)
// and indexes on an expression. Each object is known by a digest of what
// identifies it and what the engine runs: its kind, its name and table, its
// event, its normalised source and its compiled form (BLR), which is what the
// engine executes whatever the source says.
//
// The digests of every object the schema scripts and the login's upkeep make
// are generated when the program is built (app/owncode: a fresh database
// from schema/, upgraded by the upkeep, read back) and handed to
// useOwnCode() when the program starts; the look (OwnDatabase.h) compares
// each object of a file with them before anything of the file runs.
//
// Before the code, the look reads the names of the file's tables, views,
// columns, indexes, constraints, generators, exceptions and roles: the schema
// makes only plain names ([A-Z][A-Z0-9_$]*), and a name that is not one is
// never ours (foreignNames).

#include "platform/db/Db.h"

#include <QByteArray>
#include <QString>

#include <span>
#include <vector>

namespace data {

enum class CodeKind {
    Trigger, Procedure, Function, Package, View, ComputedColumn, Constraint, Domain, ExternalFunction,
    BlobFilter, ExternalTable, ExpressionIndex,
    // Kinds named by the names' rule only (no code).
    Table, Column, Index, Generator, Exception, Role
};

// The kind as the refusal names it: "gatilho", "procedimento" ...
QString codeKindName(CodeKind kind);

struct CodeObject
{
    CodeKind kind;
    // As a message shows it (shownName): TABLE.COLUMN for a column, PACKAGE.NAME
    // for a packaged routine, the constraint's name for a check.
    QString name;
    QByteArray digest;       // SHA-256, lower-case hex; empty for a name
    bool inactive = false;   // a trigger switched off (RDB$TRIGGER_INACTIVE)
    // In what foreignCode() finds: an object of ours (its digest is in the
    // table) that is switched off, rather than one this system did not create.
    bool ours = false;
    // What a refusal names in its place: the view of a view's computed column,
    // the package of a packaged routine (empty: the object itself).
    CodeKind partOfKind = CodeKind::View;
    QString partOf;
};

// "gatilho LOG_FOLHA", "coluna PROVENTOS.\"A)THEN--\"".
QString codeObjectText(const CodeObject& object);

// A catalogue name as a message shows it: a plain name as it is; any other in
// double quotes (an inner one doubled), every control, format or separator
// character, a blank other than the space and a backslash written as an
// escape (\n, \r, \t, \\, \u{202E}), so that a name can neither break a line
// nor hide what it holds.
QString shownName(const QString& name);

// A name read from a CHAR column of the catalogue: the engine's padding
// (trailing spaces) removed, nothing else.
QString catalogueName(const db::Value& value);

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

// The objects of `att` that are not ours, and those of ours switched off
// (`ours`, `inactive`), in the catalogue's order; each object once (a check's two
// triggers are its constraint, a view's computed column is the view, a
// packaged routine its package).
std::vector<CodeObject> foreignCode(db::Attachment& att);

// The tables, views, columns (of tables and views), indexes, constraints,
// generators, exceptions and roles of `att` (the engine's own among them: their
// names are plain too, and a system flag proves nothing) whose name is not a
// plain identifier (db::isPlainIdentifier): one statement in a read-only
// transaction of its own. Empty for every database of ours.
std::vector<CodeObject> foreignNames(db::Attachment& att);

} // namespace data
