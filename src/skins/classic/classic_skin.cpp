/*
 * Turns the reader's skin data into the shared record that the classic windows draw from. Sprites
 * and the three lists of slider frames go through classic_rgba_to_image, which checks each size
 * first, so a single mismatched sprite stops the program; the other fields are moved or copied
 * across as they are.
 */
#include "skins/classic/classic_skin.h"

#include "framework/core/fatal.h"
#include "skins/classic/skin_names.h"

#include <string>

namespace tolvex::skins {

namespace {

std::vector<framework::ui::Image> convert_frames(const std::vector<SpriteImage>& frames) {
    std::vector<framework::ui::Image> images;
    images.reserve(frames.size());
    for (const SpriteImage& frame : frames)
        images.push_back(classic_rgba_to_image(frame));
    return images;
}

}  // namespace

framework::ui::Image classic_rgba_to_image(const SpriteImage& sprite) {
    // A sprite without a buffer counts as 0 bytes and is refused below, as a zero side or as a
    // mismatch.
    const std::size_t bytes = sprite.pixels ? sprite.pixels->size() : 0;
    // Widened before multiplying: 65536 x 65536 x 4 is 2^34, which would wrap to 0 in 32 bits.
    // Sides large enough to wrap 64 bits as well are stopped by MAX_SIDE.
    const std::uint64_t wanted = std::uint64_t(sprite.width) * sprite.height * 4;
    // image_from_rgba takes int sides; no sprite comes near that, but a mistake must not wrap around.
    constexpr std::uint32_t MAX_SIDE = 1u << 20;
    if (sprite.width == 0 || sprite.height == 0 || bytes != wanted || sprite.width > MAX_SIDE ||
        sprite.height > MAX_SIDE)
        framework::core::fatal("an RGBA image of " + std::to_string(sprite.width) + "x" +
                               std::to_string(sprite.height) + " pixels takes " + std::to_string(wanted) +
                               " bytes, not " + std::to_string(bytes));
    return *framework::ui::image_from_rgba(int(sprite.width), int(sprite.height), sprite.pixels);
}

ClassicSkinRef classic_skin_from_data(std::string name, ClassicSkinData data) {
    auto made = std::make_shared<ClassicSkin>();
    ClassicSkin& skin = *made;
    // The title is worked out first, because the next line moves the name away.
    skin.title = skin_label(name);
    skin.name = std::move(name);
    for (const auto& [sprite_name, sprite] : data.sprites)
        skin.sprites.insert_or_assign(sprite_name, classic_rgba_to_image(sprite));
    skin.volume_frames = convert_frames(data.volume_frames);
    skin.balance_frames = convert_frames(data.balance_frames);
    skin.eq_slider_frames = convert_frames(data.eq_slider_frames);
    skin.eq_graph = std::move(data.eq_graph);
    skin.eq_line_colors = std::move(data.eq_line_colors);
    skin.preamp_line = std::move(data.preamp_line);
    skin.playlist_font = std::move(data.playlist_font);
    skin.text_sheet = std::move(data.text_sheet);
    skin.numbers_sheet = std::move(data.numbers_sheet);
    skin.vis_colors = std::move(data.vis_colors);
    skin.playlist_normal = data.playlist_normal;
    skin.playlist_current = data.playlist_current;
    skin.playlist_normal_bg = data.playlist_normal_bg;
    skin.playlist_selected_bg = data.playlist_selected_bg;
    skin.window_regions = std::move(data.window_regions);
    // Returning converts to a pointer to const, so after this only the mutable digit_cache can
    // change through it.
    return made;
}

}  // namespace tolvex::skins
