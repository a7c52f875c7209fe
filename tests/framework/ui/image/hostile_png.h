#pragma once
// PNG files of any size made without holding their pixels: one opaque colour, compressed row by row, so
// that an 8192 x 8192 picture (256 MiB once decoded) is a few hundred KiB here. Interlaced (Adam7)
// files are the worst case for a decoder asked for a smaller size: it must decode them whole first.
// Test thread; pure.

#include <string>

namespace tolvex::testing {

enum class PngLayout { Plain, Interlaced };

std::string solid_png(int width, int height, PngLayout layout);

}  // namespace tolvex::testing
