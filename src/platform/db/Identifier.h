#pragma once
// Names read from a database's catalogue (tables, columns, indexes, triggers,
// procedures, generators) are outside input: they reach SQL text only quoted
// as identifiers, or after they were found plain names such as the schema makes.

#include <QString>

namespace db {

// Whether `name` is a plain identifier as the schema makes them: a capital
// letter, then capitals, digits, "_" or "$", at most 31 characters (the
// engine's limit for a name).
bool isPlainIdentifier(const QString& name);

// `name` as a quoted identifier: in double quotes, each inner double quote
// doubled, so it stays one name whatever it holds. The engine compares a
// quoted name exactly, so a plain name quoted is still the same name.
QString quoteIdentifier(const QString& name);

} // namespace db
