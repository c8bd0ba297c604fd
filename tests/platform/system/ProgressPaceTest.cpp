// How often a walk over a file's lines tells its display where it is.

#include "platform/system/ProgressPace.h"

#include <gtest/gtest.h>

#include <vector>

// The steps shown: the first and the last, every step of a walk of a thousand or fewer, at most
// a thousand between them otherwise and none a thousandth of the total or more behind the walk.
// A walk that ends before its counted total (a file that lost lines after they were counted)
// shows its last step when it ends.
TEST(ProgressPace, ShowsTheFirstAndLastStepsAndAtMostAThousandBetween)
{
    const struct
    {
        qint64 total;
        qint64 primeiro;
        qint64 ultimo; // the last step walked
    } casos[] = {
        {1, 1, 1},       {10, 1, 10},          {1000, 1, 1000}, {1001, 1, 1001}, {16777216, 1, 16777216},
        {100, 0, 100},   // steps counted from 0
        {5000, 1, 4321}, // ends before its total
        {16777216, 1, 16777001},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.total);
        SCOPED_TRACE(c.ultimo);
        sys::ProgressPace ritmo(c.total);
        std::vector<qint64> vistos;
        const auto mostrar = [&](qint64 n) { vistos.push_back(n); };
        for (qint64 n = c.primeiro; n <= c.ultimo; ++n)
            ritmo.step(n, mostrar);
        ritmo.finish(mostrar);
        ritmo.finish(mostrar); // once only

        ASSERT_FALSE(vistos.empty());
        EXPECT_EQ(vistos.front(), c.primeiro);
        EXPECT_EQ(vistos.back(), c.ultimo);
        if (c.ultimo - c.primeiro < sys::ProgressPace::kUpdates) {
            EXPECT_EQ(qint64(vistos.size()), c.ultimo - c.primeiro + 1);
        }
        EXPECT_LE(qint64(vistos.size()), sys::ProgressPace::kUpdates + 2);
        const qint64 passo = (c.total + sys::ProgressPace::kUpdates - 1) / sys::ProgressPace::kUpdates;
        for (std::size_t i = 1; i < vistos.size(); ++i) {
            EXPECT_GT(vistos[i], vistos[i - 1]);
            EXPECT_LE(vistos[i] - vistos[i - 1], passo) << vistos[i];
        }
    }
}
