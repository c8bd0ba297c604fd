#pragma once
// The four statements a dataset uses to write its rows back: refresh, modify,
// insert and delete. Parameters are named after the fields (":NOME"); the
// values the row had when read are ":OLD_<field>".

#include <QString>
#include <QStringList>

namespace ds {

struct UpdateSql
{
    QString refreshSql;   // every column of the row whose key equals :<KEY>
    QString modifySql;    // sets every column from :<COLUMN> where key = :OLD_<KEY>
    QString insertSql;    // inserts every column from :<COLUMN>
    QString deleteSql;    // deletes where key = :OLD_<KEY>

    bool isEmpty() const
    {
        return refreshSql.isEmpty() && modifySql.isEmpty() && insertSql.isEmpty() && deleteSql.isEmpty();
    }

    // The statements over `table` for `columns` (the key columns among them);
    // a compound key's conditions are joined by "and". Names must be plain
    // identifiers (letters, digits, _ and $, not starting with a digit):
    // anything else throws std::invalid_argument.
    static UpdateSql forTable(const QString& table, const QStringList& columns, const QStringList& keyFields);
};

// A plain SQL identifier that may be written into a statement's text.
bool isSqlIdentifier(const QString& name);

} // namespace ds
