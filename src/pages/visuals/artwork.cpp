#include "pages/visuals/artwork.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "player/store/player_readers.h"

#include <cmath>

namespace tolvex::pages::visuals {

namespace reactive = framework::reactive;

std::optional<std::string> artwork_url_of(const std::optional<std::string>& artwork) {
    if (!artwork)
        return std::nullopt;
    if (artwork->find("://") != std::string::npos)
        return *artwork;
    return "file://" + *artwork;
}

std::optional<std::string> current_artwork_url() {
    const auto track = player::current_track();
    return track ? artwork_url_of(track->artwork) : std::nullopt;
}

reactive::Signal<std::optional<ArtworkImage>> artwork_image_signal() {
    // Made in the root so that it outlives the page that asked first. The slot ends with its runtime: a
    // handle kept past it could name a node of the next runtime, whose rows start afresh.
    static const reactive::ThreadSlot<reactive::Signal<std::optional<ArtworkImage>>> slot(
        "the artwork's size is made on first use");
    if (auto* signal = slot.try_get())
        return *signal;
    auto signal = reactive::with_owner(reactive::root_owner(),
                                       [] { return reactive::create_signal(std::optional<ArtworkImage>()); });
    slot.set(signal);
    return signal;
}

std::optional<CropRect> cover_crop_of(const std::optional<ArtworkImage>& image, std::string_view url,
                                      float target_width, float target_height) {
    if (!image || image->url != url)
        return std::nullopt;
    if (!(target_height > 0) || !(target_width > 0) || !(image->height > 0) || !(image->width > 0))
        return std::nullopt;
    const float w = image->width;
    float h = image->height;
    float y0 = 0;
    if (url.find(THUMBNAIL_HOST) != std::string_view::npos && std::fabs(w / h - 1.3333334f) < 0.02f) {
        y0 = (h - 9.0f * w * 0.0625f) * 0.5f;
        h = 9.0f * w * 0.0625f;
    }
    const float r = target_width / target_height;
    if (w / h > r)
        return CropRect{(w - r * h) * 0.5f, y0, r * h, h};
    return CropRect{0, y0 + (h - w / r) * 0.5f, w, w / r};
}

std::optional<CropRect> artwork_cover_crop(std::string_view url, float target_width, float target_height) {
    return cover_crop_of(artwork_image_signal().get(), url, target_width, target_height);
}

}  // namespace tolvex::pages::visuals
