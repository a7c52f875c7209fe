#pragma once
// BMP files written in the test, in the forms skins use: 1, 4, 8, 24 and 32 bits a pixel, RLE4 and
// RLE8, bottom-up or top-down; and PNG, for sheets stored under a ".bmp" name.
// Test thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace tolvex::testing {

// Opaque 0xRRGGBB pixels, rows from the top.
struct TestImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> rgb;

    std::uint32_t at(std::uint32_t x, std::uint32_t y) const { return rgb[std::size_t(y) * width + x]; }
    void set(std::uint32_t x, std::uint32_t y, std::uint32_t value) { rgb[std::size_t(y) * width + x] = value; }
};

enum class ImageFormat : std::uint8_t { Bmp1, Bmp4, Bmp8, Bmp24, Bmp32, Rle4, Rle8, Bmp24TopDown, Png };

// How many colours the format can hold (a palette's size, or no limit).
std::size_t colour_capacity(ImageFormat format);
// The image's file in the format; its colours must fit the format's palette.
std::string write_image(const TestImage& image, ImageFormat format);

}  // namespace tolvex::testing
