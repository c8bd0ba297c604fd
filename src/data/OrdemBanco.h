#pragma once
// Ordering rows in the program exactly as the database's ORDER BY would, so a
// long read can leave out its ORDER BY (the server sorts whole records) and be
// sorted here by its keys.

#include "platform/db/Db.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace data {

// A text as the database compares it: trailing blanks do not count.
QStringView semBrancosFinais(QStringView texto);

// Two texts in the database's order for UTF8 text with its default collation:
// by Unicode code point, the shorter taken as padded with blanks (so trailing
// blanks do not count). -1, 0 or 1.
int compararTextoComoBanco(QStringView a, QStringView b);
// The same order for two texts held as UTF-8 bytes.
int compararUtf8ComoBanco(QByteArrayView a, QByteArrayView b);

// Two values of one column as an ascending ORDER BY puts them: nulls first;
// texts as above; dates and whole numbers by value. -1, 0 or 1.
int compararComoBanco(const db::Value& a, const db::Value& b);

// Persons' names (FUNCIONARIO.NOME, DEPENDENTES.NOME, AUTONOMOS.NOME) as their
// columns' Portuguese collation compares them: letters first, an accented letter
// with its plain one (ÂNGELA before CONCEIÇÃO before LUÍS), then accents, then case
// (lower before upper); blanks and punctuation count, trailing blanks do not. -1, 0
// or 1.
int compararNomeComoBanco(QStringView a, QStringView b);
// The same order for two names held as UTF-8 bytes.
int compararNomeUtf8ComoBanco(QByteArrayView a, QByteArrayView b);
// Two values of a name column as an ascending ORDER BY puts them: nulls first, then
// as compararNomeComoBanco.
int compararValorNomeComoBanco(const db::Value& a, const db::Value& b);

// The collation of the persons' name columns (their domains NOME_PESSOA_50, _60).
inline const QString kColacaoNomes = QStringLiteral("UNICODE_PT_BR");

// Whether the database has that collation (a database whose login upkeep could not yet
// create it lacks it).
bool temColacaoNomes(db::Transaction& tx);

// What puts after an expression holding a person's name that lost its column's
// collation (a procedure's output, a CAST) to order it as the name columns are
// ordered: " COLLATE UNICODE_PT_BR", or nothing in a database that lacks the
// collation still (its login upkeep could not yet create it).
QString colacaoNomes(db::Transaction& tx);

} // namespace data
