#pragma once
// The powers of ten a double holds exactly: a number of at most 15 digits scaled by one of them is read
// with a single rounding, so the readers and writers of numbers take this fast path before the library's.

#include <array>

namespace framework::json {

inline constexpr std::array<double, 23> EXACT_POWERS_OF_TEN{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace framework::json
