#pragma once
// ComputedStyle: an element's style after its declarations were applied in order, states and
// conditions taken into account, inherited text properties taken from the parent, and every colour and
// radius token resolved against the theme and appearance. Layout reads `layout`; the painter the rest.
// StyleComputation builds one: start from the parent, apply declarations, then finish() resolves.
// Plain values; computed on the engine thread.

#include "framework/ui/layout/geometry.h"
#include "framework/ui/layout/layout_style.h"
#include "framework/ui/style/declaration.h"
#include "framework/ui/theme/theme.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace framework::ui {

// The family the interface uses unless told otherwise: the desktop's default sans-serif.
inline constexpr const char* DEFAULT_FONT_FAMILY = "system-ui";
inline constexpr float DEFAULT_FONT_SIZE = 14.0f;

struct TextStyle {
    std::string family = DEFAULT_FONT_FAMILY;
    float size = DEFAULT_FONT_SIZE;
    int weight = 400;
    float letter_spacing = 0;
    std::optional<float> line_height;  // px; the font's own line spacing when absent
    TextAlign align = TextAlign::Left;
    bool no_wrap = false;
    bool ellipsis = false;
    int line_clamp = 0;  // 0: no limit
    bool tabular_figures = false;

    bool operator==(const TextStyle&) const = default;
};

struct ResolvedStop {
    Rgba colour;
    float position = 0;  // 0..1, filled in for stops that had none
    bool operator==(const ResolvedStop&) const = default;
};

struct ResolvedGradient {
    GradientDirection direction;
    std::vector<ResolvedStop> stops;
    bool operator==(const ResolvedGradient&) const = default;
};

struct ResolvedShadow {
    float x = 0, y = 0, blur = 0, spread = 0;
    Rgba colour;
    bool operator==(const ResolvedShadow&) const = default;
};

struct ComputedStyle {
    layout::LayoutStyle layout;

    // Inherited.
    TextStyle text;
    Rgba colour = BLACK;
    Cursor cursor = Cursor::Default;

    // Box.
    Rgba background = TRANSPARENT;
    std::optional<ResolvedGradient> gradient;
    layout::Edges<Rgba> border_colour = layout::Edges<Rgba>::all(BLACK);
    LineStyle border_style = LineStyle::Solid;
    std::array<float, 4> radii{};  // px, by Corner; not yet capped to the box
    std::vector<ResolvedShadow> shadows;

    // Compositing and transform (about the box's centre).
    float opacity = 1;
    float translate_x = 0;
    float translate_y = 0;
    float scale = 1;
    float rotate = 0;  // degrees, clockwise
    int z_index = 0;
    PointerEvents pointer_events = PointerEvents::Auto;

    float outline_width = 0;
    LineStyle outline_style = LineStyle::None;
    float outline_offset = 0;
    Rgba outline_colour = BLACK;

    ObjectFit object_fit = ObjectFit::Fill;
    bool pixelated = false;
    std::vector<TransitionData> transitions;

    bool has_transform() const { return translate_x != 0 || translate_y != 0 || scale != 1 || rotate != 0; }
    bool has_radius() const { return radii[0] > 0 || radii[1] > 0 || radii[2] > 0 || radii[3] > 0; }
    bool is_hidden() const { return layout.display == layout::Display::None; }

    bool operator==(const ComputedStyle&) const = default;
};

// What differs between two computed styles, and so what must be redone.
struct StyleDifference {
    bool layout = false;     // the layout style differs
    bool text = false;       // the text style differs (measure again)
    bool paint = false;      // anything visible differs
    bool inherited = false;  // descendants must be computed again
};
StyleDifference compare_styles(const ComputedStyle& before, const ComputedStyle& after);

class StyleComputation {
public:
    // Starts from the defaults with the parent's inherited properties (none for a root).
    explicit StyleComputation(const ComputedStyle* parent);

    void apply(const Declaration& declaration);
    // Resolves colours, gradients, shadows and radius tokens against the theme for the appearance shown.
    ComputedStyle finish(const Theme& theme, bool dark);

private:
    ComputedStyle m_out;
    Rgba m_parent_colour = BLACK;
    std::optional<ColourValue> m_colour;
    ColourValue m_background;
    std::array<ColourValue, 4> m_border{ColourValue::current_colour(), ColourValue::current_colour(),
                                        ColourValue::current_colour(), ColourValue::current_colour()};
    ColourValue m_outline = ColourValue::current_colour();
    std::optional<LinearGradient> m_gradient;
    BoxShadow m_shadows;
    std::array<RadiusValue, 4> m_radii;
};

}  // namespace framework::ui
