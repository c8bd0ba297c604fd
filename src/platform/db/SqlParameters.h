#pragma once
// Named parameters (":NAME") in SQL text, turned into the "?" positions the
// server understands. See Query in Db.h for the rules.

#include <QString>
#include <QStringList>

#include <vector>

namespace db {

struct ParsedSql
{
    QString sql;              // the text with "?" in place of each parameter
    QStringList names;        // distinct names in first-appearance order, as written
    std::vector<int> placeholders;   // for each "?" in order, its index into names

    // Index of a name in names (case-insensitive), -1 when absent.
    int indexOf(const QString& name) const;
};

ParsedSql parseNamedParameters(const QString& sql);

// True when the statement changes the schema (its first word, comments skipped,
// is CREATE, ALTER, RECREATE, DROP, DECLARE, COMMENT, GRANT or REVOKE).
bool isSchemaStatement(const QString& sql);

// Length of the string literal ('...', q'{...}'), quoted identifier ("...") or
// comment (-- to the end of the line, /* */) starting at position i of the
// text, or 0 when none starts there. An unterminated one runs to the end.
qsizetype sqlSkippedLength(const QString& sql, qsizetype i);

// True for ASCII letters, digits, "_" and "$", the characters of an unquoted
// identifier; the first one must be a letter. Either case: the engine reads an
// unquoted name in capitals. A name read from a catalogue is checked with
// isPlainIdentifier (Identifier.h) instead.
bool isUnquotedIdentifier(const QString& name);

} // namespace db
