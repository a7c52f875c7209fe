#pragma once
// Decoding image bytes by their content (the file name's extension is never consulted: a PNG named .bmp
// decodes), under the limits: the header's size is checked against the pixel and side caps before any
// pixel is decoded, Qt's decoders get an allocation limit, and a picture larger than it is drawn is
// decoded at that size (QImageReader::setScaledSize; a PNG is then read row by row, never whole). The
// result is premultiplied ARGB32, the form the painter draws fastest.
// Any thread (run on the blocking executor); pure.

#include "framework/ui/image/image_limits.h"

#include <QImage>
#include <QSize>

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace framework::ui {

// What one decode may do: the byte and side caps, its kind's caps, and the longest side to decode at.
struct DecodeRules {
    std::size_t max_bytes = 0;
    int max_side = 0;
    ImageCaps caps;
    int decoded_side = 0;  // 0: the picture's own size
};

// The rules for a picture of `kind` decoded no larger than `decoded_side` (0: the kind's own bound).
[[nodiscard]] DecodeRules decode_rules(const ImageLimits& limits, ImageKind kind, int decoded_side = 0);

// The picture's own size from its header, checked against the caps; no pixel is decoded.
[[nodiscard]] std::expected<QSize, std::string> probe_image(std::string_view bytes, const DecodeRules& rules);

// Decodes the picture, its longer side no longer than rules.decoded_side (the ratio kept).
[[nodiscard]] std::expected<QImage, std::string> decode_image(std::string_view bytes, const DecodeRules& rules);

// Reads a whole file, refusing one larger than `max_bytes`.
[[nodiscard]] std::expected<std::string, std::string> read_image_bytes(const std::string& path, std::size_t max_bytes);

// Reads a file and decodes it.
[[nodiscard]] std::expected<QImage, std::string> read_image_file(const std::string& path, const DecodeRules& rules);

}  // namespace framework::ui
