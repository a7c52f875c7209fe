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
    // Pictures over http(s) come from public addresses only: an address from outside data must not
    // reach this machine or the local network. Tests on loopback servers turn this off.
    bool http_public_hosts_only = true;
    // A picture is decoded with neither side longer than this, the ratio kept (0: at its own size).
    int max_decoded_side = 0;
    // Artwork (covers, pictures named by outside data), of which a list shows dozens at once, runs under
    // much lower caps: 16 Mpx is a 4096 x 4096 cover, the largest a store sells (an 8192 x 8192 PNG of a
    // few hundred KiB would take 256 MiB), decoded at most 1024 px on a side when no drawn size is known.
    std::uint64_t artwork_max_pixels = 16ull * 1024 * 1024;
    int artwork_allocation_limit_mb = 160;
    int artwork_max_decoded_side = 1024;
    // The decoded pictures the image cache keeps beyond those on screen.
    std::size_t cache_bytes = 64 * 1024 * 1024;

    bool operator==(const ImageLimits&) const = default;
};

// Longest address accepted; longer ones are refused without loading.
inline constexpr std::size_t MAX_IMAGE_ADDRESS_BYTES = 8192;

}  // namespace framework::ui
