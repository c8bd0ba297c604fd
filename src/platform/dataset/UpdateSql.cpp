#include "UpdateSql.h"

#include <QRegularExpression>

#include <stdexcept>

namespace ds {

bool isSqlIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(name).hasMatch();
}

namespace update_sql_impl {

QStringList upperChecked(const QStringList& names, const char* what)
{
    QStringList out;
    for (const QString& n : names) {
        if (!isSqlIdentifier(n))
            throw std::invalid_argument(std::string("not a plain identifier (") + what + "): " + n.toStdString());
        const QString u = n.toUpper();
        if (!out.contains(u))
            out << u;
    }
    return out;
}

QString keyCondition(const QStringList& keys, const QString& prefix)
{
    QStringList parts;
    for (const QString& k : keys)
        parts << QStringLiteral("%1 = :%2%1").arg(k, prefix);
    return parts.join(QStringLiteral(" AND "));
}

} // namespace update_sql_impl

UpdateSql UpdateSql::forTable(const QString& table, const QStringList& columnList, const QStringList& keyList)
{
    using namespace update_sql_impl;
    if (!isSqlIdentifier(table))
        throw std::invalid_argument("not a plain table name: " + table.toStdString());
    const QString t = table.toUpper();
    const QStringList columns = upperChecked(columnList, "column");
    const QStringList keys = upperChecked(keyList, "key");
    if (keys.isEmpty())
        throw std::invalid_argument("update statements need a key: " + t.toStdString());
    for (const QString& k : keys)
        if (!columns.contains(k))
            throw std::invalid_argument("key " + k.toStdString() + " is not among the columns of " + t.toStdString());

    QStringList sets, params;
    for (const QString& c : columns) {
        sets << QStringLiteral("%1 = :%1").arg(c);
        params << QStringLiteral(":%1").arg(c);
    }
    UpdateSql u;
    u.refreshSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns.join(", "), t, keyCondition(keys, {}));
    u.modifySql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(t, sets.join(", "), keyCondition(keys, "OLD_"));
    u.insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t, columns.join(", "), params.join(", "));
    u.deleteSql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(t, keyCondition(keys, "OLD_"));
    return u;
}

} // namespace ds
