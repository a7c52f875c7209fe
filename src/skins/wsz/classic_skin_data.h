#pragma once
// ClassicSkinData: what the reader takes out of a classic skin: the sprites of the sprite table, the
// three 28-frame slider strips, the equalizer graph pieces, the whole text and digit sheets, the
// visualiser and playlist colours with the playlist font, and the outlines region.txt gives the windows.
// ClassicSkinError: the three ways a file is no classic skin (not an archive, a modern skin, no main bitmap); nothing
// else fails. Plain values; made on the blocking executor, moved to the engine thread (the pixels are shared with
// atomic counts).

#include "skins/wsz/region_text.h"
#include "skins/wsz/skin_bitmap.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::skins {

// Each strip has this many frames, or none.
inline constexpr std::size_t SLIDER_FRAME_COUNT = 28;
inline constexpr std::size_t EQ_LINE_COLOR_COUNT = 19;

struct ClassicSkinData {
    std::map<std::string, SpriteImage, std::less<>> sprites;
    std::vector<SpriteImage> volume_frames;
    std::vector<SpriteImage> balance_frames;
    std::vector<SpriteImage> eq_slider_frames;
    std::optional<SkinBitmap> eq_graph;         // 113 × 19, not enlarged
    std::vector<std::uint32_t> eq_line_colors;  // 19 pixel words (red in the lowest byte), or none
    std::optional<SkinBitmap> preamp_line;      // 113 × 1, not enlarged
    std::optional<std::string> playlist_font;
    std::optional<SkinBitmap> text_sheet;     // the whole text.bmp
    std::optional<SkinBitmap> numbers_sheet;  // numbers.bmp, or nums_ex.bmp without it
    std::vector<std::uint32_t> vis_colors;    // 0x00RRGGBB, at least 24
    std::uint32_t playlist_normal = 0x00FF00;
    std::uint32_t playlist_current = 0xFFFFFF;
    std::uint32_t playlist_normal_bg = 0x000000;
    std::uint32_t playlist_selected_bg = 0x0000C6;
    // The polygons of the sections that outline the windows ("normal", "windowshade", "equalizer",
    // "equalizerws"), only those region.txt gives with at least one polygon.
    RegionMap window_regions;
};

class ClassicSkinError {
public:
    enum class Kind : std::uint8_t { ModernSkin, Message };

    static ClassicSkinError modern_skin() { return ClassicSkinError(Kind::ModernSkin, {}); }
    static ClassicSkinError message(std::string text) { return ClassicSkinError(Kind::Message, std::move(text)); }

    Kind kind() const { return m_kind; }
    bool is_modern_skin() const { return m_kind == Kind::ModernSkin; }
    // "modern", or the message.
    std::string text() const { return m_kind == Kind::ModernSkin ? std::string("modern") : m_text; }

    bool operator==(const ClassicSkinError&) const = default;

private:
    ClassicSkinError(Kind kind, std::string text) : m_kind(kind), m_text(std::move(text)) {}

    Kind m_kind;
    std::string m_text;
};

}  // namespace tolvex::skins
