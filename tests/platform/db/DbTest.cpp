#include "DbTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <ibase.h>

using dbtest::errorOf;
using dbtest::FreshDatabase;
using sys::Currency;

namespace {

const QStringList kPeopleSchema = {
    "create table DEPTO (CODIGO integer not null primary key, NOME varchar(30))",
    "create table PESSOA (CODIGO integer not null primary key, NOME varchar(50) not null, "
    "CPF char(11), CD_DEPTO integer references DEPTO(CODIGO))",
    "create unique index IDX_PESSOA_CPF on PESSOA (CPF)",
    "create sequence GEN_PESSOA_ID",
};

int countRows(db::Transaction& tx, const QString& table)
{
    return int(db::scalar(tx, "select count(*) from " + table).toInt());
}

TEST(DbAttachment, AttachesCreatedDatabaseAndReportsAMissingOne)
{
    FreshDatabase fdb(kPeopleSchema);
    EXPECT_TRUE(fdb.att.isConnected());
    EXPECT_EQ(fdb.att.databaseName(), fdb.path());
    fdb.att.detach();
    EXPECT_FALSE(fdb.att.isConnected());

    db::Attachment again = fdb.attachAgain();
    db::Transaction tx(again);
    EXPECT_EQ(db::scalar(tx, "select rdb$character_set_name from rdb$database").toString().trimmed(), "UTF8");
    EXPECT_EQ(db::scalar(tx, "select mon$sql_dialect from mon$database").toInt(), 3);
    EXPECT_EQ(db::scalar(tx, "select mon$page_size from mon$database").toInt(), 16384);
    tx.commit();

    const db::Error missing = errorOf([&] { db::Attachment::attach(dbtest::paramsFor(fdb.path() + ".none")); });
    EXPECT_EQ(missing.iscCode(), isc_io_error);
    EXPECT_FALSE(missing.serverText().isEmpty());

    // Dropping removes the file; a statement on a detached attachment fails as a database error.
    again.dropDatabase();
    EXPECT_FALSE(QFile::exists(fdb.path()));
    EXPECT_EQ(errorOf([&] { db::Transaction t(again); }).iscCode(), isc_bad_db_handle);
}

TEST(DbAttachment, TransactionsAndQueriesSurviveMovesAndOutliveTheObject)
{
    FreshDatabase fdb(kPeopleSchema);
    auto tx = std::make_unique<db::Transaction>(fdb.att);
    db::Attachment moved = std::move(fdb.att);
    EXPECT_EQ(&tx->attachment(), &moved);

    // Detaching with a transaction open is refused, and everything stays usable.
    EXPECT_EQ(errorOf([&] { moved.detach(); }).iscCode(), isc_open_trans);
    EXPECT_TRUE(moved.isConnected());
    EXPECT_EQ(tx->execute("insert into DEPTO (CODIGO) values (1)"), 1);
    tx->rollbackRetaining();

    db::Query q(*tx, "select count(*) from DEPTO");
    moved = db::Attachment(); // the object goes; the query keeps the connection
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_THROW(tx->attachment(), std::logic_error);
    tx.reset(); // rolled back once the query lets go of it
}

TEST(DbTransaction, CommitRetainingKeepsItActiveAndShowsChangesToOthers)
{
    FreshDatabase fdb(kPeopleSchema);
    db::Attachment other = fdb.attachAgain();
    db::Transaction tx(fdb.att);
    db::Transaction reader(other);

    tx.execute("insert into DEPTO (CODIGO, NOME) values (1, 'A')");
    EXPECT_EQ(countRows(reader, "DEPTO"), 0);
    tx.commitRetaining();
    EXPECT_TRUE(tx.isActive());
    EXPECT_EQ(countRows(reader, "DEPTO"), 1);

    // Rollback retaining undoes only what came after the last commit and stays open.
    tx.execute("insert into DEPTO (CODIGO, NOME) values (2, 'B')");
    tx.rollbackRetaining();
    EXPECT_TRUE(tx.isActive());
    EXPECT_EQ(countRows(tx, "DEPTO"), 1);

    // A transaction that goes out of scope active is rolled back, never committed.
    {
        db::Transaction lost(fdb.att);
        lost.execute("insert into DEPTO (CODIGO, NOME) values (3, 'C')");
    }
    EXPECT_EQ(countRows(reader, "DEPTO"), 1);

    tx.commit();
    EXPECT_FALSE(tx.isActive());
    EXPECT_EQ(errorOf([&] { tx.commit(); }).iscCode(), isc_req_no_trans);
}

TEST(DbTransaction, NowaitLockConflictRaisesAtOnceWithItsCode)
{
    FreshDatabase fdb(kPeopleSchema);
    {
        db::Transaction setup(fdb.att);
        setup.execute("insert into DEPTO (CODIGO, NOME) values (1, 'A')");
        setup.commit();
    }
    db::Attachment other = fdb.attachAgain();
    db::Transaction first(fdb.att);
    db::Transaction second(other);
    EXPECT_EQ(first.execute("update DEPTO set NOME = 'X' where CODIGO = 1"), 1);

    const QString sql = "update DEPTO set NOME = 'Y' where CODIGO = 1";
    const db::Error e = errorOf([&] { second.execute(sql); });
    EXPECT_TRUE(e.isLockConflict());
    // Firebird 3 reports a row held by another transaction as deadlock, update
    // conflict, concurrent transaction number.
    EXPECT_EQ(e.iscCode(), isc_update_conflict) << e.serverText().toStdString();
    EXPECT_EQ(e.statement(), sql);
    EXPECT_FALSE(e.sqlState().isEmpty());
    EXPECT_LT(e.sqlCode(), 0);

    // The same with wait and a lock timeout: the conflict comes after the timeout.
    db::TransactionOptions waiting;
    waiting.wait = true;
    waiting.lockTimeout = 1;
    db::Transaction third(other, waiting);
    const db::Error timedOut = errorOf([&] { third.execute(sql); });
    EXPECT_TRUE(timedOut.isLockConflict());
    // The conflicting transaction can still go on.
    second.rollbackRetaining();
    first.commit();
    EXPECT_EQ(db::scalar(second, "select NOME from DEPTO where CODIGO = 1").toString(), "X");
}

TEST(DbError, ConstraintViolationsCarryTheirCodes)
{
    FreshDatabase fdb(kPeopleSchema);
    db::Transaction tx(fdb.att);
    tx.execute("insert into DEPTO (CODIGO, NOME) values (1, 'A')");
    tx.execute("insert into PESSOA (CODIGO, NOME, CPF, CD_DEPTO) values (1, 'Ana', '11111111111', 1)");

    struct Case
    {
        const char* sql;
        std::intptr_t code;
        bool (db::Error::*kind)() const;
    };
    const Case cases[] = {
        {"insert into PESSOA (CODIGO, NOME) values (1, 'Bia')", isc_unique_key_violation, &db::Error::isUniqueViolation},
        {"insert into PESSOA (CODIGO, NOME, CPF) values (2, 'Bia', '11111111111')", isc_no_dup,
         &db::Error::isUniqueViolation},
        {"insert into PESSOA (CODIGO, NOME, CD_DEPTO) values (3, 'Caio', 99)", isc_foreign_key,
         &db::Error::isForeignKeyViolation},
        {"delete from DEPTO where CODIGO = 1", isc_foreign_key, &db::Error::isForeignKeyViolation},
        {"insert into PESSOA (CODIGO, NOME) values (4, null)", isc_not_valid, &db::Error::isNotNullViolation},
    };
    for (const Case& c : cases) {
        const db::Error e = errorOf([&] { tx.execute(c.sql); });
        EXPECT_EQ(e.iscCode(), c.code) << c.sql << "\n" << e.serverText().toStdString();
        EXPECT_TRUE((e.*c.kind)()) << c.sql;
        EXPECT_FALSE(e.isLockConflict());
        EXPECT_EQ(e.statement(), c.sql);
    }
    // The foreign-key text names the constraint the way the error messages read it.
    const db::Error fk = errorOf([&] { tx.execute(cases[2].sql); });
    EXPECT_TRUE(fk.serverText().startsWith("violation of FOREIGN KEY constraint \"")) << fk.serverText().toStdString();
    // An unknown table is an error of the statement's preparation.
    EXPECT_EQ(errorOf([&] { db::Query(tx, "select * from NADA"); }).iscCode(), isc_dsql_relation_err);
    // The transaction survives the failed statements.
    EXPECT_EQ(countRows(tx, "PESSOA"), 1);
}

// A row that fails to be made (a division by zero in the third) stops the read with the server's
// error after the rows before it; the same query runs again over other rows and reads to the end,
// its fetches' status left clean by the failure.
TEST(DbQuery, ARowThatFailsStopsTheReadAndTheQueryRunsAgain)
{
    FreshDatabase fdb(kPeopleSchema);
    db::Transaction tx(fdb.att);
    for (int i = 1; i <= 5; ++i)
        tx.execute(QStringLiteral("insert into PESSOA (CODIGO, NOME) values (%1, 'P%1')").arg(i));
    db::Query q(tx, "select CODIGO, 12 / (CODIGO - cast(:ZERO as integer)) from PESSOA order by CODIGO");
    // The value that makes its row fail (none for 9 and 0), and the registrations read before.
    const struct
    {
        int zero;
        QList<qint64> lidos;
    } casos[] = {{3, {1, 2}}, {9, {1, 2, 3, 4, 5}}, {1, {}}, {5, {1, 2, 3, 4}}, {0, {1, 2, 3, 4, 5}}};
    for (const auto& c : casos) {
        q.bind("ZERO", c.zero);
        q.execute();
        QList<qint64> lidos;
        std::intptr_t codigo = 0;
        try {
            while (q.next())
                lidos << q.value(0).toInt();
        } catch (const db::Error& e) {
            codigo = e.iscCode();
        }
        EXPECT_EQ(lidos, c.lidos) << c.zero;
        EXPECT_EQ(codigo, c.zero >= 1 && c.zero <= 5 ? isc_arith_except : 0) << c.zero;
    }
}

TEST(DbQuery, NumericColumnsRoundHalfAwayFromZeroWhenStored)
{
    FreshDatabase fdb({"create table VALORES (ID integer not null primary key, V2 numeric(18,2), "
                       "V3 numeric(9,3), V6 numeric(18,6))"});
    db::Transaction tx(fdb.att);
    struct Case
    {
        std::int64_t raw;       // Currency, four places
        std::int64_t cents;     // expected in NUMERIC(18,2), as raw Currency
        std::int64_t thousandths; // expected in NUMERIC(9,3), as raw Currency
    };
    const Case cases[] = {
        {10050, 10100, 10050},     // 1.005 -> 1.01 / 1.005
        {-10050, -10100, -10050},  // -1.005 -> -1.01
        {26750, 26800, 26750},     // 2.675 -> 2.68
        {10005, 10000, 10010},     // 1.0005 -> 1.00 / 1.001
        {-10005, -10000, -10010},  // -1.0005 -> -1.00 / -1.001
        {5, 0, 10},                // 0.0005 -> 0.00 / 0.001
        {4, 0, 0},                 // 0.0004 -> 0.00 / 0.000
        {-49999, -50000, -50000},  // -4.9999 -> -5.00 / -5.000
        // 0.00005 kept as 0.0000 (ties to even at the fourth place), stored as 0.00
        {Currency::parse("0.00005")->raw(), 0, 0},
    };
    db::Query ins(tx, "insert into VALORES (ID, V2, V3, V6) values (:ID, :V, :V, :V)");
    int id = 0;
    for (const Case& c : cases) {
        ins.bind("ID", ++id).bind("V", Currency::fromRaw(c.raw));
        ins.executeUpdate();
    }
    db::Query sel(tx, "select V2, V3, V6 from VALORES where ID = :ID");
    id = 0;
    for (const Case& c : cases) {
        sel.bind("ID", ++id).execute();
        ASSERT_TRUE(sel.next());
        EXPECT_EQ(sel.value("V2").toCurrency(), Currency::fromRaw(c.cents)) << c.raw;
        EXPECT_EQ(sel.value("V3").toCurrency(), Currency::fromRaw(c.thousandths)) << c.raw;
        EXPECT_EQ(sel.value("V6").toCurrency(), Currency::fromRaw(c.raw)) << c.raw;
        EXPECT_TRUE(sel.value("V2").holds<Currency>());
    }
    // A value with more than four places reads back rounded half-even to four.
    tx.execute("update VALORES set V6 = 0.000050 where ID = 1");
    tx.execute("update VALORES set V6 = 0.000150 where ID = 2");
    EXPECT_EQ(db::scalar(tx, "select V6 from VALORES where ID = 1").toCurrency(), Currency::fromRaw(0));
    EXPECT_EQ(db::scalar(tx, "select V6 from VALORES where ID = 2").toCurrency(), Currency::fromRaw(2));
    // An amount too large for four places is an error, never a wrapped-around value.
    EXPECT_EQ(errorOf([&] { db::scalar(tx, "select cast(99999999999999999.9 as numeric(18,1)) from rdb$database"); })
                  .iscCode(),
              isc_arith_except);
}

TEST(DbQuery, TypesRoundTrip)
{
    FreshDatabase fdb({"create table TIPOS (ID integer not null primary key, I smallint, B bigint, D double precision, "
                       "S varchar(20), C char(3), O varchar(8) character set octets, DT date, TM time, "
                       "TS timestamp, BO boolean)"});
    db::Transaction tx(fdb.att);
    const QByteArray octets("\x00\xff\x01\xc3", 4);
    db::Query ins(tx, "insert into TIPOS values (:ID, :I, :B, :D, :S, :C, :O, :DT, :TM, :TS, :BO)");
    ins.bind("ID", 1).bind("I", -7).bind("B", std::int64_t(9007199254740993LL)).bind("D", 0.1)
        .bind("S", QString::fromUtf8("ação ñ €")).bind("C", QString::fromUtf8("á")).bind("O", octets)
        .bind("DT", QDate(1858, 11, 16)).bind("TM", QTime(23, 59, 58, 999))
        .bind("TS", QDateTime(QDate(2024, 2, 29), QTime(12, 0, 1, 5))).bind("BO", true);
    EXPECT_EQ(ins.executeUpdate(), 1);
    // Nulls of every kind, and invalid dates, are stored as null.
    ins.bind("ID", 2).bind("I", nullptr).bind("B", nullptr).bind("D", nullptr).bind("S", nullptr)
        .bind("C", nullptr).bind("O", nullptr).bind("DT", QDate()).bind("TM", nullptr).bind("TS", QDateTime())
        .bind("BO", nullptr);
    ins.executeUpdate();

    db::Query q(tx, "select * from TIPOS order by ID");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("i").storage(), db::Value(std::int64_t(-7)).storage());
    EXPECT_EQ(q.value("B").toInt(), 9007199254740993LL);
    EXPECT_EQ(q.value("D").toDouble(), 0.1);
    EXPECT_EQ(q.value("S").toString(), QString::fromUtf8("ação ñ €"));
    EXPECT_EQ(q.value("C").toString(), QString::fromUtf8("á  ")); // padded to its length, as the server gives it
    EXPECT_EQ(q.value("O").storage(), db::Value(octets).storage());
    EXPECT_EQ(q.value("DT").toDate(), QDate(1858, 11, 16));
    EXPECT_EQ(q.value("TM").toTime(), QTime(23, 59, 58, 999));
    EXPECT_EQ(q.value("TS").toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(12, 0, 1, 5)));
    EXPECT_EQ(q.value("BO").storage(), db::Value(true).storage());
    ASSERT_TRUE(q.next());
    for (int i = 1; i < int(q.columns().size()); ++i)
        EXPECT_TRUE(q.value(i).isNull()) << q.columns()[i].name.toStdString();
    EXPECT_TRUE(q.isNull("ts"));
    EXPECT_FALSE(q.next());
    EXPECT_EQ(q.rowsAffected(), 2);

    EXPECT_EQ(q.columnIndex("dt"), 7);
    EXPECT_EQ(q.columnIndex("NADA"), -1);
    EXPECT_THROW(q.value("NADA"), std::invalid_argument);
    EXPECT_EQ(q.columns()[6].charSet, 1);
    EXPECT_EQ(q.columns()[0].relation, "TIPOS");

    // Text longer than the column is refused by the server, not cut.
    const db::Error e = errorOf([&] {
        tx.execute("insert into TIPOS (ID, S) values (3, :S)", {{"S", QString(21, u'x')}});
    });
    EXPECT_EQ(e.iscCode(), isc_arith_except);
    EXPECT_TRUE(e.hasIscCode(isc_string_truncation));
}

// A text column's bytes as the server sent them, without a Value: UTF-8, a CHAR padded.
TEST(DbQuery, TextColumnsReadInPlaceAsTheirBytes)
{
    FreshDatabase fdb({"create table TEXTOS (ID integer not null primary key, S varchar(20), C char(3))"});
    db::Transaction tx(fdb.att);
    tx.execute("insert into TEXTOS values (1, :S, :C)", {{"S", QString::fromUtf8("ação ñ €")}, {"C", QString::fromUtf8("á")}});
    tx.execute("insert into TEXTOS values (2, null, null)");
    db::Query q(tx, "select ID, S, C from TEXTOS order by ID");
    q.execute();
    EXPECT_THROW(q.textBytes(1), std::logic_error); // no row yet
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.textBytes(1), QByteArrayView(QString::fromUtf8("ação ñ €").toUtf8()));
    const std::optional<QByteArrayView> c = q.textBytes(2);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->startsWith(QByteArrayView(QString::fromUtf8("á").toUtf8())));
    EXPECT_EQ(QString::fromUtf8(*c).trimmed(), QString::fromUtf8("á"));
    EXPECT_EQ(c->size(), 12); // three characters of up to four bytes each, padded with blanks
    EXPECT_THROW(q.textBytes(0), std::invalid_argument);
    EXPECT_THROW(q.textBytes(3), std::out_of_range);
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(q.textBytes(1));
    EXPECT_FALSE(q.textBytes(2));
}

TEST(DbQuery, BlobsRoundTripBeyondOneSegment)
{
    FreshDatabase fdb({"create table DOCS (ID integer not null primary key, TXT blob sub_type text, BIN blob)"});
    db::Transaction tx(fdb.att);
    const QString text = QString::fromUtf8("Remuneração de férias; ").repeated(9000); // about 220 KiB of UTF-8
    QByteArray bytes;
    for (int i = 0; i < 150 * 1024; ++i)
        bytes.append(char((i * 7) & 0xff));

    db::Query ins(tx, "insert into DOCS (ID, TXT, BIN) values (:ID, :TXT, :BIN)");
    ins.bind("ID", 1).bind("TXT", text).bind("BIN", bytes).executeUpdate();
    ins.bind("ID", 2).bind("TXT", QString()).bind("BIN", nullptr).executeUpdate();
    tx.commitRetaining();

    db::Query q(tx, "select TXT, BIN, char_length(TXT) as N from DOCS order by ID");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("TXT").toString(), text);
    EXPECT_EQ(q.value("N").toInt(), text.size());
    EXPECT_TRUE(q.value("BIN").holds<QByteArray>());
    EXPECT_EQ(q.value("BIN").toBytes(), bytes);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("TXT").toString(), QString());
    EXPECT_FALSE(q.value("TXT").isNull()); // an empty text is not a null
    EXPECT_TRUE(q.value("BIN").isNull());
}

TEST(DbQuery, BindByPositionInNameOrder)
{
    FreshDatabase fdb(kPeopleSchema);
    db::Transaction tx(fdb.att);
    // A name used twice is one position.
    db::Query q(tx, "insert into PESSOA (CODIGO, NOME, CPF) values (:COD, :NOME || :COD, :CPF)");
    q.bindAt(0, 4).bindAt(1, "Bia").bindAt(2, "44");
    EXPECT_EQ(q.executeUpdate(), 1);
    EXPECT_THROW(q.bindAt(3, 1), std::out_of_range);
    EXPECT_THROW(q.bindAt(-1, 1), std::out_of_range);
    EXPECT_EQ(db::scalar(tx, "select NOME || trim(CPF) from PESSOA where CODIGO = 4").toString(), "Bia444");
}

TEST(DbQuery, NamedParametersAndStatementCache)
{
    FreshDatabase fdb(kPeopleSchema);
    db::Transaction tx(fdb.att);
    const QString ins = "insert into PESSOA (CODIGO, NOME, CPF) values (:COD, :NOME || ' :NOME', :CPF)";
    const std::uint64_t before = fdb.att.prepareCount();
    for (int i = 1; i <= 3; ++i) {
        db::Query q(tx, ins);
        EXPECT_EQ(q.parameterNames(), QStringList({"COD", "NOME", "CPF"}));
        q.bind("cod", i).bind("NOME", "Ana").bind("CPF", QString::number(i));
        EXPECT_EQ(q.executeUpdate(), 1);
    }
    EXPECT_EQ(fdb.att.prepareCount(), before + 1);
    EXPECT_EQ(db::scalar(tx, "select NOME from PESSOA where CODIGO = 3").toString(), "Ana :NOME");

    // Two live queries on one text get a statement each; both are kept afterwards.
    const QString sel = "select NOME from PESSOA where CODIGO >= :C order by CODIGO";
    {
        db::Query a(tx, sel);
        db::Query b(tx, sel);
        a.bind("C", 1).execute();
        b.bind("C", 2).execute();
        ASSERT_TRUE(a.next());
        ASSERT_TRUE(b.next());
        EXPECT_EQ(fdb.att.prepareCount(), before + 4); // + scalar + two selects
    }
    { db::Query again(tx, sel); }
    EXPECT_EQ(fdb.att.prepareCount(), before + 4);

    // The cache keeps at most its limit of idle statements.
    fdb.att.setStatementCacheLimit(1);
    EXPECT_EQ(fdb.att.cachedStatementCount(), 1);
    fdb.att.clearStatementCache();
    EXPECT_EQ(fdb.att.cachedStatementCount(), 0);

    EXPECT_THROW(db::Query(tx, "select * from PESSOA where CODIGO = ?"), std::invalid_argument);
    db::Query q(tx, "update PESSOA set NOME = :N where CODIGO = :C");
    EXPECT_THROW(q.bind("X", 1), std::invalid_argument);
    q.bind("N", "Bia");
    EXPECT_THROW(q.execute(), std::invalid_argument); // :C not bound
    q.bind("C", 1);
    EXPECT_EQ(q.executeUpdate(), 1);
    q.clearBindings();
    q.bind("N", "Caio").bindNull("C");
    EXPECT_EQ(q.executeUpdate(), 0);

    // Values of RETURNING are readable after the update.
    db::Query ret(tx, "update PESSOA set NOME = 'Duda' where CODIGO = :C returning old.NOME, new.NOME");
    ret.bind("C", 1);
    EXPECT_EQ(ret.executeUpdate(), 1);
    EXPECT_EQ(ret.value(0).toString(), "Bia");
    EXPECT_EQ(ret.value(1).toString(), "Duda");
}

TEST(DbQuery, CachedStatementsDoNotBlockSchemaChanges)
{
    FreshDatabase fdb(kPeopleSchema);
    for (const char* ddlText : {"alter table PESSOA add OBS varchar(10)", "drop table PESSOA"}) {
        {
            db::Transaction tx(fdb.att);
            db::Query q(tx, "select * from PESSOA where CODIGO = :C");
            q.bind("C", 1).execute();
            EXPECT_FALSE(q.next());
        }
        EXPECT_EQ(fdb.att.cachedStatementCount(), 1);
        db::Transaction ddl(fdb.att);
        if (QString(ddlText).startsWith("alter"))
            ddl.execute(ddlText);           // through a query
        else
            ddl.executeImmediate(ddlText);  // as text
        ddl.commit();
        EXPECT_EQ(fdb.att.cachedStatementCount(), 0);
    }
}

TEST(DbAttachment, GeneratorsGiveTheirNextValueAndRefuseOddNames)
{
    FreshDatabase fdb(kPeopleSchema);
    db::Transaction tx(fdb.att);
    EXPECT_EQ(fdb.att.nextValue(tx, "GEN_PESSOA_ID"), 1);
    EXPECT_EQ(fdb.att.nextValue(tx, "gen_pessoa_id", 10), 11);
    EXPECT_EQ(fdb.att.nextValue(tx, "GEN_PESSOA_ID", 0), 11);
    EXPECT_THROW(fdb.att.nextValue(tx, "GEN_PESSOA_ID, 1) from rdb$database; --"), std::invalid_argument);
    const db::Error e = errorOf([&] { fdb.att.nextValue(tx, "GEN_NADA"); });
    EXPECT_EQ(e.iscCode(), isc_invalid_blr);
    EXPECT_TRUE(e.hasIscCode(isc_gennotdef));
}

} // namespace
