#pragma once
// Texts in the skin's own 5 × 6 font (text.bmp): a picture of a text, a view that follows a text, the
// title marquee (the current entry, or the idle line, scrolling one skin pixel at a time at 30 skin
// pixels a second when wider than its box, still under reduced motion), and the main window's kbps and
// kHz figures. Texts are cut to MAX_SKIN_TEXT_CHARS characters: titles come from files and services.
// Engine thread only.

#include "framework/ui/element/element.h"
#include "framework/ui/image/image.h"
#include "persist/track.h"
#include "player/store/player_types.h"
#include "skins/classic/classic_skin.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::pages::classic {

inline constexpr std::size_t MAX_SKIN_TEXT_CHARS = 512;
inline constexpr float MARQUEE_WIDTH = 154;

struct SkinText {
    framework::ui::Image image;
    float width = 0;  // skin pixels
};

// The sheet cell (column, row y) of a character.
struct GlyphCell {
    std::uint32_t column;
    std::uint32_t y;

    bool operator==(const GlyphCell&) const = default;
};
[[nodiscard]] GlyphCell text_glyph(char32_t c);

[[nodiscard]] std::optional<SkinText> render_skin_text(const skins::ClassicSkin& skin, std::string_view text);

// A reactive child showing the text's picture (an empty box for no text or no sheet).
[[nodiscard]] framework::ui::Element skin_text_view(skins::ClassicSkinRef skin, std::function<std::string()> text,
                                                    float scale);

// The marquee's text for a current track and its queue position, or the idle line.
[[nodiscard]] std::string marquee_text_for(const std::optional<Track>& track, std::optional<std::uint64_t> index);
[[nodiscard]] framework::ui::Element title_marquee(const skins::ClassicSkinRef& skin, float scale);

[[nodiscard]] std::string kbps_text(bool has_track, player::PlaybackStatus status, const player::StreamInfo& info);
[[nodiscard]] std::string khz_text(bool has_track, player::PlaybackStatus status, const player::StreamInfo& info);
[[nodiscard]] framework::ui::Element stream_figures(const skins::ClassicSkinRef& skin, float scale);

}  // namespace tolvex::pages::classic
