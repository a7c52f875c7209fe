#pragma once
// Decoding a background image: the format from the content (PNG, JPEG, GIF, WebP, BMP), under the
// framework's byte, pixel and side caps (a larger picture is undecodable), then scaled down with a tent
// filter (vertical pass, then horizontal) to fit 2560 × 2560, never enlarged, into straight 8-bit RGBA.
// decode_backdrop_pixels is pure and runs on the blocking pool; decode_backdrop_image awaits it on the
// engine thread.

#include "backdrops/backdrop_error.h"
#include "framework/tasks/task.h"
#include "framework/ui/image/image.h"
#include "framework/ui/image/image_decode.h"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace tolvex::backdrops {

inline constexpr std::uint32_t MAX_BACKDROP_SIDE = 2560;
// The largest picked or stored file read: a photograph is a few MiB.
inline constexpr std::uint64_t MAX_BACKDROP_FILE_BYTES = 64ull * 1024 * 1024;
inline constexpr const char* EMPTY_IMAGE_MESSAGE = "empty image";

struct BackdropSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const BackdropSize&) const = default;
};

// The held size: unchanged up to 2560 on the larger side; otherwise scaled by min(2560 / w, 2560 / h),
// each side rounded half away from zero and at least 1.
[[nodiscard]] BackdropSize held_backdrop_size(std::uint32_t width, std::uint32_t height);

// Resamples straight RGBA with the tent filter, first to the new height, then to the new width.
[[nodiscard]] framework::ui::RgbaBuffer tent_scale(const framework::ui::RgbaBuffer& source, BackdropSize size);

// Decoded, scaled when larger than 2560 on a side, as straight RGBA; or the decoder's error.
[[nodiscard]] std::expected<framework::ui::RgbaBuffer, framework::ui::ImageError> decode_backdrop_pixels(
    std::string_view bytes);

// The drawable picture, decoded on the blocking pool: the decoder's text or "empty image" for a side of 0
// (kind NotAPicture), the blocking pool's when the job failed (kind Unreachable).
[[nodiscard]] framework::tasks::Task<std::expected<framework::ui::Image, BackdropError>> decode_backdrop_image(
    std::string bytes);

}  // namespace tolvex::backdrops
