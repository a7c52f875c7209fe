#pragma once
// Decoding image bytes by their content (the file name's extension is never consulted: a PNG named .bmp
// decodes), under the limits: the header's size is checked against the pixel and side caps before any
// pixel is decoded, Qt's decoders get an allocation limit, and a picture larger than max_decoded_side is
// decoded at that size (QImageReader::setScaledSize). The result is premultiplied ARGB32, the form the
// painter draws fastest.
// Any thread (run on the blocking executor); pure.

#include "framework/ui/image/image_limits.h"

#include <QImage>

#include <expected>
#include <string>
#include <string_view>

namespace framework::ui {

[[nodiscard]] std::expected<QImage, std::string> decode_image(std::string_view bytes, const ImageLimits& limits);

// Reads a file (refusing one larger than the byte cap) and decodes it.
[[nodiscard]] std::expected<QImage, std::string> read_image_file(const std::string& path, const ImageLimits& limits);

}  // namespace framework::ui
