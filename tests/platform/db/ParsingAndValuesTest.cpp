#include "platform/db/SqlParameters.h"
#include "platform/db/Db.h"
#include "platform/db/ValueBytes.h"

#include <gtest/gtest.h>

#include <ibase.h>

namespace {

struct ParamCase
{
    const char* sql;
    const char* expected;
    QStringList names;
    std::vector<int> placeholders;
};

TEST(DbSqlParameters, NamedParametersBecomePositions)
{
    const ParamCase cases[] = {
        ParamCase{"select * from FOLHA where MATRICULA = :MAT and (ANO_REF = :ANO or :ANO is null)",
                  "select * from FOLHA where MATRICULA = ? and (ANO_REF = ? or ? is null)",
                  {"MAT", "ANO"}, {0, 1, 1}},
        // Names are case-insensitive: the first spelling is kept.
        ParamCase{"update T set A = :Valor where B = :VALOR", "update T set A = ? where B = ?", {"Valor"}, {0, 0}},
        // Literals, quoted names and comments are not searched.
        ParamCase{"select ':A', 'it''s :B', \"X:Y\", :C from T -- :D\n/* :E */ where q'{:F}' = :G",
                  "select ':A', 'it''s :B', \"X:Y\", ? from T -- :D\n/* :E */ where q'{:F}' = ?",
                  {"C", "G"}, {0, 1}},
        // ":" not followed by a name start stays as it is.
        ParamCase{"select 1 from T where A = ':' || :1 || : B", "select 1 from T where A = ':' || :1 || : B", {}, {}},
        ParamCase{"insert into T (A_1, B$) values (:A_1, :B$)", "insert into T (A_1, B$) values (?, ?)",
                  {"A_1", "B$"}, {0, 1}},
        // Schema statements and bodies keep their variables.
        ParamCase{"create trigger TG for T before insert as begin new.A = :X; end",
                  "create trigger TG for T before insert as begin new.A = :X; end", {}, {}},
        ParamCase{"/* c */ ALTER procedure P as declare x int; begin select 1 from rdb$database into :x; end",
                  "/* c */ ALTER procedure P as declare x int; begin select 1 from rdb$database into :x; end", {}, {}},
        ParamCase{"execute block (P int = :P) returns (R int) as begin R = :P; suspend; end",
                  "execute block (P int = ?) returns (R int) as begin R = :P; suspend; end", {"P"}, {0}},
    };
    for (const ParamCase& c : cases) {
        const db::ParsedSql p = db::parseNamedParameters(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.sql, QString::fromUtf8(c.expected));
        EXPECT_EQ(p.names, c.names) << c.sql;
        EXPECT_EQ(p.placeholders, c.placeholders) << c.sql;
    }
}

TEST(DbSqlParameters, AcceptsOnlyLettersDigitsUnderscoreAndDollar)
{
    for (const char* ok : {"GEN_FOLHA", "gen_folha_id", "G1$"})
        EXPECT_TRUE(db::isUnquotedIdentifier(ok)) << ok;
    for (const char* bad : {"", "1GEN", "_G", "GEN FOLHA", "GEN;DROP", "G\"X", "GÊN"})
        EXPECT_FALSE(db::isUnquotedIdentifier(QString::fromUtf8(bad))) << bad;
}

TEST(DbError, MostSpecificCodeSkipsWrappersAndTrailingDetails)
{
    struct Case
    {
        std::vector<std::intptr_t> codes;
        std::intptr_t expected;
    };
    const Case cases[] = {
        {{isc_lock_conflict, isc_concurrent_transaction}, isc_lock_conflict},
        {{isc_deadlock, isc_update_conflict, isc_concurrent_transaction}, isc_update_conflict},
        {{isc_deadlock}, isc_deadlock},
        {{isc_dsql_error, isc_sqlerr, isc_dsql_relation_err, isc_dsql_line_col_error}, isc_dsql_relation_err},
        {{isc_unique_key_violation, isc_random}, isc_unique_key_violation},
        {{isc_foreign_key, isc_foreign_key_target_doesnt_exist}, isc_foreign_key},
        {{}, 0},
    };
    for (const Case& c : cases) {
        const db::Error e("x", c.codes, -1, "HY000");
        EXPECT_EQ(e.iscCode(), c.expected);
    }
    EXPECT_TRUE(db::Error("x", {isc_deadlock, isc_update_conflict}, -913, "40001").isLockConflict());
    EXPECT_FALSE(db::Error("x", {isc_unique_key_violation}, -803, "23000").isLockConflict());
}

TEST(DbValue, ConvertsBetweenTypesAsDocumented)
{
    using sys::Currency;
    EXPECT_EQ(db::Value(Currency::fromRaw(25000)).toInt(), 2);    // 2.5 -> 2 (ties to even)
    EXPECT_EQ(db::Value(Currency::fromRaw(35000)).toInt(), 4);
    EXPECT_EQ(db::Value(QString(" 12 ")).toInt(), 12);
    EXPECT_FALSE(db::Value(QString("12a")).toIntChecked().has_value());
    EXPECT_EQ(db::Value(QString("12a")).toInt(), 0);
    EXPECT_FALSE(db::Value().toIntChecked().has_value());
    EXPECT_EQ(db::Value(QString("1,005")).toCurrency(), Currency::fromRaw(10050));
    EXPECT_EQ(db::Value(std::int64_t(7)).toCurrency(), Currency::fromUnits(7));
    EXPECT_EQ(db::Value(Currency::fromRaw(123400)).toString(), "12.34");
    EXPECT_EQ(db::Value(Currency::fromRaw(10050)).toString(), "1.005");
    EXPECT_EQ(db::Value(Currency::fromUnits(5)).toString(), "5.00");
    EXPECT_EQ(db::Value(Currency::fromRaw(-5)).toString(), "-0.0005");
    EXPECT_EQ(db::Value(QDate(2024, 2, 29)).toString(), "2024-02-29");
    EXPECT_EQ(db::Value(QDateTime(QDate(2024, 1, 31), QTime(13, 45, 0, 250))).toString(), "2024-01-31T13:45:00.250");
    EXPECT_EQ(db::Value(QString("2024-01-31")).toDate(), QDate(2024, 1, 31));
    EXPECT_EQ(db::Value(QDate(2024, 1, 31)).toDateTime(), QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
    EXPECT_EQ(db::Value(QString("ação")).toBytes(), QByteArray("a\xc3\xa7\xc3\xa3o"));
    // Every integer type is an integer; a character is text.
    EXPECT_TRUE(db::Value(qint64(5)).holds<std::int64_t>());
    EXPECT_TRUE(db::Value(5u).holds<std::int64_t>());
    EXPECT_TRUE(db::Value(short(5)).holds<std::int64_t>());
    EXPECT_EQ(db::Value('S').toString(), "S");
    EXPECT_EQ(db::Value(QChar(u'Ç')).toString(), QString::fromUtf8("Ç"));
}

TEST(DbValue, EveryKindComesBackFromItsBytesAsItWent)
{
    const std::vector<db::Value> valores = {
        db::Value(),
        db::Value(true),
        db::Value(std::int64_t(-9007199254740993)),
        db::Value(0.1),
        db::Value(sys::Currency::fromRaw(-123456789)),
        db::Value(QString()),
        db::Value(QStringLiteral("JOSÉ | ação \u00e7 😀")),
        db::Value(QByteArray("\0a\xff", 3)),
        db::Value(QDate(1899, 12, 30)),
        db::Value(QDate()),
        db::Value(QTime(23, 59, 59, 999)),
        db::Value(QTime()),
        db::Value(QDateTime(QDate(2024, 2, 29), QTime(0, 0, 0, 1))),
        db::Value(QString(1000, u'x')),
    };
    // One record holding every value after a byte, so that none starts aligned.
    QByteArray r("*");
    for (const db::Value& v : valores)
        db::appendValue(r, v);
    qsizetype pos = 1;
    for (const db::Value& v : valores) {
        const db::Value lido = db::readValue(r, pos);
        EXPECT_EQ(lido.storage().index(), v.storage().index());
        EXPECT_TRUE(lido == v) << lido.toString().toStdString();
    }
    EXPECT_EQ(pos, r.size());
}

} // namespace
