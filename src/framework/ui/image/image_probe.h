#pragma once
// What is known of a picture before it is decoded: its bytes, read whole under the byte cap, and its
// size from the header, checked against the side and pixel caps. The image store probes first so that
// pictures too large to decode are refused without a decode and large ones are decoded one at a time.
// Any thread (run on the blocking executor); pure.

#include "framework/ui/image/image_error.h"
#include "framework/ui/image/image_limits.h"

#include <QSize>

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace framework::ui {

// The picture's size from its header (invalid for a known format whose header gives none), refused
// when past the caps or when the bytes are not an image at all. No pixel is decoded.
[[nodiscard]] std::expected<QSize, ImageError> probe_image(std::string_view bytes, const ImageLimits& limits);

// Reads a whole file, refusing one larger than `max_bytes`; one inside the data folder only through the
// folder's handle (data_folder_file.h), so never through a link.
[[nodiscard]] std::expected<std::string, ImageError> read_image_bytes(const std::string& path, std::size_t max_bytes);

}  // namespace framework::ui
