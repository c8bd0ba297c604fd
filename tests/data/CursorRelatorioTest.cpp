// A query read as a report's forward cursor: the same columns and rows as the query
// read into a table, the rows read as they are asked for, the query closed at its end.

#include "data/reports/EntidadeRelatorio.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

const char* const kSql = "SELECT R.RDB$RELATION_NAME AS NOME, R.RDB$RELATION_ID AS ID, R.RDB$RELATION_NAME AS NOME "
                         "FROM RDB$RELATIONS R WHERE R.RDB$SYSTEM_FLAG = :FLAG ORDER BY R.RDB$RELATION_ID";

TEST(CursorRelatorio, ReadsTheQueryRowByRowAsATableWouldHoldIt)
{
    testsupport::TestDatabase tdb;
    db::ConnectParams p;
    p.database = tdb.mainPath();
    db::Attachment att = db::Attachment::attach(p);
    db::Transaction tx(att);

    report::DataSource table;
    {
        db::Query q(tx, kSql);
        q.bind("FLAG", 1);
        q.execute();
        table.setColumns(data::colunasRelatorio(q));
        while (q.next())
            table.appendRow(data::linhaRelatorio(q));
    }
    ASSERT_GT(table.rowCount(), 20);

    db::Query q(tx, kSql);
    q.bind("FLAG", 1);
    q.execute();
    const report::DataSource cursor = data::cursorRelatorio(std::move(q), {}, table.rowCount());
    EXPECT_TRUE(cursor.isCursor());
    EXPECT_EQ(cursor.columns(), (QStringList{"NOME", "ID", "NOME1"}));
    EXPECT_EQ(cursor.expectedRows(), table.rowCount());
    EXPECT_EQ(cursor.rowCount(), 0) << "nothing read before it is asked for";
    int r = 0;
    for (; cursor.hasRow(r); ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(cursor.value(r, c), table.value(r, c)) << r << "," << c;
        EXPECT_EQ(cursor.value(r + 1, 1), table.value(r + 1, 1)); // the next row, read ahead
        cursor.release(r);
    }
    EXPECT_EQ(r, table.rowCount());
    EXPECT_LE(cursor.peakHeldRows(), 3); // the previous, the current and the next row
    EXPECT_EQ(std::get<QString>(cursor.value(r - 1, "NOME")), std::get<QString>(cursor.value(r - 1, "NOME1")));
}

} // namespace
