#pragma once
// Appearance: which of a theme colour's two values the interface shows; system follows the
// operating system's light or dark setting. The byte values are the stored ones.
// Any thread; plain value.

#include <cstdint>

namespace tolvex::themes {

enum class Appearance : std::uint8_t { system = 0, light = 1, dark = 2 };

}  // namespace tolvex::themes
