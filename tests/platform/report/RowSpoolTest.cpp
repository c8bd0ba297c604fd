// Rows spooled to a temporary file come back through the cursor in the order asked,
// each kind of value as written.

#include "platform/report/RowSpool.h"

#include <gtest/gtest.h>

namespace {

using namespace report;

TEST(RowSpool, RowsOfEveryKindComeBackInTheOrderAsked)
{
    auto spool = std::make_shared<RowSpool>();
    const std::vector<std::vector<Value>> linhas = {
        {QStringLiteral("0000001"), sys::Currency::fromRaw(-12345), QDate(2026, 2, 28), std::int64_t(7), Value()},
        {QString(), sys::Currency(), QDate(), std::int64_t(-1), QDateTime(QDate(2026, 3, 1), QTime(8, 30))},
        {QStringLiteral("AÇÃO\nsegunda linha"), sys::Currency::fromRaw(1), QDate(1899, 12, 30), 2.5,
         QByteArray("\0\1\2", 3)},
    };
    std::vector<RowSpool::Place> lugares;
    for (const auto& l : linhas)
        lugares.push_back(spool->append(l));
    // Out of the written order, one row twice.
    const std::vector<int> ordem = {2, 0, 2, 1};
    std::vector<RowSpool::Place> pedidos;
    for (int i : ordem)
        pedidos.push_back(lugares[i]);
    const QStringList colunas = {"A", "B", "C", "D", "E"};
    DataSource d = RowSpool::cursor(std::move(spool), colunas, std::move(pedidos));
    ASSERT_TRUE(d.isCursor());
    EXPECT_EQ(d.expectedRows(), 4);
    int lidas = 0;
    for (int r = 0; d.hasRow(r); ++r, ++lidas)
        for (int c = 0; c < colunas.size(); ++c)
            EXPECT_EQ(d.value(r, c), linhas[ordem[r]][c]) << "row " << r << " column " << c;
    EXPECT_EQ(lidas, 4);
}

} // namespace
