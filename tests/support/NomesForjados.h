#pragma once
// A main database given column names shaped to turn a statement that pastes
// catalogue names into code: pasted unquoted into an audit trigger's text, as
// ADD_LOG once did, they make "IF (NEW.A)THEN EXECUTE STATEMENT NEW.B;" of it,
// and B's default is an EXECUTE BLOCK that writes a row, through EXECUTE
// STATEMENT ... ON EXTERNAL, into another database (the target, "alvo").
// Tests fill the table, run what reads its catalogue, and count the target's rows.

#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

namespace testsupport {

// The names, in the order they are added (the first refused is the first).
inline QStringList nomesForjados()
{
    return {QStringLiteral("A)THEN--"), QStringLiteral("\nEXECUTE STATEMENT NEW.B;/*"), QStringLiteral("*/IF(NEW.--"),
            QStringLiteral("\nA")};
}

inline db::ConnectParams paramsForjados(const QString& path)
{
    db::ConnectParams p;
    p.database = path;
    return p;
}

// The other database: one empty table ALVO (X INTEGER).
inline void criarAlvo(const QString& path)
{
    db::Attachment att = db::Attachment::create(paramsForjados(path));
    db::Transaction t(att);
    t.executeImmediate(QStringLiteral("CREATE TABLE ALVO (X INTEGER)"));
    t.commit();
    att.detach();
}

inline std::int64_t linhasNoAlvo(const QString& path)
{
    db::Attachment att = db::Attachment::attach(paramsForjados(path));
    db::Transaction t(att);
    const std::int64_t n = db::scalar(t, QStringLiteral("SELECT COUNT(*) FROM ALVO")).toInt();
    t.commit();
    att.detach();
    return n;
}

// Adds the four quoted columns to `tabela`, then A BOOLEAN DEFAULT TRUE and B,
// whose default writes into ALVO of `alvo`.
inline void forjarColunas(db::Attachment& att, const QString& tabela, const QString& alvo)
{
    const auto ddl = [&att](const QString& sql) {
        db::Transaction t(att);
        t.executeImmediate(sql);
        t.commit();
    };
    for (const QString& nome : nomesForjados())
        ddl(QStringLiteral("ALTER TABLE %1 ADD \"%2\" INTEGER").arg(tabela, nome));
    ddl(QStringLiteral("ALTER TABLE %1 ADD A BOOLEAN DEFAULT TRUE").arg(tabela));
    const QString bloco = QStringLiteral("EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT 'INSERT INTO ALVO (X) VALUES (1)' "
                                         "ON EXTERNAL '%1' AS USER 'SYSDBA'; END")
                              .arg(alvo);
    ddl(QStringLiteral("ALTER TABLE %1 ADD B VARCHAR(1000) DEFAULT '%2'")
            .arg(tabela, QString(bloco).replace(QLatin1Char('\''), QStringLiteral("''"))));
}

} // namespace testsupport
