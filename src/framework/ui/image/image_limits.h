#pragma once
// ImageLimits: the caps every image load runs under. Images come from outside (cover art from the web,
// files of skins and themes), so the download, the pixel count and the decoder's allocation are all
// bounded, and an address that never answers gives up after the time-out.
// Plain value; any thread.

#include <cstddef>
#include <cstdint>

namespace framework::ui {

struct ImageLimits {
    // A cover or a background photograph is a few MiB; 32 MiB leaves room for large PNG skins.
    std::size_t max_bytes = 32 * 1024 * 1024;
    // 32 Mpx: an 8K UHD frame or a large camera's photograph. A decode holds the image up to three times
    // (the decoder's canvas, its output, the drawing form), so this keeps one image under 512 MiB.
    std::uint64_t max_pixels = 32ull * 1024 * 1024;
    int max_side = 16384;
    // What Qt's decoders may allocate at once, in MiB: 8 bytes for each of max_pixels (16-bit colour).
    int allocation_limit_mb = 256;
    // For http(s) addresses: the whole answer must be in within this time.
    int http_timeout_ms = 15'000;
    int http_connect_timeout_ms = 10'000;

    bool operator==(const ImageLimits&) const = default;
};

// Longest address accepted; longer ones are refused without loading.
inline constexpr std::size_t MAX_IMAGE_ADDRESS_BYTES = 8192;

}  // namespace framework::ui
