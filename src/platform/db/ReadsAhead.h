#pragma once
// How many selects of this process have had their rows read ahead (db::Query::executeAhead) on a
// connection of their own: for tests and measurements that must know the reads went ahead.

#include <cstdint>

namespace db {

std::uint64_t readsAheadStarted();

} // namespace db
