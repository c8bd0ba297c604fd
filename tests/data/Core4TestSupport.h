#pragma once
// Shared pieces of the statement-routine and error-message tests: a message
// window that records what it shows, a wait window that records its life,
// and a throwaway main database with a few tables of the tests' own.

#include "TestDatabase.h"
#include "data/FuncaoGeralSql.h"
#include "data/MessageSink.h"
#include "platform/db/Db.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace core4test {

struct RecordingSink : data::MessageSink
{
    struct Shown
    {
        QString title;
        QString text;
        Icon icon;
    };
    std::vector<Shown> shown;
    QStringList* events = nullptr;

    using data::MessageSink::show;
    void show(const QString& title, const QString& text, Icon icon) override
    {
        shown.push_back({title, text, icon});
        if (events)
            events->append("message");
    }
};

struct RecordingWait : FuncaoGeral::MostrarGerandoConsulta
{
    QStringList* events = nullptr;

    struct Window : FuncaoGeral::GerandoConsulta
    {
        QStringList* events;
        explicit Window(QStringList* e) : events(e) {}
        void fechar() override { events->append("close"); }
    };

    std::unique_ptr<FuncaoGeral::GerandoConsulta> mostrar(QChar tipo) override
    {
        events->append(QStringLiteral("open ") + tipo);
        return std::make_unique<Window>(events);
    }
};

inline db::ConnectParams paramsFor(const QString& path)
{
    db::ConnectParams p;
    p.database = path;
    return p;
}

// The main database with the tests' tables: C4_PAI (unique index on NOME, a
// trigger that raises a database exception for the name 'PROIBIDO') and
// C4_FILHO with a foreign key to it; TABLES_FIELDS_DISPLAY is created when the
// schema does not have it.
class StatementDb
{
public:
    StatementDb()
    {
        att = db::Attachment::attach(paramsFor(files.mainPath()));
        const auto ddl = [&](const QString& sql) {
            db::Transaction t(att);
            t.executeImmediate(sql);
            t.commit();
        };
        {
            db::Transaction t(att);
            const bool hasLabels = !db::scalar(t, "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = "
                                                  "'TABLES_FIELDS_DISPLAY'").isNull();
            t.commit();
            if (!hasLabels)
                ddl("CREATE TABLE TABLES_FIELDS_DISPLAY (TABLE_NAME VARCHAR(31), FIELD_NAME VARCHAR(31), "
                    "FIELD_DISPLAY_NAME VARCHAR(60), TABLE_DISPLAY_NAME VARCHAR(60))");
        }
        ddl("CREATE TABLE C4_PAI (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10) NOT NULL)");
        ddl("CREATE UNIQUE INDEX IDX_C4_PAI_NOME ON C4_PAI (NOME)");
        ddl("CREATE TABLE C4_FILHO (ID INTEGER NOT NULL PRIMARY KEY, PAI INTEGER, "
            "CONSTRAINT FK_C4_FILHO_PAI FOREIGN KEY (PAI) REFERENCES C4_PAI (ID))");
        ddl("CREATE EXCEPTION E_C4_PROIBIDO 'Operação não permitida para este nome'");
        ddl("CREATE TRIGGER C4_PAI_BI FOR C4_PAI BEFORE INSERT AS BEGIN "
            "IF (NEW.NOME = 'PROIBIDO') THEN EXCEPTION E_C4_PROIBIDO; END");
        tx.start(att);
    }

    // Labels of the foreign key's two columns and tables.
    void addLabels()
    {
        tx.execute("INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('C4_FILHO', 'PAI', 'Código do pai', 'Filhos')");
        tx.execute("INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('C4_PAI', 'ID', 'Código', 'Pais')");
        tx.commitRetaining();
    }

    testsupport::TestDatabase files;
    db::Attachment att;
    db::Transaction tx;
};

} // namespace core4test
