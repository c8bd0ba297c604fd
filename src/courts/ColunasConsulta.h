#pragma once
// A column of the current row of a query as the court files take it: a text trimmed (empty for
// null), a date (invalid for null).

#include "data/FuncaoGeralSql.h"

#include <QDate>
#include <QString>

namespace courts {

inline QString textoColuna(const FuncaoGeral::QryTemp& q, const char* coluna)
{
    const db::Value v = q.value(QString::fromLatin1(coluna));
    return v.isNull() ? QString() : v.toString().trimmed();
}

inline QDate dataColuna(const FuncaoGeral::QryTemp& q, const char* coluna)
{
    const db::Value v = q.value(QString::fromLatin1(coluna));
    return v.isNull() ? QDate() : v.toDate();
}

} // namespace courts
