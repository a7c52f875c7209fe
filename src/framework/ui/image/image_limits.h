#pragma once
// ImageLimits: the caps every image load runs under. Images come from outside (cover art from the web
// and from tags, files of skins and themes), so the download, the pixel count, the decoder's allocation
// and the memory the decoded pictures keep are all bounded, and an address that never answers gives up
// after the time-out. Artwork, of which a list shows dozens at once, has much lower caps than a
// background, and every picture is decoded no larger than it is drawn.
// Plain values; any thread.

#include <cstddef>
#include <cstdint>

namespace framework::ui {

enum class ImageKind : std::uint8_t {
    Artwork,     // covers and pictures named by outside data; many on screen at once, drawn small
    Background,  // backgrounds and the pictures of skins and canvases; one or a few, drawn large
};

// How an image element or a load wants its picture.
struct ImageFit {
    ImageKind kind = ImageKind::Artwork;
    // The longest side the picture is drawn at, in logical pixels; the picture is decoded no larger than
    // that at the screens' density. 0: no drawn size is known, the kind's own bound applies.
    float drawn_side = 0;

    bool operator==(const ImageFit&) const = default;
};

// The caps of one kind.
struct ImageCaps {
    // Larger pictures are refused by their header, before any pixel is decoded.
    std::uint64_t max_pixels = 0;
    // What Qt's decoders may allocate, in MiB (a whole picture of max_pixels plus working memory).
    int allocation_limit_mb = 0;
    // A picture is decoded so that neither side exceeds this without a drawn size; 0: at its own size.
    int max_decoded_side = 0;

    bool operator==(const ImageCaps&) const = default;
};

struct ImageLimits {
    // A cover or a background photograph is a few MiB; 32 MiB leaves room for large PNG skins.
    std::size_t max_bytes = 32 * 1024 * 1024;
    int max_side = 16384;
    // Artwork: 16 Mpx is a 4096 x 4096 cover, the largest a store sells; an 8192 x 8192 PNG of a few
    // hundred KiB would otherwise take 256 MiB each. Decoded at most 1024 px on a side.
    ImageCaps artwork{16ull * 1024 * 1024, 160, 1024};
    // Backgrounds: 64 Mpx, an 8K square photograph; decoding more would take seconds and ~256 MiB.
    ImageCaps background{64ull * 1024 * 1024, 512, 0};
    // The decoded pictures the cache keeps beyond those on screen.
    std::size_t cache_bytes = 64 * 1024 * 1024;
    // For http(s) addresses: the whole answer must be in within this time.
    int http_timeout_ms = 15'000;
    int http_connect_timeout_ms = 10'000;

    const ImageCaps& caps(ImageKind kind) const { return kind == ImageKind::Artwork ? artwork : background; }

    bool operator==(const ImageLimits&) const = default;
};

// Longest address accepted; longer ones are refused without loading.
inline constexpr std::size_t MAX_IMAGE_ADDRESS_BYTES = 8192;

}  // namespace framework::ui
