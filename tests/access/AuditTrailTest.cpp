// The audit trail end to end: the audit triggers stage each change inside its
// own transaction, the data module's audit worker moves what was committed to
// the audit database. Run on the embedded engine and on a private Firebird
// server with credentials checked; the move killed at each of its points runs
// in a child process on the embedded engine.

#include "AccessTestSupport.h"
#include "FirebirdServer.h"
#include "LowHashCost.h"
#include "TestDatabase.h"
#include "access/AccessSettings.h"
#include "access/AuditTriggers.h"
#include "access/Login.h"
#include "data/AuditMove.h"
#include "data/AuditMoveWorker.h"
#include "data/TDm.h"
#include "platform/db/ScriptRunner.h"

#include <QCoreApplication>
#include <QDate>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

using testsupport::FirebirdServer;

namespace {

// Where the databases are reached: by the embedded engine, or through the
// private server with its password.
struct Where
{
    bool server = false;
};

// Supplies the last part of each test's name, so a failure shows whether it happened on the
// embedded engine or through the server.
std::string whereName(const ::testing::TestParamInfo<Where>& i)
{
    return i.param.server ? "Server" : "Embedded";
}

// Static and outside the fixture, so that tests without a fixture, the child process and the mixed
// staging below can insert the same pay row.
struct AuditTrailRows
{
    // Organ, unit, sector, post and event are all code 1, the ones insertStructure creates, so
    // that must have run first. CODIGO is passed as null and the key given by the database comes
    // back through RETURNING, for use in later statements.
    static std::int64_t insertPayRow(db::Transaction& tx, const QString& matricula = "0000123")
    {
        db::Query q(tx, "insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, "
                        "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, "
                        "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO) "
                        "values (null, current_date, '2026', '03', 'maria', 7, :M, 1, 'SB', 'P', 'M', "
                        "'S', 30, 1500, 'C', 'N', '1', 1, 1, 1, 0, 0, 0, 1) returning CODIGO");
        q.bind("M", matricula);
        q.executeUpdate();
        return q.value(0).toInt();
    }
};

class AuditTrail : public ::testing::TestWithParam<Where>, protected AuditTrailRows
{
protected:
    testsupport::TestDatabase files{testsupport::Eventos::DoTeste};
    // Null means the embedded engine; params relies on this to choose between a plain path and a
    // remote one with credentials. The object is shared between tests and not owned here.
    FirebirdServer* server = nullptr;

    void SetUp() override
    {
        // A server that cannot start is reported as a failure instead of being skipped. A fatal
        // failure in SetUp also keeps the test body from running, so params is not reached with a
        // null server by mistake.
        if (GetParam().server) {
            try {
                server = &FirebirdServer::shared();
            } catch (const std::exception& e) {
                FAIL() << e.what();
            }
        }
    }

    // Takes the local file path in both cases. With the server it is turned into the name by which
    // the server is asked for that file, and the credentials are added.
    db::ConnectParams params(const QString& file) const
    {
        db::ConnectParams p;
        if (server) {
            p.database = server->remotePath(file);
            p.user = server->user();
            p.password = server->password();
        } else {
            p.database = file;
        }
        return p;
    }

    // As the login connects; what the connection's move found arrives first.
    void connect(TDm& dm, const QString& user = "maria")
    {
        dm.connectMain(params(files.mainPath()));
        dm.connectAudit(params(files.auditPath()));
        // The audit rows take their USER_FOLHA from this context user, so it has to be set before
        // the first change whose author a test checks.
        dm.setContextUser(user);
        dm.commitRetaining();
        // Waits for the worker, so leftovers staged by an earlier connection are already in the
        // audit database when connect returns.
        dm.moveAuditRecords();
    }

    // A commit of the operator, then the wait for the worker's move.
    static void commitAndWait(TDm& dm)
    {
        // The commit only stages; the next call waits for the move. Without that wait, a test that
        // reads the audit database at once would race the worker.
        dm.commitRetaining();
        dm.moveAuditRecords();
    }

    // Runs one structure change on an attachment of its own and commits it, so that a data module
    // connected afterwards finds the changed database.
    void run(const QString& file, const QString& ddl)
    {
        db::Attachment att = db::Attachment::attach(params(file));
        db::Transaction tx(att);
        tx.executeImmediate(ddl);
        tx.commit();
    }

    // Creates the registers with code 1 that insertPayRow refers to. Of these rows only the event
    // in PROVENTOS is audited: with five pay rows added, a later test counts 6 staged operations,
    // that is 1 + 5.
    static void insertStructure(TDm& dm)
    {
        db::Transaction& tx = dm.VADIravid;
        tx.execute("insert into ORGAO (CODIGO, NOME, CDORG_TCM) values (1, 'SECRETARIA', '01')");
        tx.execute("insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM) values (1, 'GABINETE', 1, '01')");
        tx.execute("insert into SETOR (CODIGO, NOME, CD_UNID_ORC, CD_FONTE, CD_DEPTO) values (1, 'PESSOAL', 1, 0, 0)");
        tx.execute("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
                   "values (1, 'AUXILIAR', '5- EXECUCAO', 1500, '411010', 'N')");
        tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                   "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
                   "AC_ISS, CLASSIFICACAO) values (1, 'SALÁRIO BASE', '+', 'S', 'M', 'S', 'S', 'N', 'S', 'S', 'S', "
                   "'S', 'SB', 'S', 'N', 'N', 'S', 'N', 'O')");
    }

    // The recorded columns of the operations on one row, "old|new" by column,
    // one map per operation in the order they were recorded.
    std::vector<std::pair<QString, std::map<QString, QString>>> recorded(const QString& table, std::int64_t key)
    {
        // A fresh attachment sees only what has been committed to the audit database,
        // independently of any transaction the data module holds open.
        db::Attachment audit = db::Attachment::attach(params(files.auditPath()));
        db::Transaction tx(audit);
        db::Query q(tx, "select O.IDLOGOPER, O.OPERATION, O.USER_FOLHA, O.SYSTIME, D.COLUMN_NAME, D.OLD_VALUE, "
                        "D.NEW_VALUE from LOG_OPERATIONS O join LOG_DATA D on D.IDLOGOPER = O.IDLOGOPER "
                        "where O.TABLE_NAME = :T and O.PK1 = :K order by O.IDLOGOPER, D.ID");
        q.bind("T", table).bind("K", QString::number(key));
        q.execute();
        std::vector<std::pair<QString, std::map<QString, QString>>> ops;
        std::int64_t last = -1;
        while (q.next()) {
            // Rows come ordered by operation, so a change of IDLOGOPER opens a new entry and the
            // rows that follow add their columns to it. A null reads as empty text: going from
            // null to X gives "|X", and back again gives "X|".
            if (q.value(0).toInt() != last) {
                last = q.value(0).toInt();
                EXPECT_EQ(q.value(2).toString(), "maria");
                EXPECT_EQ(q.value(3).toDate(), QDate::currentDate());
                ops.push_back({q.value(1).toString().trimmed(), {}});
            }
            ops.back().second[q.value(4).toString()] = q.value(5).toString() + "|" + q.value(6).toString();
        }
        q.close();
        tx.commit();
        return ops;
    }

    // Attaches anew for each count, so uncommitted rows of other connections are not included.
    // Several tests depend on this to tell staged from merely written.
    std::int64_t count(const QString& file, const QString& sql)
    {
        db::Attachment att = db::Attachment::attach(params(file));
        db::Transaction tx(att);
        const std::int64_t n = db::scalar(tx, sql).toInt();
        tx.commit();
        return n;
    }
    std::int64_t auditOperations() { return count(files.auditPath(), "select count(*) from LOG_OPERATIONS"); }
    // Both forms of staging: the procedures' texts and the pay rows' typed rows.
    std::int64_t staged()
    {
        // RDB$DATABASE holds a single row, which lets one statement return the sum of the two
        // counts.
        return count(files.mainPath(), "select (select count(*) from LOG_STAGING) + "
                                       "(select count(*) from LOG_STAGING_FOLHA) from RDB$DATABASE");
    }
};

TEST_P(AuditTrail, InsertUpdatesAndDeleteAreRecordedColumnByColumnOnceCommitted)
{
    TDm dm;
    connect(dm);
    insertStructure(dm);
    commitAndWait(dm);

    const std::int64_t row = insertPayRow(dm.VADIravid);
    commitAndWait(dm);
    auto ops = recorded("FOLHA", row);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].first, "I");
    EXPECT_EQ(ops[0].second.size(), 26u); // the listed columns that are not null in the row
    // An insert has no old value, so the part before the bar is empty. The amount inserted as 1500
    // is recorded with the column's three decimals.
    EXPECT_EQ(ops[0].second["BASE_CALCULO"], "|1500.000");
    EXPECT_EQ(ops[0].second["CODIGO"], "|" + QString::number(row));
    for (const auto& [column, values] : ops[0].second)
        EXPECT_TRUE(values.startsWith('|')) << column.toStdString();

    // A listed column from null to a text and back; a column that is not listed.
    struct Case { const char* sql; const char* column; const char* expected; };
    // A null column marks a statement that must add no operation. Starting from the one insert,
    // the count goes to 2, then 3, and stays at 3 for BASE_PM, which is not among the recorded
    // columns.
    const Case cases[] = {
        {"update FOLHA set REF = 'ÇÃO 1' where CODIGO = :C", "REF", "|ÇÃO 1"},
        {"update FOLHA set REF = null where CODIGO = :C", "REF", "ÇÃO 1|"},
        {"update FOLHA set BASE_PM = 12.5 where CODIGO = :C", nullptr, nullptr},
    };
    std::size_t expectedOps = 1;
    for (const Case& c : cases) {
        dm.VADIravid.execute(c.sql, {{"C", row}});
        commitAndWait(dm);
        ops = recorded("FOLHA", row);
        if (c.column)
            ++expectedOps;
        ASSERT_EQ(ops.size(), expectedOps) << c.sql;
        if (c.column) {
            EXPECT_EQ(ops.back().first, "A");
            // Only the changed column is recorded for an update, unlike the insert and the delete,
            // which list each recorded column that holds a value.
            EXPECT_EQ(ops.back().second.size(), 1u);
            EXPECT_EQ(ops.back().second[c.column], c.expected);
        }
    }

    dm.VADIravid.execute("delete from FOLHA where CODIGO = :C", {{"C", row}});
    commitAndWait(dm);
    ops = recorded("FOLHA", row);
    ASSERT_EQ(ops.size(), expectedOps + 1);
    EXPECT_EQ(ops.back().first, "D");
    // REF went back to null before the delete, so the deleted row has the same 26 filled columns
    // as the inserted one, now with their values on the old side.
    EXPECT_EQ(ops.back().second.size(), 26u);
    EXPECT_EQ(ops.back().second["MATRICULA"], "0000123|");
    EXPECT_EQ(staged(), 0);
}

TEST_P(AuditTrail, AFailedStatementAndARollbackLeaveNoRecord)
{
    TDm a;
    connect(a);
    insertStructure(a);
    // Three bonds, so that each row's granted item is its own.
    const std::int64_t r1 = insertPayRow(a.VADIravid, "0000121");
    const std::int64_t r2 = insertPayRow(a.VADIravid, "0000122");
    const std::int64_t r3 = insertPayRow(a.VADIravid, "0000123");
    commitAndWait(a);
    // A second operator holds the third row (and its granted item); the first
    // operator's update of all three fails on it (no wait) after changing the
    // first two.
    TDm b;
    connect(b, "joao");
    b.VADIravid.execute("update FOLHA set QUANTIDADE = 2 where CODIGO = :C", {{"C", r3}});
    commitAndWait(b);
    const std::int64_t before = auditOperations();
    // Three inserts by the first operator and one committed update by the second make four.
    EXPECT_EQ(count(files.auditPath(), "select count(*) from LOG_OPERATIONS where TABLE_NAME = 'FOLHA'"), 4);
    // Left uncommitted on purpose: this transaction now holds the third row until the last part of
    // the test.
    b.VADIravid.execute("update FOLHA set QUANTIDADE = 1 where CODIGO = :C", {{"C", r3}});
    try {
        // The ordering makes the statement change the first two rows before it meets the locked
        // third. Firebird then undoes the whole statement, including the audit rows its triggers
        // had staged.
        a.VADIravid.execute("update FOLHA set REF = 'X' where CODIGO in (:A, :B, :C) order by CODIGO",
                            {{"A", r1}, {"B", r2}, {"C", r3}});
        FAIL() << "the update did not meet the lock";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.what();
    }
    // The transaction survives the failed statement and is committed. If the staging were not
    // undone with the statement, two operations would arrive here.
    commitAndWait(a);
    EXPECT_EQ(db::scalar(a.VADIravid, "select count(*) from FOLHA where REF = 'X'").toInt(), 0);
    EXPECT_EQ(auditOperations(), before);

    // A change rolled back leaves nothing either.
    a.VADIravid.execute("update FOLHA set REF = 'Y' where CODIGO = :C", {{"C", r1}});
    a.rollbackRetaining();
    commitAndWait(a);
    EXPECT_EQ(auditOperations(), before);
    // The second operator's pending change does not count, because this read sees committed rows
    // only.
    EXPECT_EQ(staged(), 0);

    // The second operator's change arrives when it commits, under its name.
    commitAndWait(b);
    EXPECT_EQ(auditOperations(), before + 1);
    db::Attachment audit = db::Attachment::attach(params(files.auditPath()));
    db::Transaction tx(audit);
    // The list of distinct users over all updates holds one name. An update left by the first
    // operator's failed or rolled back statements would add a second.
    EXPECT_EQ(db::scalar(tx, "select list(distinct USER_FOLHA) from LOG_OPERATIONS where OPERATION = 'A'").toString(),
              "joao");
    tx.commit();
}

// Run in a child process by the crash test: commits a pay row with the audit
// triggers on and is killed before anything moves the record.
TEST(AuditTrailCrash, DISABLED_CommitThenDie)
{
    // The parent passes the database through environment variables, because this runs as a
    // separate process that shares none of its objects.
    db::ConnectParams p;
    p.database = qEnvironmentVariable("ZZ_AUDIT_CRASH_DB");
    p.password = qEnvironmentVariable("ZZ_AUDIT_CRASH_PASSWORD");
    ASSERT_FALSE(p.database.isEmpty());
    db::Attachment att = db::Attachment::attach(p);
    db::Transaction tx(att, TDm::mainTransactionOptions());
    // There is no data module in this process, so the procedure is called directly to set the user
    // that the audit row records.
    tx.execute("execute procedure SET_CONTEXT_USER('maria')");
    AuditTrailRows::insertPayRow(tx, "0000999");
    tx.commitRetaining();
    // The kill cannot be caught: no destructor runs, nothing detaches in order and no move starts.
    // Only what commitRetaining has made permanent survives.
    std::raise(SIGKILL);
}

TEST_P(AuditTrail, RecordsCommittedByAProgramKilledBeforeTheMoveArriveOnceAtTheNextLogin)
{
    {
        TDm dm;
        connect(dm);
        insertStructure(dm);
        dm.commitRetaining();
        // Disconnecting waits for the move, so the event created above is already in the audit
        // database when the starting count is taken.
        dm.disconnectAll();
    }
    const std::int64_t before = auditOperations();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZZ_AUDIT_CRASH_DB", params(files.mainPath()).database);
    env.insert("ZZ_AUDIT_CRASH_PASSWORD", params(files.mainPath()).password);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same test program again. The filter picks the one disabled test, which an
    // ordinary run passes over.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=AuditTrailCrash.DISABLED_CommitThenDie"});
    ASSERT_TRUE(child.waitForFinished(60000));
    // A crash exit shows that the child reached its kill. If one of its assertions had failed, it
    // would have ended normally, and the counts below would mean nothing.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();

    // Committed and staged, not yet in the audit database.
    EXPECT_EQ(staged(), 1);
    EXPECT_EQ(auditOperations(), before);

    // The next connection (as the login makes it) moves them, once.
    for (int login = 0; login < 2; ++login) {
        TDm dm;
        connect(dm);
        EXPECT_EQ(staged(), 0);
        EXPECT_EQ(auditOperations(), before + 1);
        dm.disconnectAll();
    }
}

TEST_P(AuditTrail, OperationsTooLargeForOneCallAndSeveralGroupsArriveWhole)
{
    TDm dm;
    dm.connectMain(params(files.mainPath())); // no audit database: nothing moves on commit
    dm.setContextUser("maria");
    insertStructure(dm);
    std::vector<std::int64_t> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back(insertPayRow(dm.VADIravid, QString("000010%1").arg(i)));
    dm.commitRetaining();
    // One event and five pay rows, all still staged because no audit database is connected.
    EXPECT_EQ(staged(), 6);

    // Two operations per two-phase group, every operation written row by row.
    db::Attachment audit = db::Attachment::attach(params(files.auditPath()));
    data::AuditMoveOptions small;
    // Six operations in groups of two need three groups, so the loop over groups is exercised as
    // well as the split within an operation.
    small.operationsPerTransaction = 2;
    small.batchBytes = 100;
    // Called directly on the test's thread with two attachments, without the worker, and returns
    // the number of operations moved.
    EXPECT_EQ(data::moveAuditRecords(dm.DOZAridad, audit, small), 6);
    audit.detach();
    EXPECT_EQ(staged(), 0);
    for (int i = 0; i < 5; ++i) {
        const auto ops = recorded("FOLHA", rows[i]);
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_EQ(ops[0].first, "I");
        EXPECT_EQ(ops[0].second.size(), 26u);
        EXPECT_EQ(ops[0].second.at("MATRICULA"), QString("|000010%1").arg(i));
    }
}

TEST_P(AuditTrail, AMoverThatMeetsAnotherMoversRowsMovesNothingAndTheRecordsArriveOnce)
{
    TDm dm;
    dm.connectMain(params(files.mainPath())); // no audit database: nothing moves on commit
    dm.setContextUser("maria");
    insertStructure(dm);
    const std::int64_t row = insertPayRow(dm.VADIravid);
    dm.commitRetaining();
    EXPECT_EQ(staged(), 2);

    // Another mover has taken the rows and not finished.
    db::Attachment other = db::Attachment::attach(params(files.mainPath()));
    db::Transaction taken(other, {db::Isolation::Snapshot, false, false, 0});
    // The uncommitted delete holds the event's row in LOG_STAGING. The pay row lies in
    // LOG_STAGING_FOLHA and is free, yet it must not move alone: the audit count is expected to
    // stay unchanged.
    taken.execute("delete from LOG_STAGING");

    db::Attachment audit = db::Attachment::attach(params(files.auditPath()));
    const std::int64_t before = auditOperations();
    try {
        data::moveAuditRecords(dm.DOZAridad, audit);
        ADD_FAILURE() << "moved rows another mover holds";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.what();
    }
    EXPECT_EQ(auditOperations(), before);

    // That mover gives up: the rows are still there and arrive once.
    taken.rollback();
    // With the other mover's delete undone, both operations move, the event and the pay row. A
    // second call finds nothing and returns 0.
    EXPECT_EQ(data::moveAuditRecords(dm.DOZAridad, audit), 2);
    EXPECT_EQ(data::moveAuditRecords(dm.DOZAridad, audit), 0);
    audit.detach();
    EXPECT_EQ(recorded("FOLHA", row).size(), 1u);
    EXPECT_EQ(auditOperations(), before + 2);
}

TEST_P(AuditTrail, TheOperatorsCommitStagesOnlyAndTheWorkerMovesOnItsOwnAttachments)
{
    TDm dm;
    connect(dm);
    insertStructure(dm);
    commitAndWait(dm);

    // The worker is held as soon as it has read what a commit staged.
    std::mutex m;
    std::condition_variable cv;
    bool held = false, released = false;
    std::thread::id mover;
    data::AuditMoveOptions o;
    // The callback runs on the thread doing the move and parks it at the Read point; other points
    // pass straight through. Waiting on the condition gives up the mutex, so the test can look at
    // the flags meanwhile. Once released is true, later moves no longer stop here.
    o.atPoint = [&](data::AuditMovePoint p) {
        if (p != data::AuditMovePoint::Read)
            return;
        std::unique_lock lock(m);
        mover = std::this_thread::get_id();
        held = true;
        cv.notify_all();
        // A safety net only: the test releases it.
        cv.wait_for(lock, std::chrono::seconds(120), [&] { return released; });
        // Cleared on leaving, so that held being true below means the worker is still parked and
        // has not gone on by itself.
        held = false;
    };
    dm.auditWorker().setOptions(o);

    const std::int64_t row = insertPayRow(dm.VADIravid);
    dm.commitRetaining();
    {
        std::unique_lock lock(m);
        // The predicate covers the case where the worker was parked before this wait began, when
        // its notification would already have been missed.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(120), [&] { return held; }));
        EXPECT_NE(mover, std::this_thread::get_id()) << "the move ran on the operator's thread";
    }
    // While the worker holds the first change, the operator commits a second
    // one without waiting for it.
    dm.VADIravid.execute("update FOLHA set REF = 'X' where CODIGO = :C", {{"C", row}});
    dm.commitRetaining();
    {
        std::lock_guard lock(m);
        EXPECT_TRUE(held) << "the commit waited for the worker";
    }
    // The worker's own connection to the main database, beside the operator's.
    {
        // The monitoring tables keep one picture for a whole transaction, so a new transaction is
        // used to see the attachments as they are now. The query leaves out this connection and
        // the engine's own ones.
        db::Transaction t(dm.DOZAridad);
        EXPECT_GE(db::scalar(t, "select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                "and coalesce(MON$SYSTEM_FLAG, 0) = 0").toInt(), 1);
        t.commit();
    }
    // The insert and the update are both committed and staged. The worker has only read the first,
    // so nothing has been removed yet.
    EXPECT_EQ(staged(), 2);
    {
        std::lock_guard lock(m);
        // Set under the same mutex that the worker's predicate is checked with, so the change
        // cannot slip in between its check and its wait.
        released = true;
    }
    cv.notify_all();
    dm.moveAuditRecords();
    // The callback holds references to the mutex, the condition and the flags. These were declared
    // after dm and are destroyed before it, so the callback must be removed while they still
    // exist. The wait just above makes sure the pending moves are done.
    dm.auditWorker().setOptions({});

    const auto ops = recorded("FOLHA", row);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].first, "I");
    EXPECT_EQ(ops[1].first, "A");
    EXPECT_EQ(ops[1].second, (std::map<QString, QString>{{"REF", "|X"}}));
    EXPECT_EQ(staged(), 0);
}

TEST_P(AuditTrail, ClosingTheDataModuleWaitsUntilEveryCommittedRecordIsMoved)
{
    // Kept outside the block because it is compared after the data module has been destroyed.
    std::int64_t before = 0;
    {
        TDm dm;
        connect(dm);
        insertStructure(dm);
        commitAndWait(dm);
        before = auditOperations();
        for (int i = 0; i < 20; ++i) {
            // Gives each row its own seven-digit registration, 0000200 to 0000219. The commits
            // follow one another without waiting, so moves may still be pending when the block
            // ends.
            insertPayRow(dm.VADIravid, QString("00002%1").arg(i, 2, 10, QChar('0')));
            dm.commitRetaining();
        }
    }
    EXPECT_EQ(staged(), 0);
    EXPECT_EQ(auditOperations(), before + 20);

    // Disconnecting waits the same way.
    TDm dm;
    connect(dm);
    insertPayRow(dm.VADIravid, "0000300");
    dm.commitRetaining();
    dm.disconnectAll();
    EXPECT_EQ(staged(), 0);
    // Twenty rows from the closed data module and the one just committed before disconnecting.
    EXPECT_EQ(auditOperations(), before + 21);
}

TEST_P(AuditTrail, AnOlderDatabaseGetsTheMovesKeysAtTheNextConnection)
{
    // Both tables are dropped before any data module connects, as in a database that does not have
    // them yet. The connection has to create them again, or the move below would have nowhere to
    // keep its keys.
    run(files.auditPath(), "drop table LOG_MOVED");
    run(files.mainPath(), "drop table LOG_ORIGIN");
    TDm dm;
    connect(dm);
    insertStructure(dm);
    const std::int64_t row = insertPayRow(dm.VADIravid);
    commitAndWait(dm);
    EXPECT_EQ(recorded("FOLHA", row).size(), 1u);
    EXPECT_EQ(staged(), 0);
    EXPECT_EQ(count(files.mainPath(), "select count(*) from LOG_ORIGIN"), 1);
    // One key is kept for each operation moved, so the two tables have the same number of rows.
    EXPECT_EQ(count(files.auditPath(), "select count(*) from LOG_MOVED"), auditOperations());
}

TEST_P(AuditTrail, AMainDatabaseBehindItsAuditDatabaseStagesPastTheIdsAlreadyMoved)
{
    {
        TDm dm;
        connect(dm);
        insertStructure(dm);
        for (int i = 0; i < 3; ++i)
            insertPayRow(dm.VADIravid, QString("000040%1").arg(i));
        commitAndWait(dm);
    }
    // As a main database restored from a backup older than its audit
    // database: its staging ids begin again below the ones already moved.
    run(files.mainPath(), "set generator GEN_LOG_STAGING_ID to 0");
    const std::int64_t before = auditOperations();

    TDm dm;
    // The connection has to lift the staging ids above those already moved before the pay row goes
    // in. A repeated id would look like an operation that had arrived already, and the new record
    // would be missing from the count below.
    connect(dm);
    const std::int64_t row = insertPayRow(dm.VADIravid, "0000777");
    commitAndWait(dm);
    EXPECT_EQ(auditOperations(), before + 1);
    ASSERT_EQ(recorded("FOLHA", row).size(), 1u);
    EXPECT_EQ(staged(), 0);
}

INSTANTIATE_TEST_SUITE_P(, AuditTrail, ::testing::Values(Where{false}, Where{true}), whereName);

// ---------------------------------------------------------------- server only

TEST(AuditTrailServer, TheServerChecksPasswordsAndTheLoginRecordsThroughIt)
{
    const testsupport::LowHashCost lowHashCost;   // the operator's password: the audit, not the hash, is tested
    FirebirdServer* server = nullptr;
    try {
        server = &FirebirdServer::shared();
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    accesstest::Installation inst;
    const QString mainRemote = server->remotePath(inst.db.mainPath());

    // A wrong password is refused: credentials are really checked here.
    db::ConnectParams wrong;
    wrong.database = mainRemote;
    wrong.user = server->user();
    wrong.password = server->password() + "x";
    // Without this check, the later successful login would not show that the server looks at the
    // password at all.
    EXPECT_THROW(db::Attachment::attach(wrong), db::Error);

    // The installation's settings carry the server's login; the connection list names the server.
    acesso::AccessSettings settings;
    settings.setDatabaseUser(server->user());
    settings.setDatabasePassword(server->password());
    settings.save(inst.root());
    accesstest::writeConnectionList(inst.listFile(), {{"Servidor", mainRemote, "S"}});
    {
        db::Attachment att = db::Attachment::attach(settings.connectParams(mainRemote));
        db::Transaction tx(att);
        // The operator is stored with a hash made by the program's own PasswordHash, which lets
        // the login below accept the plain text Senha8.
        tx.execute("INSERT INTO USUARIONEW (NOME_USUARIO, SENHA_USUARIO, PERFIL_USUARIO) VALUES (:N, :S, 'PERSONAL')",
                   {{"N", "maria"}, {"S", acesso::PasswordHash::hash("Senha8")}});
        tx.commit();
    }

    accesstest::RecordingSink sink;
    TDm dm{&sink};
    acesso::LoginContext ctx;
    ctx.programFolder = inst.programFolder();
    ctx.installationRoot = inst.root();
    ctx.messages = &sink;
    acesso::LoginSteps steps;
    // Replaces the schema upkeep step with one that does nothing and reports success, leaving the
    // login itself and its connections to be tested.
    steps.schemaUpkeep = [](TDm&, bool) { return true; };
    acesso::Login login(dm, ctx, steps);
    const acesso::LoginResult r = login.BtOkClick("maria", "Senha8");
    ASSERT_EQ(r.outcome, acesso::LoginOutcome::LoggedIn) << sink.texts().join("|").toStdString();
    EXPECT_TRUE(dm.IBDAuditoria.isConnected());
    EXPECT_EQ(dm.contextUser(), "maria");
    // The server reports TCPv4 for a connection that came over the network. An embedded connection
    // has no remote protocol, so this shows that the path really went through the server.
    EXPECT_EQ(db::scalar(dm.VADIravid, "select MON$REMOTE_PROTOCOL from MON$ATTACHMENTS "
                                       "where MON$ATTACHMENT_ID = CURRENT_CONNECTION").toString().trimmed(),
              "TCPv4");

    dm.VADIravid.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, "
                         "ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, "
                         "AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO) values (77, 'EVENTO', '+', 'S', 'M', 'S', 'S', "
                         "'N', 'S', 'S', 'S', 'S', 'SB', 'S', 'N', 'N', 'S', 'N', 'O')");
    dm.commitRetaining();
    dm.VADIravid.execute("update PROVENTOS set NOME = 'ALTERADO' where CODIGO = 77");
    dm.commitRetaining();
    dm.moveAuditRecords();
    db::Query q(dm.IBTAuditoria, "select count(*), max(O.USER_FOLHA), max(O.CLIENT_ADDRESS) from LOG_OPERATIONS O "
                                 "where O.TABLE_NAME = 'PROVENTOS' and O.OPERATION = 'A'");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), "maria");
    EXPECT_FALSE(q.value(2).toString().isEmpty()) << "client address"; // as a server reports it
}

// ---------------------------------------------------------------- a move killed at each point

// Staged operations of both forms, their ids interleaved: PROVENTOS through
// the procedures' texts, FOLHA through the typed rows.
void stageMixedOperations(const QString& mainPath)
{
    // The audited operations come in this order: the event, three pay rows, a change to the event,
    // two pay rows, a change to the first pay row and a last change to the event. Changing tables
    // in between forces the move to merge both staging forms by id to keep the order.
    TDm dm;
    db::ConnectParams p;
    p.database = mainPath;
    dm.connectMain(p); // no audit database: nothing moves
    dm.setContextUser("maria");
    db::Transaction& tx = dm.VADIravid;
    tx.execute("insert into ORGAO (CODIGO, NOME, CDORG_TCM) values (1, 'SECRETARIA', '01')");
    tx.execute("insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM) values (1, 'GABINETE', 1, '01')");
    tx.execute("insert into SETOR (CODIGO, NOME, CD_UNID_ORC, CD_FONTE, CD_DEPTO) values (1, 'PESSOAL', 1, 0, 0)");
    tx.execute("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
               "values (1, 'AUXILIAR', '5- EXECUCAO', 1500, '411010', 'N')");
    tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
               "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
               "AC_ISS, CLASSIFICACAO) values (1, 'SALÁRIO BASE', '+', 'S', 'M', 'S', 'S', 'N', 'S', 'S', 'S', "
               "'S', 'SB', 'S', 'N', 'N', 'S', 'N', 'O')");
    std::vector<std::int64_t> rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back(AuditTrailRows::insertPayRow(tx, QString("000050%1").arg(i)));
    tx.execute("update PROVENTOS set NOME = 'SALÁRIO' where CODIGO = 1");
    for (int i = 3; i < 5; ++i)
        rows.push_back(AuditTrailRows::insertPayRow(tx, QString("000050%1").arg(i)));
    tx.execute("update FOLHA set REF = 'ÇÃO' where CODIGO = :C", {{"C", rows[0]}});
    tx.execute("update PROVENTOS set VALOR = 12.5 where CODIGO = 1");
    dm.commitRetaining();
    dm.disconnectAll();
}
// 1 event, 5 pay rows, 2 event updates and 1 pay row update. The organ, unit, sector and post rows
// add none.
constexpr int kMixedOperations = 9;
constexpr int kGroup = 4; // groups of 4, 4 and 1

// Every operation of the audit database in order: table, operation, key,
// operator and its columns with their values.
QStringList auditSummary(const QString& auditPath)
{
    // Leaves out ids, times and addresses, which may differ between two databases that went
    // through the same changes. What remains can be compared as text, with the ids used only to
    // order and separate the operations.
    db::ConnectParams p;
    p.database = auditPath;
    db::Attachment att = db::Attachment::attach(p);
    db::Transaction tx(att);
    db::Query q(tx, "select O.IDLOGOPER, O.TABLE_NAME, O.OPERATION, O.DESCRICAO, O.PK1, O.USER_FOLHA, D.COLUMN_NAME, "
                    "D.OLD_VALUE, D.NEW_VALUE from LOG_OPERATIONS O join LOG_DATA D on D.IDLOGOPER = O.IDLOGOPER "
                    "order by O.IDLOGOPER, D.ID");
    q.execute();
    QStringList out;
    std::int64_t last = -1;
    while (q.next()) {
        if (q.value(0).toInt() != last) {
            last = q.value(0).toInt();
            out << QStringList{q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                               q.value(4).toString(), q.value(5).toString()}
                       .join('|');
        }
        // Appends to the latest operation, so each list entry is one operation with its columns in
        // recorded order, in the form " REF=old>new" with nulls as empty text.
        out.last() += QString(" %1=%2>%3").arg(q.value(6).toString(), q.value(7).toString(), q.value(8).toString());
    }
    q.close();
    tx.commit();
    return out;
}

// Opens the file afresh on the embedded engine, which suits files that a killed process has just
// left behind.
std::int64_t countIn(const QString& path, const QString& sql)
{
    db::ConnectParams p;
    p.database = path;
    db::Attachment att = db::Attachment::attach(p);
    db::Transaction tx(att);
    const std::int64_t n = db::scalar(tx, sql).toInt();
    tx.commit();
    return n;
}

// The two counts can add up to more than the nine operations: between the two commits, one group
// is present on both sides. The next connection must not record that group twice.
struct KillCase
{
    data::AuditMovePoint point;
    int auditOperations;   // in the audit database after the crash
    int staged;            // still staged after the crash
};

class AuditMoveKilled : public ::testing::TestWithParam<KillCase>
{
};

std::string killName(const ::testing::TestParamInfo<KillCase>& i)
{
    // Test names may hold only letters, digits and underscores, so the hyphens of the point's name
    // are taken out.
    return QString::fromLatin1(data::auditMovePointName(i.param.point)).remove('-').toStdString();
}

TEST_P(AuditMoveKilled, TheNextConnectionMovesEveryOperationOnce)
{
    // What a move that nothing interrupts writes.
    testsupport::TestDatabase reference{testsupport::Eventos::DoTeste};
    stageMixedOperations(reference.mainPath());
    {
        db::ConnectParams m, a;
        m.database = reference.mainPath();
        a.database = reference.auditPath();
        db::Attachment main = db::Attachment::attach(m);
        db::Attachment audit = db::Attachment::attach(a);
        data::AuditMoveOptions o;
        o.operationsPerTransaction = kGroup;
        // An uninterrupted move with the same group size gives the text that each interrupted case
        // must match in the end.
        ASSERT_EQ(data::moveAuditRecords(main, audit, o), kMixedOperations);
    }
    const QStringList expected = auditSummary(reference.auditPath());
    ASSERT_EQ(expected.size(), kMixedOperations);

    // The same operations, the move killed in its second group.
    testsupport::TestDatabase files{testsupport::Eventos::DoTeste};
    stageMixedOperations(files.mainPath());
    const KillCase& c = GetParam();
    QProcess child;
    // The child gets both paths, the point at which to die, the group in which to do so (the
    // second) and the group size. Its program path is fixed when the test is built.
    child.start(QStringLiteral(ZZ_AUDIT_MOVE_CHILD),
                {files.mainPath(), files.auditPath(), QString::fromLatin1(data::auditMovePointName(c.point)), "2",
                 QString::number(kGroup)});
    ASSERT_TRUE(child.waitForFinished(60000));
    // Without a crash exit, the child either finished the move or failed before it, and the counts
    // below would not describe the chosen point.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().toStdString();
    const QString stagedSql = "select (select count(*) from LOG_STAGING) + (select count(*) from LOG_STAGING_FOLHA) "
                              "from RDB$DATABASE";
    // Nothing waits in limbo: the staging is readable at once.
    EXPECT_EQ(countIn(files.mainPath(), stagedSql), c.staged);
    EXPECT_EQ(countIn(files.auditPath(), "select count(*) from LOG_OPERATIONS"), c.auditOperations);

    // The next connection, as the login makes it.
    {
        TDm dm;
        db::ConnectParams m, a;
        m.database = files.mainPath();
        a.database = files.auditPath();
        dm.connectMain(m);
        dm.connectAudit(a);
        dm.moveAuditRecords();
        dm.disconnectAll();
    }
    EXPECT_EQ(countIn(files.mainPath(), stagedSql), 0);
    // Equal lists mean that no operation is missing, doubled or out of order, whichever point the
    // first move died at.
    EXPECT_EQ(auditSummary(files.auditPath()), expected);
    EXPECT_EQ(countIn(files.auditPath(), "select count(*) from LOG_MOVED"), kMixedOperations);
}

// The first group of 4 is complete in each case. Dying before the second group's audit commit
// leaves 4 moved and 5 staged. After that commit the audit has 8, but the main database still has
// 5 staged, 4 of them already copied. After both commits only the ninth operation waits.
INSTANTIATE_TEST_SUITE_P(, AuditMoveKilled,
                         ::testing::Values(KillCase{data::AuditMovePoint::Read, 4, 5},
                                           KillCase{data::AuditMovePoint::Deleted, 4, 5},
                                           KillCase{data::AuditMovePoint::Written, 4, 5},
                                           KillCase{data::AuditMovePoint::AuditCommitted, 8, 5},
                                           KillCase{data::AuditMovePoint::MainCommitted, 8, 1}),
                         killName);

// ---------------------------------------------------------------- the pay rows' two trigger forms

// The shipped pay-row trigger (typed rows) and the per-column form the login
// re-creates record the same operations with the same values.
TEST(AuditPayRowTrigger, TheTypedFormRecordsWhatThePerColumnFormRecords)
{
    // Runs one fixed sequence of changes on a given pair of databases and returns its summary. The
    // trigger is replaced before the data module connects, so the two runs differ only in the
    // trigger's form.
    auto apply = [](const testsupport::TestDatabase& files, bool perColumn) {
        db::ConnectParams m, a;
        m.database = files.mainPath();
        a.database = files.auditPath();
        if (perColumn) {
            db::Attachment att = db::Attachment::attach(m);
            db::ScriptRunner runner(att);
            // The trigger's body contains semicolons, so another character has to mark the end of
            // the statement.
            runner.setTerminator(QStringLiteral("^"));
            runner.run(acesso::auditTriggerStatement(*acesso::auditTriggerDef("LOG_FOLHA")));
        }
        TDm dm;
        dm.connectMain(m);
        dm.connectAudit(a);
        dm.setContextUser("maria");
        db::Transaction& tx = dm.VADIravid;
        tx.execute("insert into ORGAO (CODIGO, NOME, CDORG_TCM) values (1, 'SECRETARIA', '01')");
        tx.execute("insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM) values (1, 'GABINETE', 1, '01')");
        tx.execute("insert into SETOR (CODIGO, NOME, CD_UNID_ORC, CD_FONTE, CD_DEPTO) values (1, 'PESSOAL', 1, 0, 0)");
        tx.execute("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
                   "values (1, 'AUXILIAR', '5- EXECUCAO', 1500, '411010', 'N')");
        tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                   "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
                   "AC_ISS, CLASSIFICACAO) values (1, 'SALÁRIO BASE', '+', 'S', 'M', 'S', 'S', 'N', 'S', 'S', 'S', "
                   "'S', 'SB', 'S', 'N', 'N', 'S', 'N', 'O')");
        const std::int64_t first = AuditTrailRows::insertPayRow(tx, "0000601");
        // Values that two ways of writing text could treat differently: negative fractions,
        // amounts with cents, a leap day, accented letters and columns that the first row leaves
        // null.
        db::Query q(tx, "insert into FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                        "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, "
                        "TIPOFOLHA, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, "
                        "CD_CARGO, REF, DEP_IR, TIPOFALTA, CH_DIF, TIPODECIMO) values ('2024-02-29', '2024', '02', "
                        "'josé', 8, '0000602', 1, 'SB', 'D', 'M', 'N', -0.5, 0.125, 1234567.89, -0.01, 'D', '1', "
                        "'2', 1, 1, 1, 0, 0, 0, 1, 'ÇÃO 1', 2, 'F', 40, 'S') returning CODIGO");
        q.executeUpdate();
        const std::int64_t second = q.value(0).toInt();
        const std::vector<std::pair<QString, db::Value>> both{{"A", first}, {"B", second}};
        // Several columns of different types change in one statement, which must still give a
        // single operation with one entry per column.
        tx.execute("update FOLHA set REF = 'x', VL_TOTAL_PRO = 12.5, DAT_GERAR = '2026-02-28', QUANTIDADE = 0 "
                   "where CODIGO = :A", {{"A", first}});
        tx.execute("update FOLHA set REF = null where CODIGO = :A", {{"A", first}});
        tx.execute("update FOLHA set BASE_PM = 3 where CODIGO = :A", {{"A", first}}); // no recorded column
        // One statement on two rows gives two operations: the first row goes from null to 8, the
        // second from 40 to 8.
        tx.execute("update FOLHA set CH_DIF = 8 where CODIGO in (:A, :B)", both);
        tx.execute("delete from FOLHA where CODIGO = :B", {{"B", second}});
        dm.commitRetaining();
        dm.moveAuditRecords();
        dm.disconnectAll();
        return auditSummary(files.auditPath());
    };
    testsupport::TestDatabase typed{testsupport::Eventos::DoTeste}, perColumn{testsupport::Eventos::DoTeste};
    const QStringList a = apply(typed, false);
    const QStringList b = apply(perColumn, true);
    EXPECT_EQ(a, b);
    // The three recorded update statements give four operations, because the one on CH_DIF touches
    // both rows: 1 event, 2 inserts, 4 updates and 1 delete. The BASE_PM statement adds none.
    ASSERT_EQ(a.size(), 8); // the event, two inserts, three updates, the delete
    // Entry 2 is the second pay row, after the event and the first one. The spaces on both sides
    // make the match cover the whole value, so -0.5 must appear with exactly three decimals.
    EXPECT_TRUE(a[2].contains(" QUANTIDADE=>-0.500 ")) << a[2].toStdString();
    EXPECT_TRUE(a[2].contains(" VL_TOTAL_DSP=>-0.01 ")) << a[2].toStdString();
    EXPECT_TRUE(a[2].contains(" DAT_GERAR=>2024-02-29 ")) << a[2].toStdString();
    EXPECT_TRUE(a[2].contains(" REF=>ÇÃO 1 ")) << a[2].toStdString();
}

// ---------------------------------------------------------------- staged text

TEST(AuditStagedText, ReadsWhatTheProceduresWriteAndRefusesDamagedText)
{
    data::AuditOperation op;
    op.tableName = "FOLHA";
    op.operation = op.operationDesc = "A";
    op.user = "maria";
    op.pk1 = "12";
    op.day = "2026-03-01";
    op.time = "10:11:12.0000";
    // The value looks like a length prefix itself and has a character that takes two UTF-16 units.
    // It only comes back whole if the reader goes by the stored length and counts it in the same
    // way as the writer. The new value comes before the old one here.
    op.columns.push_back({"REF", "12:3😀ç", ""});
    // A long text of accented letters, where the number of characters and the number of encoded
    // bytes differ.
    op.columns.push_back({"OBS", QString(3000, u'é'), "x"});
    const QString text = data::stageOperationText(op);
    const data::AuditOperation back = data::parseStagedOperation(text);
    EXPECT_EQ(back.tableName, "FOLHA");
    EXPECT_EQ(back.time, "10:11:12.0000");
    ASSERT_EQ(back.columns.size(), 2u);
    EXPECT_EQ(back.columns[0].newValue, "12:3😀ç");
    EXPECT_EQ(back.columns[1].newValue, QString(3000, u'é'));
    EXPECT_EQ(back.columns[1].oldValue, "x");
    // One character short, one too many, a text that ends after its first field, and an empty one.
    // Each has to throw, so that a damaged record is not taken for a shorter valid operation.
    for (const QString& bad : {text.left(text.size() - 1), text + "1", QString("5:FOLHA"), QString()})
        EXPECT_THROW(data::parseStagedOperation(bad), std::runtime_error) << bad.toStdString();
}

} // namespace
