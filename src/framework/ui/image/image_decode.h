#pragma once
// Decoding image bytes by their content (the file name's extension is never consulted: a PNG named .bmp
// decodes), under the limits: the header's size is checked against the pixel and side caps before any
// pixel is decoded, Qt's decoders get an allocation limit, and a picture larger than max_decoded_side is
// decoded at that size (QImageReader::setScaledSize). decode_image gives premultiplied ARGB32, the form the
// painter draws fastest; decode_image_rgba gives straight (not premultiplied) 8-bit RGBA in a plain
// buffer, for readers that cut, compare and recombine pixels themselves (skin sheets, which run under a
// 4096 px side cap).
// Any thread (run on the blocking executor); pure.

#include "framework/ui/image/image_error.h"
#include "framework/ui/image/image_limits.h"

#include <QImage>

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace framework::ui {

[[nodiscard]] std::expected<QImage, ImageError> decode_image(std::string_view bytes, const ImageLimits& limits);

// Straight RGBA, 4 bytes a pixel (red, green, blue, alpha), rows from the top with no gap between them.
struct RgbaBuffer {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> bytes;  // width × height × 4

    bool operator==(const RgbaBuffer&) const = default;
};

// The same decoding, under the same caps, into straight RGBA.
[[nodiscard]] std::expected<RgbaBuffer, ImageError> decode_image_rgba(std::string_view bytes,
                                                                      const ImageLimits& limits);

// Reads a file (refusing one larger than the byte cap) and decodes it.
[[nodiscard]] std::expected<QImage, ImageError> read_image_file(const std::string& path, const ImageLimits& limits);

}  // namespace framework::ui
