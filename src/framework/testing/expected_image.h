#pragma once
// Expected pictures: a test compares a rendered image with tests/.../expected/<name>.png, each channel
// within a tolerance (GPU and rasteriser versions round a little differently); run with
// TOLVEX_UPDATE_EXPECTED=1 the file is (re)written instead, for a person to review once by eye.
// Any thread (plain file access).

#include <QImage>

#include <expected>
#include <filesystem>
#include <string>

namespace framework::testing {

// Success when the sizes match and every channel of every pixel (straight RGBA) is within `tolerance`;
// otherwise the error names the first pixel that differs and how many do. A text, as a test only prints it.
[[nodiscard]] std::expected<void, std::string> compare_image_with_expected(const QImage& actual,
                                                                           const std::filesystem::path& expected_png,
                                                                           int tolerance);

// The largest difference of any channel (as stored, premultiplied where the format is) between two
// images of one size: how far a shortcut's picture strays from the one it stands in for.
int largest_channel_difference(const QImage& a, const QImage& b);

}  // namespace framework::testing
