#include "data/AddLogTriggers.h"

#include "data/FuncaoGeralHistorico.h"
#include "data/OwnCode.h"
#include "platform/db/Identifier.h"

#include <QRegularExpression>
#include <QSet>

#include <stdexcept>

namespace data {

namespace {
namespace add_log_impl {

bool plainName(const QString& name)
{
    return db::isPlainIdentifier(name);
}

// A name as the catalogue keeps it: only its padding (trailing blanks) taken
// off, so that a name with a leading blank or a line break stays what it is.
QString catalogueName(QString name)
{
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name;
}

// The names ADD_LOG pastes into the trigger's text: each must be plain, as
// ADD_LOG itself requires, or no text is made.
void requirePlain(const AddLogTrigger& t)
{
    QStringList names{t.trigger, t.table, t.keyColumn};
    names += t.columns;
    for (const QString& n : names)
        if (!plainName(n))
            throw std::invalid_argument(
                QStringLiteral("Nome inválido para o gatilho de auditoria %1: \"%2\"").arg(t.trigger, n).toStdString());
}

// The pieces of ADD_LOG's BODY, as the procedure concatenates them.
QString header(const AddLogTrigger& t)
{
    return QStringLiteral(" DECLARE VARIABLE OP VARCHAR(1); DECLARE VARIABLE I BIGINT;"
                          " DECLARE VARIABLE U VARCHAR(50);"
                          " BEGIN"
                          " IF (INSERTING) THEN OP = 'I'; ELSE IF (UPDATING) THEN OP = 'A'; ELSE OP = 'D';"
                          " U = COALESCE(RDB$GET_CONTEXT('USER_TRANSACTION', 'User_ID'), '');"
                          " EXECUTE PROCEDURE LOG_INSERT_OPER('")
        + t.table
        + QStringLiteral("', :OP, :OP, :U,"
                         " COALESCE(CAST(NEW.")
        + t.keyColumn + QStringLiteral(" AS VARCHAR(50)), CAST(OLD.") + t.keyColumn
        + QStringLiteral(" AS VARCHAR(50))),"
                         " :U, CURRENT_USER, CAST(CURRENT_TRANSACTION AS VARCHAR(20)),"
                         " COALESCE(RDB$GET_CONTEXT('SYSTEM', 'CLIENT_ADDRESS'), ''),"
                         " COALESCE(RDB$GET_CONTEXT('SYSTEM', 'NETWORK_PROTOCOL'), ''),"
                         " COALESCE(RDB$GET_CONTEXT('SYSTEM', 'ISOLATION_LEVEL'), '')) RETURNING_VALUES :I;");
}

QString columnPiece(const QString& col)
{
    return QStringLiteral(" IF (NEW.") + col + QStringLiteral(" IS DISTINCT FROM OLD.") + col
        + QStringLiteral(") THEN EXECUTE PROCEDURE LOG_INSERT_DATA(:I, '") + col
        + QStringLiteral("', COALESCE(CAST(NEW.") + col + QStringLiteral(" AS VARCHAR(2046)), ''),"
                                                          " COALESCE(CAST(OLD.")
        + col + QStringLiteral(" AS VARCHAR(2046)), ''), NULL, NULL);");
}

const QString kTail = QStringLiteral(" EXECUTE PROCEDURE LOG_REMOVE_EMPTY_OPER(:I); END");

QStringList strings(db::Transaction& tx, const QString& sql, const QString& table)
{
    QStringList out;
    db::Query q(tx, sql);
    q.bind(QStringLiteral("T"), table);
    q.execute();
    while (q.next())
        out << catalogueName(q.value(0).toString());
    q.close();
    return out;
}

} // namespace add_log_impl
} // namespace

QString addLogTriggerStatement(const AddLogTrigger& t, bool createOrAlter)
{
    using namespace add_log_impl;
    requirePlain(t);
    QString s = (createOrAlter ? QStringLiteral("CREATE OR ALTER TRIGGER ") : QStringLiteral("CREATE TRIGGER "))
        + t.trigger + QStringLiteral(" FOR ") + t.table
        + QStringLiteral(" ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS") + header(t);
    for (const QString& c : t.columns)
        s += columnPiece(c);
    return s + kTail;
}

std::optional<AddLogTrigger> addLogTriggerOf(db::Transaction& tx, const QString& name)
{
    using namespace add_log_impl;
    if (!name.startsWith(QLatin1String("LOG_")))
        return std::nullopt;
    AddLogTrigger t;
    t.trigger = name;
    t.table = name.mid(4);
    if (!plainName(t.table) || t.table.size() > 27 || !FuncaoGeral::tabelasLogGeral().contains(t.table))
        return std::nullopt;

    db::Query q(tx, QStringLiteral("SELECT T.RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS T JOIN RDB$RELATIONS R "
                                   "ON R.RDB$RELATION_NAME = T.RDB$RELATION_NAME WHERE T.RDB$TRIGGER_NAME = :N "
                                   "AND T.RDB$RELATION_NAME = :T AND COALESCE(T.RDB$SYSTEM_FLAG, 0) = 0 "
                                   "AND T.RDB$ENGINE_NAME IS NULL AND T.RDB$ENTRYPOINT IS NULL "
                                   "AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
                                   "AND COALESCE(R.RDB$RELATION_TYPE, 0) = 0"));
    q.bind(QStringLiteral("N"), name);
    q.bind(QStringLiteral("T"), t.table);
    q.execute();
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    const QString source = normalisedSource(q.value(0).toString());
    q.close();

    // The key column as ADD_LOG picks it: the primary key's first, else CODIGO, else the first.
    QStringList key = strings(tx,
                              QStringLiteral("SELECT S.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS C JOIN "
                                             "RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE "
                                             "C.RDB$RELATION_NAME = :T AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                             "ORDER BY S.RDB$FIELD_POSITION ROWS 1"),
                              t.table);
    if (key.isEmpty())
        key = strings(tx,
                      QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T "
                                     "AND RDB$FIELD_NAME = 'CODIGO'"),
                      t.table);
    if (key.isEmpty())
        key = strings(tx,
                      QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T "
                                     "ORDER BY RDB$FIELD_POSITION ROWS 1"),
                      t.table);
    if (key.isEmpty() || !plainName(key.front()))
        return std::nullopt;
    t.keyColumn = key.front();
    // The columns ADD_LOG lists: neither blobs nor computed.
    const QStringList listable = strings(tx,
                                         QStringLiteral("SELECT RF.RDB$FIELD_NAME FROM RDB$RELATION_FIELDS RF JOIN "
                                                        "RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE "
                                                        "RF.RDB$RELATION_NAME = :T AND F.RDB$FIELD_TYPE <> 261 AND "
                                                        "F.RDB$COMPUTED_BLR IS NULL"),
                                         t.table);

    // The source from AS on, as the engine keeps it: the fixed head, one piece
    // per column, the fixed tail.
    const QString head = normalisedSource(QStringLiteral("AS") + header(t));
    if (!source.startsWith(head) || !source.endsWith(normalisedSource(kTail)))
        return std::nullopt;
    const QString tail = normalisedSource(kTail);
    if (source.size() < head.size() + tail.size())
        return std::nullopt;
    QString middle = source.mid(head.size(), source.size() - head.size() - tail.size());
    // Each piece follows a semicolon, so no blank is left before it.
    static const QRegularExpression next(QStringLiteral(R"(\AIF\(NEW\.([A-Z][A-Z0-9_$]*) )"));
    QSet<QString> seen;
    while (!middle.isEmpty()) {
        const QRegularExpressionMatch m = next.match(middle);
        if (!m.hasMatch())
            return std::nullopt;
        const QString col = m.captured(1);
        if (seen.contains(col) || !listable.contains(col))
            return std::nullopt;
        const QString piece = normalisedSource(columnPiece(col));
        if (!middle.startsWith(piece))
            return std::nullopt;
        middle = middle.mid(piece.size());
        seen.insert(col);
        t.columns << col;
    }
    if (t.columns.isEmpty())
        return std::nullopt;
    // The whole text again from what was found: equal only when it is ADD_LOG's.
    if (normalisedSource(addLogTriggerStatement(t)).section(QStringLiteral(" POSITION 0 "), 1) != source)
        return std::nullopt;
    return t;
}

} // namespace data
