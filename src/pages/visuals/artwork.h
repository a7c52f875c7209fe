#pragma once
// The playing song's artwork for canvas drawings: its address, the size of the picture once the artwork
// probe has seen it load, and the centred crop that covers a target shape (4:3 video thumbnails lose their
// black bands first). A crop is only given for the address whose picture was measured.
// Engine thread only; the image signal is one per engine thread, kept in the application's root.

#include "framework/reactive/signal.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolvex::pages::visuals {

struct ArtworkImage {
    std::string url;
    float width = 0;
    float height = 0;

    bool operator==(const ArtworkImage&) const = default;
};

struct CropRect {
    float x = 0, y = 0, width = 0, height = 0;

    bool operator==(const CropRect&) const = default;
};

// The host whose 4:3 thumbnails carry a 16:9 picture between black bands.
inline constexpr std::string_view THUMBNAIL_HOST = "ytimg.com";

// Tracked (the current track): its artwork unchanged when it holds "://", else "file://" + the text.
std::optional<std::string> current_artwork_url();
std::optional<std::string> artwork_url_of(const std::optional<std::string>& artwork);

framework::reactive::Signal<std::optional<ArtworkImage>> artwork_image_signal();

// Tracked read of the image signal.
std::optional<CropRect> artwork_cover_crop(std::string_view url, float target_width, float target_height);
// The rule alone, for a known image.
std::optional<CropRect> cover_crop_of(const std::optional<ArtworkImage>& image, std::string_view url,
                                      float target_width, float target_height);

}  // namespace tolvex::pages::visuals
