#pragma once
// The widths of the columns C1 to Cn of the tables that hold SIM lines by position (AP and
// AP_OUT, CR and CR_OUT); a value longer than its column is cut to it.

#include <array>

namespace sim {

inline constexpr std::array<int, 35> kLargurasAP{3, 3, 6, 2, 2, 11, 1, 1, 10, 1, 8, 1, 10, 8, 8, 8, 15, 1,
                                                 1, 1, 6, 2, 2, 15, 10, 15, 1, 1, 1, 40, 40, 40, 255, 11, 8};
inline constexpr std::array<int, 14> kLargurasCR{3, 3, 6, 2, 2, 11, 1, 1, 10, 4, 10, 1, 8, 8};

} // namespace sim
