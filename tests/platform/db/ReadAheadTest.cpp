// Rows read ahead on a connection of their own: the same rows as a plain run, in order, however
// far the reader runs ahead of the caller; and a plain run wherever another connection could
// not read what this transaction reads.

#include "DbTestSupport.h"
#include "platform/db/ReadsAhead.h"

#include <firebird/Interface.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

using namespace dbtest;

namespace {

const QStringList kSchema = {
    "create table LINHA (ID integer not null primary key, NOME varchar(200), VALOR numeric(18,2), "
    "DIA date, FIXO char(3))",
    "create table TEXTO (ID integer not null primary key, CORPO blob sub_type text)",
};

// `n` rows: names long enough that the rows pass the reader's memory bound (about 2.4 MiB of
// row messages for 3,000 rows), some values null.
void preencher(db::Attachment& att, int n)
{
    db::Transaction tx(att);
    db::Query ins(tx, "insert into LINHA (ID, NOME, VALOR, DIA, FIXO) values (:ID, :NOME, :VALOR, :DIA, :FIXO)");
    for (int i = 1; i <= n; ++i) {
        ins.bind("ID", i);
        ins.bind("NOME", i % 7 == 0 ? db::Value() : db::Value(QStringLiteral("NOME %1 ").arg(i).leftJustified(150, u'x')));
        ins.bind("VALOR", sys::Currency::fromRaw(std::int64_t(i) * 1234500 - 50000000));
        ins.bind("DIA", i % 5 == 0 ? db::Value() : db::Value(QDate(2024, 1, 1).addDays(i)));
        ins.bind("FIXO", QStringLiteral("É%1").arg(i % 10));
        ins.executeUpdate();
    }
    tx.commit();
}

// Every row of the run as text, one line a row (null shown as such).
QStringList linhas(db::Query& q, int ate = -1)
{
    QStringList out;
    while ((ate < 0 || out.size() < ate) && q.next()) {
        QStringList campos;
        for (int i = 0; i < int(q.columns().size()); ++i)
            campos << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        out << campos.join(u'|');
    }
    return out;
}

// The files of the folder this process has open (an unnamed temporary file included: the system
// shows where it lies).
int arquivosAbertosEm(const QString& pasta)
{
    int n = 0;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        if (fd.symLinkTarget().startsWith(pasta + u'/'))
            ++n;
    return n;
}

const char* const kSelect = "select ID, NOME, VALOR, DIA, FIXO from LINHA where ID >= :DE order by ID desc";

} // namespace

TEST(DbReadAhead, GivesThePlainRunsRowsInOrderInMemoryAndFromItsFile)
{
    FreshDatabase fdb(kSchema);
    preencher(fdb.att, 3000);
    // The temporary folder of this process is the test's own, to see the reader's file.
    QTemporaryDir tmp;
    const QByteArray antes = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    db::Transaction tx(fdb.att);
    db::Query plain(tx, kSelect);
    plain.bind("DE", 11);
    plain.execute();
    const QStringList esperado = linhas(plain);
    ASSERT_EQ(esperado.size(), 2990);

    db::Query q(tx, kSelect);
    q.bind("DE", 11);
    // Read at once: the caller keeps up, the rows wait in memory.
    q.executeAhead();
    EXPECT_TRUE(q.readsAhead());
    EXPECT_EQ(linhas(q), esperado);
    EXPECT_EQ(q.rowsAffected(), 2990);
    EXPECT_FALSE(q.next());

    // Read late: the reader has gone past its memory bound, the later blocks come from its file.
    q.executeAhead();
    for (int i = 0; i < 200 && arquivosAbertosEm(tmp.path()) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(arquivosAbertosEm(tmp.path()), 1);
    EXPECT_EQ(linhas(q), esperado);
    EXPECT_EQ(arquivosAbertosEm(tmp.path()), 0) << "the file goes with the read";

    // Stopped half-way, then run again with another binding: the new run's rows only.
    q.executeAhead();
    EXPECT_EQ(linhas(q, 5), esperado.mid(0, 5));
    q.bind("DE", 2995);
    q.executeAhead();
    EXPECT_EQ(linhas(q), esperado.mid(0, 6));
    q.executeAhead();
    EXPECT_EQ(linhas(q, 3), esperado.mid(0, 3));
    q.close();
    EXPECT_THROW(q.value(0), std::logic_error);
    if (antes.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", antes);
}

TEST(DbReadAhead, PlainRunWhereAnotherConnectionWouldReadOtherwise)
{
    FreshDatabase fdb(kSchema);
    preencher(fdb.att, 20);
    {
        db::Transaction tx(fdb.att);
        tx.execute("insert into TEXTO (ID, CORPO) values (1, 'um texto')");
        tx.commit();
    }
    struct Caso
    {
        const char* nome;
        db::Isolation isolamento;
        const char* antes;     // run on the transaction first (none: nothing)
        bool retendo;          // then committed retaining
        const char* sql;
        bool adiante;
        int linhas;
    };
    const Caso casos[] = {
        {"read committed, untouched", db::Isolation::ReadCommittedRecVersion, nullptr, false, kSelect, true, 20},
        {"no record version", db::Isolation::ReadCommittedNoRecVersion, nullptr, false, kSelect, true, 20},
        {"snapshot", db::Isolation::Snapshot, nullptr, false, kSelect, false, 20},
        {"table stability", db::Isolation::TableStability, nullptr, false, kSelect, false, 20},
        // Its own insert, seen by this transaction only.
        {"changed", db::Isolation::ReadCommittedRecVersion,
         "insert into LINHA (ID, NOME) values (21, 'NOVA')", false, kSelect, false, 21},
        {"changed, committed retaining", db::Isolation::ReadCommittedRecVersion,
         "insert into LINHA (ID, NOME) values (21, 'NOVA')", true, kSelect, true, 21},
        {"a select only", db::Isolation::ReadCommittedRecVersion, "select count(*) from LINHA", false, kSelect, true, 20},
        {"blob column", db::Isolation::ReadCommittedRecVersion, nullptr, false,
         "select ID, CORPO from TEXTO where ID >= :DE", false, 1},
        {"locking select", db::Isolation::ReadCommittedRecVersion, nullptr, false,
         "select ID from LINHA where ID >= :DE with lock", false, 20},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db::TransactionOptions o;
        o.isolation = c.isolamento;
        db::Transaction tx(fdb.att, o);
        if (c.antes)
            tx.execute(QString::fromLatin1(c.antes));
        if (c.retendo)
            tx.commitRetaining();
        db::Query q(tx, QString::fromLatin1(c.sql));
        q.bind("DE", 1);
        const std::uint64_t antes = db::readsAheadStarted();
        q.executeAhead();
        EXPECT_EQ(q.readsAhead(), c.adiante);
        const QStringList lidas = linhas(q);
        EXPECT_EQ(db::readsAheadStarted() - antes, c.adiante ? 1u : 0u);
        EXPECT_EQ(lidas.size(), c.linhas);
        if (QByteArray(c.sql).contains("TEXTO"))
            EXPECT_EQ(lidas.value(0), QStringLiteral("1|um texto"));
        tx.rollback();
        if (c.retendo) {
            db::Transaction limpa(fdb.att);
            limpa.execute("delete from LINHA where ID = 21");
            limpa.commit();
        }
    }
    // A statement that is no select runs as execute() runs it.
    db::Transaction tx(fdb.att);
    db::Query upd(tx, "update LINHA set VALOR = 1 where ID = 3");
    upd.executeAhead();
    EXPECT_FALSE(upd.readsAhead());
    EXPECT_EQ(upd.rowsAffected(), 1);
}

TEST(DbReadAhead, AFailingRowEndsTheReadAfterTheRowsBeforeIt)
{
    FreshDatabase fdb(kSchema);
    preencher(fdb.att, 5);
    db::Transaction tx(fdb.att);
    db::Query q(tx, "select ID, 12 / (ID - cast(:ZERO as integer)) from LINHA order by ID");
    const struct
    {
        int zero;
        QStringList lidos;
    } casos[] = {{3, {"1", "2"}}, {9, {"1", "2", "3", "4", "5"}}, {1, {}}, {5, {"1", "2", "3", "4"}}};
    for (const auto& c : casos) {
        q.bind("ZERO", c.zero);
        q.executeAhead();
        ASSERT_TRUE(q.readsAhead());
        QStringList lidos;
        std::intptr_t codigo = 0;
        try {
            while (q.next())
                lidos << q.value(0).toString();
        } catch (const db::Error& e) {
            codigo = e.iscCode();
        }
        EXPECT_EQ(lidos, c.lidos) << c.zero;
        EXPECT_EQ(codigo, c.zero >= 1 && c.zero <= 5 ? isc_arith_except : 0) << c.zero;
    }
    // Unbound parameters are refused as execute() refuses them.
    db::Query semValor(tx, "select ID from LINHA where ID = :ID");
    EXPECT_THROW(semValor.executeAhead(), std::invalid_argument);
}
