#pragma once
// Appearance: which of a theme colour's two values the interface shows; system follows the
// operating system's light or dark setting. The byte values are the stored ones.
// Any thread; plain value.

#include <cstdint>

namespace tolvex::themes {

enum class Appearance : std::uint8_t { System = 0, Light = 1, Dark = 2 };

}  // namespace tolvex::themes
