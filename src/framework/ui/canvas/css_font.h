#pragma once
// CssFont: the CSS font shorthand a canvas takes ("600 12px system-ui", "italic bold 13px/1.2 'Noto
// Sans', sans-serif"): style, weight, size and family list; variant and stretch words are accepted
// and ignored. A string that is not a valid shorthand gives nothing, and the canvas keeps its font, as
// the HTML canvas does. system-ui and sans-serif mean the desktop's default sans family.
// Plain values; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework::ui::canvas {

struct CssFont {
    bool italic = false;
    int weight = 400;       // 1..1000
    float size_px = 10.0F;  // clamped to 1..MAX_FONT_SIZE_PX
    std::vector<std::string> families{"sans-serif"};

    bool operator==(const CssFont&) const = default;
};

// The canvas default, "10px sans-serif".
inline const CssFont DEFAULT_CSS_FONT{};

std::optional<CssFont> parse_css_font(std::string_view text);

}  // namespace framework::ui::canvas
