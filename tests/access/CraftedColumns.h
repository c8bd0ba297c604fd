#pragma once
// A copy of a database of ours made to become code once a column name is pasted
// into a statement: an audited table gets the quoted columns "A)THEN--",
// "<newline>EXECUTE STATEMENT NEW.B;/*", "*/IF(NEW.--" and "<newline>A", then
// A BOOLEAN DEFAULT TRUE and B VARCHAR(1000) whose default is an EXECUTE BLOCK
// writing a row into another database through EXECUTE STATEMENT ... ON
// EXTERNAL; its audit trigger LOG_<table> is dropped. An audit trigger made by
// pasting every column name unquoted, as the ADD_LOG procedure once did, comes
// out as "IF (NEW.A)THEN EXECUTE STATEMENT NEW.B;": every row inserted then
// writes into the other database.

#include "AccessTestSupport.h"
#include "platform/db/Identifier.h"

#include <QStringList>

#include <cstdint>

namespace accesstest {

// The names, in the order they are added.
inline QStringList craftedColumnNames()
{
    return {QStringLiteral("A)THEN--"), QStringLiteral("\nEXECUTE STATEMENT NEW.B;/*"), QStringLiteral("*/IF(NEW.--"),
            QStringLiteral("\nA")};
}

// The database the crafted code writes into: one table ALVO (N INTEGER), empty.
inline void createTarget(const QString& path)
{
    createForeignDatabase(path, QStringLiteral("CREATE TABLE ALVO (N INTEGER);"));
}

inline std::int64_t targetRows(const QString& path)
{
    return scalarOf(path, QStringLiteral("SELECT COUNT(*) FROM ALVO")).toInt();
}

// Gives `table` of `database` the crafted columns, A and B (B's default writing
// into `target`), and drops its audit trigger.
inline void craftColumns(const QString& database, const QString& table, const QString& target)
{
    const QString block = QStringLiteral("EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT 'INSERT INTO ALVO (N) VALUES (1)' "
                                         "ON EXTERNAL '%1' AS USER 'SYSDBA' PASSWORD 'masterkey'; END")
                              .arg(target);
    QStringList statements;
    for (const QString& c : craftedColumnNames())
        statements << QStringLiteral("ALTER TABLE %1 ADD %2 INTEGER").arg(table, db::quoteIdentifier(c));
    statements << QStringLiteral("ALTER TABLE %1 ADD A BOOLEAN DEFAULT TRUE").arg(table)
               << QStringLiteral("ALTER TABLE %1 ADD B VARCHAR(1000) DEFAULT '%2'")
                      .arg(table, QString(block).replace(QLatin1Char('\''), QStringLiteral("''")));
    db::ConnectParams p = paramsFor(database);
    p.noDbTriggers = true;
    db::Attachment att = db::Attachment::attach(p);
    for (const QString& s : statements) {
        db::Transaction tx(att);
        tx.executeImmediate(s);
        tx.commit();
    }
    db::Transaction tx(att);
    const bool logged = !db::scalar(tx, QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :T"),
                                    {{QStringLiteral("T"), QStringLiteral("LOG_") + table}})
                             .isNull();
    tx.commit();
    if (logged) {
        db::Transaction drop(att);
        drop.executeImmediate(QStringLiteral("DROP TRIGGER LOG_%1").arg(table));
        drop.commit();
    }
    att.detach();
}

// The login's step that makes the missing audit triggers not yet recorded as done.
inline void forgetAddLog(const QString& database)
{
    run(database, QStringLiteral("DELETE FROM ATUALIZA_DDL WHERE NOME_ARQUIVO = 'ADD_LOG'"));
}

// The audit trigger of `table` as a procedure that pastes each column's name
// unquoted makes it (the text of ADD_LOG before it checked the names).
inline void createPastedAuditTrigger(const QString& database, const QString& table)
{
    db::ConnectParams p = paramsFor(database);
    p.noDbTriggers = true;
    db::Attachment att = db::Attachment::attach(p);
    QStringList columns;
    {
        db::Transaction tx(att);
        db::Query q(tx, QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                                       "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = :T "
                                       "AND F.RDB$FIELD_TYPE <> 261 AND F.RDB$COMPUTED_BLR IS NULL "
                                       "ORDER BY RF.RDB$FIELD_POSITION"));
        q.bind(QStringLiteral("T"), table);
        q.execute();
        while (q.next())
            columns << q.value(0).toString();
        q.close();
        tx.commit();
    }
    QString body = QStringLiteral(
        "CREATE TRIGGER LOG_%1 FOR %1 ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS"
        " DECLARE VARIABLE OP VARCHAR(1); DECLARE VARIABLE I BIGINT; DECLARE VARIABLE U VARCHAR(50);"
        " BEGIN IF (INSERTING) THEN OP = 'I'; ELSE IF (UPDATING) THEN OP = 'A'; ELSE OP = 'D';"
        " U = COALESCE(RDB$GET_CONTEXT('USER_TRANSACTION', 'User_ID'), '');"
        " EXECUTE PROCEDURE LOG_INSERT_OPER('%1', :OP, :OP, :U,"
        " COALESCE(CAST(NEW.CODIGO AS VARCHAR(50)), CAST(OLD.CODIGO AS VARCHAR(50))),"
        " :U, CURRENT_USER, CAST(CURRENT_TRANSACTION AS VARCHAR(20)),"
        " COALESCE(RDB$GET_CONTEXT('SYSTEM', 'CLIENT_ADDRESS'), ''),"
        " COALESCE(RDB$GET_CONTEXT('SYSTEM', 'NETWORK_PROTOCOL'), ''),"
        " COALESCE(RDB$GET_CONTEXT('SYSTEM', 'ISOLATION_LEVEL'), '')) RETURNING_VALUES :I;")
                       .arg(table);
    for (const QString& c : columns)
        body += QStringLiteral(" IF (NEW.") + c + QStringLiteral(" IS DISTINCT FROM OLD.") + c
            + QStringLiteral(") THEN EXECUTE PROCEDURE LOG_INSERT_DATA(:I, '") + c
            + QStringLiteral("', COALESCE(CAST(NEW.") + c + QStringLiteral(" AS VARCHAR(2046)), ''), COALESCE(CAST(OLD.")
            + c + QStringLiteral(" AS VARCHAR(2046)), ''), NULL, NULL);");
    body += QStringLiteral(" EXECUTE PROCEDURE LOG_REMOVE_EMPTY_OPER(:I); END");
    db::Transaction tx(att);
    tx.executeImmediate(body);
    tx.commit();
    att.detach();
}

// Every row of every table of `database`, as text ("TABLE|a|b|..."), sorted:
// what a look that only reads must leave as it was (the engine may still
// rewrite pages while it clears old record versions).
inline QStringList rowsOf(const QString& database)
{
    db::ConnectParams p = paramsFor(database);
    p.noDbTriggers = true;
    db::Attachment att = db::Attachment::attach(p);
    db::TransactionOptions options;
    options.readOnly = true;
    db::Transaction tx(att, options);
    QStringList tables;
    {
        db::Query q(tx, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) "
                                       "= 0 AND RDB$VIEW_BLR IS NULL AND RDB$EXTERNAL_FILE IS NULL"));
        q.execute();
        while (q.next())
            tables << q.value(0).toString().trimmed();
        q.close();
    }
    QStringList rows;
    for (const QString& t : tables) {
        db::Query q(tx, QStringLiteral("SELECT * FROM %1").arg(db::quoteIdentifier(t)));
        q.execute();
        while (q.next()) {
            QStringList cells{t};
            for (int i = 0; i < int(q.columns().size()); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            rows << cells.join(QLatin1Char('|'));
        }
        q.close();
    }
    tx.commit();
    att.detach();
    rows.sort();
    return rows;
}

// One pay event more, inserted with the database's triggers on (as the login's
// step that adds event 22 does).
inline void insertEvent(const QString& database, int code)
{
    run(database,
        QStringLiteral("INSERT INTO PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                       "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
                       "AC_ISS, CLASSIFICACAO) VALUES (:C, 'EVENTO', '+', 'S', 'M', 'S', 'S', 'N', 'S', 'S', 'S', 'S', "
                       "'SB', 'S', 'N', 'N', 'S', 'N', 'O')"),
        {{QStringLiteral("C"), code}});
}

} // namespace accesstest
