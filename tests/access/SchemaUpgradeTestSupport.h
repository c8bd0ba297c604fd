#pragma once
// Shared helpers of the schema-upkeep tests: a throwaway main database (with
// its audit database beside it) connected through the main data module, a
// message sink that records, and small catalogue and row helpers.

#include "TestDatabase.h"
#include "data/MessageSink.h"
#include "data/TDm.h"
#include "platform/db/Db.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace upgradetest {

struct UpgradeSink : data::MessageSink
{
    QStringList texts;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { texts << text; }
};

inline db::ConnectParams paramsOf(const QString& path)
{
    db::ConnectParams p;
    p.database = path;
    return p;
}

// A copy of the template databases. Changes made with ddl()/exec() before
// connect() shape the database the upkeep then finds.
class UpgradeDb
{
public:
    explicit UpgradeDb(testsupport::Eventos eventos = testsupport::Eventos::DoTeste) : files(eventos)
    {
        m_setup = db::Attachment::attach(paramsOf(files.mainPath()));
    }

    void ddl(const QString& sql)
    {
        db::Transaction t(m_setup);
        t.executeImmediate(sql);
        t.commit();
    }
    void exec(const QString& sql, const std::vector<std::pair<QString, db::Value>>& params = {})
    {
        db::Transaction t(m_setup);
        t.execute(sql, params);
        t.commit();
    }
    db::Value scalar(const QString& sql, const std::vector<std::pair<QString, db::Value>>& params = {})
    {
        db::Transaction t(m_setup, TDm::mainTransactionOptions());
        db::Value v = db::scalar(t, sql, params);
        t.commit();
        return v;
    }
    std::int64_t count(const QString& sql, const std::vector<std::pair<QString, db::Value>>& params = {})
    {
        return scalar(sql, params).toInt();
    }
    // All rows of a query as text, one "a|b|c" line per row.
    QStringList rows(const QString& sql)
    {
        db::Transaction t(m_setup, TDm::mainTransactionOptions());
        db::Query q(t, sql);
        q.execute();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < int(q.columns().size()); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString().trimmed());
            out << cells.join(QLatin1Char('|'));
        }
        t.commit();
        return out;
    }
    bool tableExists(const QString& table)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T"),
                     {{QStringLiteral("T"), table}})
            > 0;
    }
    bool columnExists(const QString& table, const QString& column)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T "
                                    "AND RDB$FIELD_NAME = :C"),
                     {{QStringLiteral("T"), table}, {QStringLiteral("C"), column}})
            > 0;
    }
    bool indexExists(const QString& index)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :I"),
                     {{QStringLiteral("I"), index}})
            > 0;
    }

    // Connects the data module (after the setup changes).
    void connect(TDm& dm) { dm.connectMain(paramsOf(files.mainPath())); }
    void connectAudit(TDm& dm) { dm.connectAudit(paramsOf(files.auditPath())); }

    testsupport::TestDatabase files;

private:
    db::Attachment m_setup;
};

// A pay row whose structure codes the test chooses; the pay rows' foreign
// keys must have been dropped when the codes do not exist.
inline void insertPayRow(UpgradeDb& d, int orgao, int uo, int setor, int lota, int depto, int cargo,
                         const QString& ano = QStringLiteral("2024"), const QString& mes = QStringLiteral("03"),
                         const QString& tipo = QStringLiteral("N"))
{
    d.exec(QStringLiteral(
               "INSERT INTO FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
               "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPO_CALCULO, CD_ORGAO, "
               "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO) VALUES (GEN_ID(GEN_FOLHA, 1), "
               "CURRENT_DATE, :ANO, :MES, 'teste', 1, '0001', 1, 'SB', '+', 'M', 'S', 0, 0, 'N', :TIPO, 'N', :ORG, "
               ":UO, :SETOR, :LOTA, 0, :DEPTO, :CARGO)"),
           {{QStringLiteral("ANO"), ano}, {QStringLiteral("MES"), mes}, {QStringLiteral("TIPO"), tipo},
            {QStringLiteral("ORG"), orgao}, {QStringLiteral("UO"), uo}, {QStringLiteral("SETOR"), setor},
            {QStringLiteral("LOTA"), lota}, {QStringLiteral("DEPTO"), depto}, {QStringLiteral("CARGO"), cargo}});
}

inline void dropPayRowKeys(UpgradeDb& d)
{
    for (const char* fk : {"FK_FOL_UO", "FK_FOL_CARGO", "FK_FOL_DEPTO", "FK_FOL_LOTA", "FK_FOL_ORGAO", "FK_FOL_SETOR"})
        d.ddl(QStringLiteral("ALTER TABLE FOLHA DROP CONSTRAINT %1").arg(QString::fromLatin1(fk)));
}

} // namespace upgradetest
