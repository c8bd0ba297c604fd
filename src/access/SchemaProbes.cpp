/*
 * Brings a Firebird database up to the schema the program needs by comparing the system tables
 * with fixed lists and running the DDL for what differs. CRIA_CAMPOS reads one picture of the
 * catalogue, then hands it through the oldest probes, the main list, the widenings and the
 * relaxings, so a later step sees the columns and indexes an earlier probe added. The single
 * probes read a picture of one table and share the same decision code, runProbe. Statements run on
 * the main transaction and are committed retaining one by one; a failure is rolled back to the
 * last of those commits. cria_IT_ALTERA has to come before CRIA_CAMPOS, which does nothing while
 * that table is missing.
 */
#include "access/SchemaProbes.h"

#include "data/TDm.h"

namespace acesso {

namespace {
namespace schema_probes_impl {

const QString kCatalogueSql = QStringLiteral(
    "SELECT 'C', TRIM(TRAILING FROM RF.RDB$RELATION_NAME), TRIM(TRAILING FROM RF.RDB$FIELD_NAME), COALESCE(RF.RDB$NULL_FLAG, 0), "
    "COALESCE(F.RDB$CHARACTER_LENGTH, 0) "
    "FROM RDB$RELATION_FIELDS RF JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
    "LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
    "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
    "UNION ALL "
    "SELECT 'I', TRIM(TRAILING FROM I.RDB$RELATION_NAME), TRIM(TRAILING FROM I.RDB$INDEX_NAME), 0, 0 FROM RDB$INDICES I "
    "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 "
    "AND (I.RDB$EXPRESSION_BLR IS NOT NULL "
    "OR EXISTS (SELECT 1 FROM RDB$INDEX_SEGMENTS S WHERE S.RDB$INDEX_NAME = I.RDB$INDEX_NAME)) "
    "UNION ALL "
    "SELECT 'I', TRIM(TRAILING FROM C.RDB$RELATION_NAME), TRIM(TRAILING FROM C.RDB$CONSTRAINT_NAME), 0, 0 FROM RDB$RELATION_CONSTRAINTS C");

// One table or column, one index: read for the single probes of the named steps.
const QString kOneTableSql = QStringLiteral(
    "SELECT 'C', TRIM(TRAILING FROM RF.RDB$RELATION_NAME), TRIM(TRAILING FROM RF.RDB$FIELD_NAME), COALESCE(RF.RDB$NULL_FLAG, 0) "
    "FROM RDB$RELATION_FIELDS RF WHERE RF.RDB$RELATION_NAME = :TABELA "
    "UNION ALL "
    "SELECT 'I', TRIM(TRAILING FROM I.RDB$RELATION_NAME), TRIM(TRAILING FROM I.RDB$INDEX_NAME), 0 FROM RDB$INDICES I "
    "WHERE I.RDB$RELATION_NAME = :TABELA "
    "AND (I.RDB$EXPRESSION_BLR IS NOT NULL "
    "OR EXISTS (SELECT 1 FROM RDB$INDEX_SEGMENTS S WHERE S.RDB$INDEX_NAME = I.RDB$INDEX_NAME)) "
    "UNION ALL "
    "SELECT 'I', TRIM(TRAILING FROM C.RDB$RELATION_NAME), TRIM(TRAILING FROM C.RDB$CONSTRAINT_NAME), 0 FROM RDB$RELATION_CONSTRAINTS C "
    "WHERE C.RDB$RELATION_NAME = :TABELA");

// Columns that must take nulls: MENSAGENS_CC.MENSAGEM, and a bond type's SEFIP
// category, needed only when its bonds are reported to SEFIP. The catalogue
// is read-only, so the not-null flag goes with the DDL statement that drops it.
struct Relaxing
{
    // The statement has to alter this same table and column: the pair decides whether it runs, and
    // nothing compares the two.
    const char* table;
    const char* column;
    const char* statement;
};
const Relaxing kRelaxings[] = {
    {"MENSAGENS_CC", "MENSAGEM", "ALTER TABLE MENSAGENS_CC ALTER MENSAGEM DROP NOT NULL"},
    {"VINCULOS", "CATEGORIA", "ALTER TABLE VINCULOS ALTER CATEGORIA DROP NOT NULL"},
};

// Text columns the program needs wider than some databases have them.
struct Widening
{
    const char* table;
    const char* column;
    // Has to equal the length in the statement. Were it larger, the column would still look too
    // short after the change and be altered again in every pass.
    int length;
    const char* statement;
};
const Widening kWidenings[] = {
    {"ENTIDADE", "GESTOR", 60, "ALTER TABLE ENTIDADE ALTER COLUMN GESTOR TYPE VARCHAR(60)"},
};

// Adds to the containers without clearing them, and expects the five result columns of
// kCatalogueSql. The one-table query returns four, so it is read by readOne instead.
void fill(db::Query& q, QHash<QString, bool>& columns, QHash<QString, int>& lengths, QSet<QString>& tables,
          QSet<QString>& indexes)
{
    q.execute();
    while (q.next()) {
        const QString kind = q.value(0).toString();
        const QString table = q.value(1).toString();
        const QString name = q.value(2).toString();
        if (kind.startsWith(QLatin1Char('C'))) {
            columns.insert(table + QLatin1Char('.') + name, q.value(3).toInt() != 0);
            lengths.insert(table + QLatin1Char('.') + name, int(q.value(4).toInt()));
            // A table is known through its columns; there is no separate query for tables.
            tables.insert(table);
        } else {
            indexes.insert(table + QLatin1Char('.') + name);
        }
    }
}

} // namespace schema_probes_impl
} // namespace

// ------------------------------------------------------------------ catalogue

// Names are kept and compared exactly as the catalogue holds them (only its
// padding taken off by the query): the probes ask with the schema's own plain
// names, so a look-alike ("inf_tcm", " INF_TCM", "INF_TCM" and a line break)
// is never taken for one of ours.
QString SchemaCatalogue::key(const QString& table, const QString& name)
{
    // For example ENTIDADE and GESTOR give "ENTIDADE.GESTOR". fill builds its keys in this same
    // form, so a change here has to be made there too or the lookups find nothing.
    return table + QLatin1Char('.') + name;
}

void SchemaCatalogue::read(db::Transaction& tx)
{
    // Emptied first so that a second read forgets objects that were dropped in the meantime.
    m_columns.clear();
    m_lengths.clear();
    m_tables.clear();
    m_indexes.clear();
    db::Query q(tx, schema_probes_impl::kCatalogueSql);
    schema_probes_impl::fill(q, m_columns, m_lengths, m_tables, m_indexes);
}

bool SchemaCatalogue::hasTable(const QString& table) const
{
    return m_tables.contains(table);
}

bool SchemaCatalogue::hasColumn(const QString& table, const QString& column) const
{
    return m_columns.contains(key(table, column));
}

bool SchemaCatalogue::columnNotNull(const QString& table, const QString& column) const
{
    // The false for a missing column lets the relaxing step skip it without asking first whether
    // it exists.
    return m_columns.value(key(table, column), false);
}

int SchemaCatalogue::characterLength(const QString& table, const QString& column) const
{
    return m_lengths.value(key(table, column), 0);
}

bool SchemaCatalogue::hasIndex(const QString& table, const QString& index) const
{
    return m_indexes.contains(key(table, index));
}

void SchemaCatalogue::addColumn(const QString& table, const QString& column)
{
    // Entered as taking nulls, whatever the statement declared; a caller that knows better follows
    // with setNotNull. No length is entered either, so characterLength answers 0 for the new
    // column until the next read.
    m_columns.insert(key(table, column), false);
    m_tables.insert(table);
}

void SchemaCatalogue::removeColumn(const QString& table, const QString& column)
{
    m_columns.remove(key(table, column));
}

void SchemaCatalogue::addIndex(const QString& table, const QString& index)
{
    m_indexes.insert(key(table, index));
}

void SchemaCatalogue::setNotNull(const QString& table, const QString& column, bool notNull)
{
    const QString k = key(table, column);
    // Without this check the assignment through operator[] would insert the key, and a column that
    // does not exist would then be reported as present.
    if (m_columns.contains(k))
        m_columns[k] = notNull;
}

// ------------------------------------------------------------------ probes

SchemaProbes::SchemaProbes(TDm& dm, MessageSink* messages, StatementHook onStatement)
    : m_dm(dm), m_messages(messages), m_onStatement(std::move(onStatement))
{
}

// runProbe also uses this text for a missing index or constraint, whose name then stands in the
// place of the column's.
QString SchemaProbes::msgNaoCriado(const QString& campo, const QString& tabela)
{
    return QStringLiteral("Campo ") + campo + QStringLiteral(" na Tabela ") + tabela
        + QStringLiteral(" não foi criado, o sistema será fechado, contate o suporte");
}

QString SchemaProbes::msgNaoExcluido(const QString& campo, const QString& tabela)
{
    return QStringLiteral("Campo ") + campo + QStringLiteral(" na tabela ") + tabela
        + QStringLiteral(" não foi excluído, o sistema será fechado, contate o suporte");
}

QString SchemaProbes::msgAntigoNaoCriado(const QString& campo, const QString& tabela)
{
    return QStringLiteral("Campo ") + campo + QStringLiteral(" na Tabela ") + tabela + QStringLiteral(" Não Foi Criado");
}

void SchemaProbes::show(const QString& text)
{
    // Without a sink the text is dropped; the caller still learns of a fatal failure from the
    // returned result.
    if (m_messages)
        m_messages->show(data::kAppTitle, text);
}

void SchemaProbes::runSchemaStatement(const QString& sql)
{
    // Called before the statement runs, so the hook also hears of statements that then fail.
    if (m_onStatement)
        m_onStatement(sql);
    // On the main transaction itself: a table that transaction has written to
    // since the login attached the database (the upkeep's "INDEFINIDO" rows, the
    // IT_ALTERA row of the update scripts) stays in use by it until it ends, so
    // a transaction of its own could not change that table. Committing retaining
    // right away keeps each schema statement committed on its own.
    m_dm.VADIravid.executeImmediate(sql);
    // This commits whatever else was pending on the main transaction as well, so a later
    // rollbackRetaining cannot undo work done before this point.
    m_dm.commitRetaining();   // much of a schema change is checked only here
}

// Not the plain opposite of isPrincipalInstallation: a value other than N or S makes both answer
// false, while a missing column means not reserve and principal.
bool SchemaProbes::isReserveInstallation(db::Transaction& tx, const SchemaCatalogue& catalogue)
{
    if (!catalogue.hasColumn(QStringLiteral("PARAMS_SYSTEM"), QStringLiteral("INST_PRINCIPAL")))
        return false;
    // With several rows the one with the lowest CODIGO decides.
    const db::Value v = db::scalar(tx, QStringLiteral("SELECT FIRST 1 INST_PRINCIPAL FROM PARAMS_SYSTEM ORDER BY CODIGO"));
    return v.toString().trimmed() == QLatin1String("N");
}

bool SchemaProbes::isPrincipalInstallation(db::Transaction& tx, const SchemaCatalogue& catalogue)
{
    if (!catalogue.hasColumn(QStringLiteral("PARAMS_SYSTEM"), QStringLiteral("INST_PRINCIPAL")))
        return true;
    const db::Value v = db::scalar(tx, QStringLiteral("SELECT FIRST 1 INST_PRINCIPAL FROM PARAMS_SYSTEM ORDER BY CODIGO"));
    return v.toString().trimmed() == QLatin1String("S");
}

void SchemaProbes::cria_IT_ALTERA()
{
    db::Transaction& tx = m_dm.VADIravid;
    // Asked of the catalogue directly, since this runs without a SchemaCatalogue.
    const bool exists = !db::scalar(tx, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'IT_ALTERA'"))
                             .isNull();
    if (!exists) {
        // The statements are plain single-byte text; 10000 characters do not fit a UTF8 column.
        runSchemaStatement(QStringLiteral("CREATE TABLE IT_ALTERA (COD_ALTERA CHAR(4) NOT NULL, "
                                          "SQL_ALTERA VARCHAR(10000) CHARACTER SET WIN1252, "
                                          "CONSTRAINT PK_IT_ALTERA PRIMARY KEY (COD_ALTERA))"));
    } else {
        // Row 0001 is spared together with the statement runOldest may have recorded in it.
        tx.execute(QStringLiteral("DELETE FROM IT_ALTERA WHERE COD_ALTERA <> '0001'"));
    }
    // Covers both a table just created and an old one that had no row 0001. The row has to exist
    // because runOldest records with an UPDATE, which would change nothing without it.
    if (db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM IT_ALTERA")).toInt() == 0)
        tx.execute(QStringLiteral("INSERT INTO IT_ALTERA (COD_ALTERA, SQL_ALTERA) VALUES ('0001', NULL)"));
    // Commits the DELETE and INSERT, which do not pass through runSchemaStatement.
    m_dm.commitRetaining();
}

// Compares the wanted state with the picture, runs the statement if they differ, and changes the
// picture only after success. The fatal flag has no effect on a Drop, whose failure is always
// fatal.
SchemaProbes::Result SchemaProbes::runProbe(SchemaCatalogue& cat, Kind kind, const QString& table,
                                            const QString& name, const QString& statement, bool fatal)
{
    const bool present = kind == Kind::Index ? cat.hasIndex(table, name) : cat.hasColumn(table, name);
    // A drop is done when the column is absent, the other kinds when the object is there. So
    // dropping a column that is already gone answers Present and runs nothing.
    if (kind == Kind::Drop ? !present : present)
        return Result::Present;
    try {
        runSchemaStatement(statement);
    } catch (const std::exception&) {
        // Clears the failed statement from the main transaction, which stays in use for the
        // following probes. The rollback has its own try so that its failure cannot escape and
        // skip the message.
        try {
            m_dm.rollbackRetaining();
        } catch (const std::exception&) {
            // the connection itself failed: the message below still tells
        }
        if (kind == Kind::Drop) {
            show(msgNaoExcluido(name, table));
            return Result::Fatal;
        }
        // The picture is left unchanged, so the object still counts as missing and the second
        // pass, with a fresh read, tries it again.
        if (!fatal)
            return Result::Failed;
        show(msgNaoCriado(name, table));
        return Result::Fatal;
    }
    // Keeps a later probe of the same list from repeating the work or acting on a column that is
    // gone.
    switch (kind) {
    case Kind::Column: cat.addColumn(table, name); break;
    case Kind::Drop: cat.removeColumn(table, name); break;
    case Kind::Index: cat.addIndex(table, name); break;
    }
    return Result::Ran;
}

// Failures here do not reach the caller: the message is shown and the loop goes on, in both
// passes.
void SchemaProbes::runOldest(SchemaCatalogue& cat)
{
    db::Transaction& tx = m_dm.VADIravid;
    for (const OldProbe& p : oldestProbes()) {
        const QString table = QString::fromLatin1(p.table);
        const QString column = QString::fromLatin1(p.column);
        if (cat.hasColumn(table, column))
            continue;
        QString statement = QString::fromLatin1(p.statement);
        // With the old column present the statement renames it and keeps its data; with neither
        // column there, renaming would fail, so the new one is added instead.
        if (p.renamedFrom && !cat.hasColumn(table, QString::fromLatin1(p.renamedFrom)))
            statement = QString::fromLatin1(p.addStatement);
        try {
            runSchemaStatement(statement);
            cat.addColumn(table, column);
            // Also correct after the add, where the old name was not in the picture and removing
            // it changes nothing.
            if (p.renamedFrom)
                cat.removeColumn(table, QString::fromLatin1(p.renamedFrom));
            if (p.recordInItAltera) {
                // Stores the statement that really ran, so after an add it is the add and not the
                // rename. A later probe that also records overwrites it, as there is one row.
                tx.execute(QStringLiteral("UPDATE IT_ALTERA SET SQL_ALTERA = :SQL WHERE COD_ALTERA = '0001'"),
                           {{QStringLiteral("SQL"), statement}});
                m_dm.commitRetaining();
            }
        } catch (const std::exception&) {
            try {
                m_dm.rollbackRetaining();
            } catch (const std::exception&) {
            }
            show(msgAntigoNaoCriado(column, QString::fromUtf8(p.messageTable)));
        }
    }
}

// The order matters: the installation and IT_ALTERA checks stand before the first change, and the
// oldest probes run before the list. A Fatal answer leaves the remaining steps undone, while the
// statements that already ran stay committed.
UpgradeOutcome SchemaProbes::CRIA_CAMPOS(bool secondPass)
{
    db::Transaction& tx = m_dm.VADIravid;
    SchemaCatalogue cat;
    cat.read(tx);
    if (isReserveInstallation(tx, cat))
        return UpgradeOutcome::Continue;
    // Both installation kinds get the table from cria_IT_ALTERA, so it is absent only when that
    // has not run or did not create it.
    if (!cat.hasTable(QStringLiteral("IT_ALTERA")))
        return UpgradeOutcome::Continue;

    runOldest(cat);

    for (const Probe& p : probes()) {
        // For a SecondPass probe whose table a script has yet to create, the first pass gets
        // Failed and goes on; the same failure in the second pass ends the run.
        const bool fatal = p.fatality == Fatality::Always || secondPass;
        const Result r = runProbe(cat, p.kind, QString::fromLatin1(p.table), QString::fromLatin1(p.name),
                                  QString::fromLatin1(p.statement), fatal);
        if (r == Result::Fatal)
            return UpgradeOutcome::Fatal;
    }

    for (const auto& w : schema_probes_impl::kWidenings) {
        const QString table = QString::fromLatin1(w.table);
        const QString column = QString::fromLatin1(w.column);
        const int length = cat.characterLength(table, column);
        // Length 0 means not text, or a column added during this pass, whose length is not in the
        // picture. Wider columns are left alone: with 60 wanted, a length of 40 is altered, while
        // 60 or 80 is skipped.
        if (!cat.hasColumn(table, column) || length == 0 || length >= w.length)
            continue;
        try {
            runSchemaStatement(QString::fromLatin1(w.statement));
        } catch (const std::exception&) {
            try {
                m_dm.rollbackRetaining();
            } catch (const std::exception&) {
            }
            // A first-pass failure is passed over in silence, since the second pass tries again.
            if (secondPass) {
                show(msgNaoCriado(column, table));
                return UpgradeOutcome::Fatal;
            }
        }
    }

    // The record of the files the runs put in place (a database made before it). Without it a
    // run that records its files fails with the database's message; the next login tries again.
    if (!cat.hasTable(QStringLiteral("ARQUIVOS_GERADOS"))) {
        try {
            runSchemaStatement(QStringLiteral(
                "CREATE TABLE ARQUIVOS_GERADOS (CODIGO BIGINT NOT NULL, ARQUIVO VARCHAR(1000) NOT NULL, "
                "TAMANHO BIGINT NOT NULL, RESUMO CHAR(64) NOT NULL, DATA_HORA TIMESTAMP NOT NULL, "
                "ORIGEM VARCHAR(60), CONSTRAINT PK_ARQUIVOS_GERADOS PRIMARY KEY (CODIGO))"));
            runSchemaStatement(QStringLiteral("CREATE SEQUENCE GEN_ARQUIVOS_GERADOS_ID"));
        } catch (const std::exception&) {
            try {
                m_dm.rollbackRetaining();
            } catch (const std::exception&) {
            }
        }
    } else if (!cat.hasColumn(QStringLiteral("ARQUIVOS_GERADOS"), QStringLiteral("ORIGEM"))) {
        // What a file declares (a payroll's remittance): without it a second file of a payroll
        // is not said before it is written; the next login tries again.
        try {
            // Reached only when the table was already there; one created by the branch above has
            // ORIGEM in its definition.
            runSchemaStatement(QStringLiteral("ALTER TABLE ARQUIVOS_GERADOS ADD ORIGEM VARCHAR(60)"));
        } catch (const std::exception&) {
            try {
                m_dm.rollbackRetaining();
            } catch (const std::exception&) {
            }
        }
    }

    // Their outcome does not matter: a table without the column has nothing to relax.
    for (const schema_probes_impl::Relaxing& r : schema_probes_impl::kRelaxings) {
        const QString table = QString::fromLatin1(r.table), column = QString::fromLatin1(r.column);
        // False also once the flag has been dropped, so the ALTER does not run again at later
        // logins.
        if (!cat.columnNotNull(table, column))
            continue;
        try {
            runSchemaStatement(QString::fromLatin1(r.statement));
            cat.setNotNull(table, column, false);
        } catch (const std::exception&) {
            try {
                m_dm.rollbackRetaining();
            } catch (const std::exception&) {
            }
        }
    }
    return UpgradeOutcome::Continue;
}

namespace {
namespace schema_probes_single {

SchemaCatalogue readOne(db::Transaction& tx, const QString& table)
{
    // A catalogue holding only the table asked about.
    SchemaCatalogue cat;
    // The query names TABELA in three places and is given the value once. The name is compared as
    // it stands, so it has to be in the capitals the catalogue holds.
    db::Query q(tx, schema_probes_impl::kOneTableSql);
    q.bind(QStringLiteral("TABELA"), table);
    q.execute();
    while (q.next()) {
        const QString t = q.value(1).toString();
        const QString n = q.value(2).toString();
        if (q.value(0).toString().startsWith(QLatin1Char('C'))) {
            cat.addColumn(t, n);
            // Has to follow addColumn, because setNotNull ignores a column the picture does not
            // hold.
            cat.setNotNull(t, n, q.value(3).toInt() != 0);
        } else {
            cat.addIndex(t, n);
        }
    }
    // Lengths are not read here, so characterLength answers 0 for everything in this picture.
    return cat;
}

} // namespace schema_probes_single
} // namespace

SchemaProbes::Result SchemaProbes::SUB_CRIA_CAMPOS(const QString& table, const QString& column,
                                                   const QString& statement, bool fatal)
{
    // Read anew at each call, so changes made by an earlier step are seen. Unlike CRIA_CAMPOS, the
    // single probes do not check for a reserve installation; that is left to the caller.
    SchemaCatalogue cat = schema_probes_single::readOne(m_dm.VADIravid, table);
    return runProbe(cat, Kind::Column, table, column, statement, fatal);
}

SchemaProbes::Result SchemaProbes::CRIA_INDICES(const QString& table, const QString& index,
                                                const QString& statement, bool fatal)
{
    SchemaCatalogue cat = schema_probes_single::readOne(m_dm.VADIravid, table);
    // A constraint of this name on the table also counts as present, because the picture keeps
    // both in one set.
    return runProbe(cat, Kind::Index, table, index, statement, fatal);
}

SchemaProbes::Result SchemaProbes::DELETA_CAMPOS(const QString& table, const QString& column, const QString& statement)
{
    SchemaCatalogue cat = schema_probes_single::readOne(m_dm.VADIravid, table);
    // Answers Present, Ran or Fatal, never Failed, as a drop has no tolerant form.
    return runProbe(cat, Kind::Drop, table, column, statement, true);
}

} // namespace acesso
