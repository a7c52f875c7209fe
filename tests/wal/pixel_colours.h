#pragma once
// The plain colours that the raster, painter and view tests of modern skins draw with and look for.
// Test code only.

#include "support/wal/pixel_fixture.h"

namespace tolvex::testing {

inline constexpr Pixel CLEAR{0, 0, 0, 0};
inline constexpr Pixel RED{255, 0, 0, 255};
inline constexpr Pixel GREEN{0, 255, 0, 255};
inline constexpr Pixel BLUE{0, 0, 255, 255};

}  // namespace tolvex::testing
