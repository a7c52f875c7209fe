#pragma once
// ClassicSkin: the loaded classic skin as every classic window sees it: the reader's record with its
// sprites and slider frames turned into framework images over the reader's own pixels (no copy), the
// stored file name and display title, and a cache of time digits. It never changes once made, except
// the digit cache, which one lookup at a time borrows; a skin change makes a new record.
// Made and shared on the engine thread (shared_ptr); the pixels it shares were made on a worker.

#include "framework/reactive/borrow_cell.h"
#include "framework/ui/image/image.h"
#include "skins/wsz/classic_skin_data.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::skins {

struct ClassicSkin {
    std::string name;   // the stored file name in the skins collection
    std::string title;  // its label: the display name with "_" shown as spaces
    std::map<std::string, framework::ui::Image, std::less<>> sprites;
    std::vector<framework::ui::Image> volume_frames;
    std::vector<framework::ui::Image> balance_frames;
    std::vector<framework::ui::Image> eq_slider_frames;
    std::optional<SkinBitmap> eq_graph;
    std::vector<std::uint32_t> eq_line_colors;
    std::optional<SkinBitmap> preamp_line;
    std::optional<std::string> playlist_font;
    std::optional<SkinBitmap> text_sheet;
    std::optional<SkinBitmap> numbers_sheet;
    std::vector<std::uint32_t> vis_colors;
    std::uint32_t playlist_normal = 0x00FF00;
    std::uint32_t playlist_current = 0xFFFFFF;
    std::uint32_t playlist_normal_bg = 0x000000;
    std::uint32_t playlist_selected_bg = 0x0000C6;
    RegionMap window_regions;  // the windows' outlines by region.txt section
    // Time digits cut from numbers_sheet, one per character shown; empty when the record is made.
    mutable framework::reactive::BorrowCell<std::map<char32_t, framework::ui::Image>> digit_cache;
};

using ClassicSkinRef = std::shared_ptr<const ClassicSkin>;

// The image over the sprite's pixels, with an identity of its own. A size that does not match the
// buffer is a programming error: the program stops with "an RGBA image of <w>x<h> pixels takes <n>
// bytes, not <m>".
[[nodiscard]] framework::ui::Image classic_rgba_to_image(const SpriteImage& sprite);

// The record of a stored skin, shared as the store holds it: the reader's sprites and frames as images,
// every other field moved over.
[[nodiscard]] ClassicSkinRef classic_skin_from_data(std::string name, ClassicSkinData data);

}  // namespace tolvex::skins
