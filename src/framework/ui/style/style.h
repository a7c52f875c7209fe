#pragma once
// Style: an ordered list of declarations, applied in order so the later one wins. An entry is a fixed
// declaration, a bound one (a closure giving declarations, re-evaluated when what it read changes), a
// block that applies while the element is in some states (hover, pressed, focus-visible, disabled,
// selected, group hover...) or while a program condition holds, or a transition (data for the animation
// layer). Setters take a fixed value or a closure (Source<T>); a bare number is px.
//     style().row().gap(6).height(34).radius(RadiusValue::theme("radius-sm", 8))
//            .background(token("secondary")).hover(style().background(token("accent")))
// An animated value drives a property the same way: .opacity([v] { return v.get(); }) re-evaluates on
// every frame the value moves, and opacity and transforms cost a repaint, never a layout.
// Plain value, copied into the element; closures run on the engine thread.

#include "framework/ui/layout/layout_style.h"
#include "framework/ui/style/declaration.h"
#include "framework/ui/style/element_state.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace framework::ui {

class Style;

struct BoundEntry {
    // Evaluated in an effect of the element; the declarations it gives replace the previous ones.
    std::function<std::vector<Declaration>()> evaluate;
};

struct BlockEntry {
    StateMask states = 0;             // all of these bits must be set; 0 for a condition block
    std::function<bool()> condition;  // a program condition (tracked in an effect); empty for state blocks
    std::shared_ptr<const Style> inner;
};

using StyleEntry = std::variant<Declaration, BoundEntry, BlockEntry>;

class Style {
public:
    const std::vector<StyleEntry>& entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }

    // Raw entries.
    Style& add(Declaration declaration);
    Style& add(BoundEntry entry);
    // Appends another style's entries, after this one's.
    Style& extend(const Style& other);
    // A closure giving a whole fixed style (several properties at once: a top radius sets two corners).
    Style& bind(std::function<Style()> closure);

    // Display and flex.
    Style& display_none(Source<bool> hidden = true);
    Style& absolute();
    Style& row();
    Style& column();
    Style& wrap(Source<bool> wraps = true);
    Style& flex(float grow, float shrink, Len basis);
    Style& grow(Source<float> value);
    Style& shrink(Source<float> value);
    Style& basis(Source<Len> value);
    Style& align_items(layout::Align value);
    Style& align_self(layout::Align value);
    Style& align_content(layout::AlignContent value);
    Style& justify(layout::Justify value);
    Style& items_center() { return align_items(layout::Align::Center); }
    Style& center();  // items and content centred both ways
    Style& overflow_hidden();
    Style& overflow_scroll();

    // Sizes and boxes.
    Style& width(Source<Len> value);
    Style& height(Source<Len> value);
    Style& size(Len width_value, Len height_value);
    Style& min_width(Source<Len> value);
    Style& min_height(Source<Len> value);
    Style& max_width(Source<Len> value);
    Style& max_height(Source<Len> value);
    Style& margin(Source<Len> all);
    Style& margin_x(Source<Len> value);
    Style& margin_y(Source<Len> value);
    Style& margin_left(Source<Len> value);
    Style& margin_top(Source<Len> value);
    Style& margin_right(Source<Len> value);
    Style& margin_bottom(Source<Len> value);
    Style& padding(Source<Len> all);
    Style& padding_x(Source<Len> value);
    Style& padding_y(Source<Len> value);
    Style& padding_left(Source<Len> value);
    Style& padding_top(Source<Len> value);
    Style& padding_right(Source<Len> value);
    Style& padding_bottom(Source<Len> value);
    Style& inset(Source<Len> all);
    Style& left(Source<Len> value);
    Style& top(Source<Len> value);
    Style& right(Source<Len> value);
    Style& bottom(Source<Len> value);
    Style& gap(Source<Len> value);
    Style& row_gap(Source<Len> value);
    Style& column_gap(Source<Len> value);

    // Borders, radii and outline.
    Style& border(float width, Source<ColourValue> colour);
    Style& border_width(Source<float> all);
    Style& border_left(float width, Source<ColourValue> colour);
    Style& border_top(float width, Source<ColourValue> colour);
    Style& border_right(float width, Source<ColourValue> colour);
    Style& border_bottom(float width, Source<ColourValue> colour);
    Style& border_colour(Source<ColourValue> all);
    Style& border_dashed();
    Style& radius(Source<RadiusValue> all);
    Style& radius_top(Source<RadiusValue> value);  // the two top corners only
    Style& radius_corner(Corner corner, Source<RadiusValue> value);
    Style& pill() { return radius(PILL_RADIUS); }
    // Binder forms over a Length closure: px as is (rem is already px), while percent and auto set nothing.
    Style& radius_from(std::function<Length()> closure);
    Style& radius_top_from(std::function<Length()> closure);
    Style& outline(float width, Source<ColourValue> colour, float offset = 0);
    Style& outline_colour(Source<ColourValue> colour);
    Style& outline_offset(Source<float> offset);
    Style& outline_dashed();

    // Colours and effects.
    Style& background(Source<ColourValue> colour);
    Style& gradient(Source<LinearGradient> value);
    Style& shadow(Source<BoxShadow> value);
    // "sm", "md", "lg", "xl" (an unknown name sets no shadow); an optional colour recolours every layer.
    Style& shadow_preset(const std::string& name, std::optional<ColourValue> colour = std::nullopt);
    Style& opacity(Source<float> value);
    Style& translate_x(Source<float> value);
    Style& translate_y(Source<float> value);
    Style& scale(Source<float> value);
    Style& rotate(Source<float> degrees);
    Style& z_index(Source<int> value);
    Style& cursor(Cursor value);
    Style& pointer_events(PointerEvents value);
    Style& object_fit(ObjectFit value);
    Style& pixelated(bool nearest = true);  // nearest-neighbour scaling of images

    // Text (inherited by descendants).
    Style& colour(Source<ColourValue> value);
    Style& font_family(Source<std::string> family);
    Style& font_size(Source<float> value);
    Style& font_weight(Source<int> value);
    Style& letter_spacing(Source<float> value);
    Style& line_height(Source<float> value);
    Style& text_align(TextAlign value);
    Style& one_line();  // no wrapping, an ellipsis where the text is cut
    Style& no_wrap();
    Style& line_clamp(int lines);  // at most `lines` lines, the last one ending in an ellipsis when cut
    Style& tabular_figures(bool on = true);

    // Transitions: data for the animation layer.
    Style& transition(TransitionData value);

    // State and condition blocks.
    Style& hover(Style inner);
    Style& pressed(Style inner);
    Style& focus(Style inner);
    Style& focus_visible(Style inner);
    Style& focus_within(Style inner);
    Style& disabled(Style inner);
    Style& selected(Style inner);
    Style& group_hover(Style inner);
    Style& group_pressed(Style inner);
    Style& in_states(StateMask states, Style inner);
    Style& when(std::function<bool()> condition, Style inner);

    // A fixed or bound value for a list of properties (the setters above use it).
    template <class T>
    Style& set(std::initializer_list<Property> properties, Source<T> source);

private:
    std::vector<StyleEntry> m_entries;
};

inline Style style() {
    return {};
}

// Value conversion for set<T>: what the Value variant stores for a setter's type.
inline Value to_value(float value) {
    return value;
}
inline Value to_value(int value) {
    return static_cast<std::int32_t>(value);
}
inline Value to_value(bool value) {
    return static_cast<std::int32_t>(value ? 1 : 0);
}
inline Value to_value(Len value) {
    return value.value;
}
inline Value to_value(const ColourValue& value) {
    return value;
}
inline Value to_value(const LinearGradient& value) {
    return value;
}
inline Value to_value(const BoxShadow& value) {
    return value;
}
inline Value to_value(const RadiusValue& value) {
    return value;
}
inline Value to_value(const std::string& value) {
    return value;
}

template <class T>
Style& Style::set(std::initializer_list<Property> properties, Source<T> source) {
    std::vector<Property> list(properties);
    if (!source.is_bound()) {
        for (Property property : list)
            m_entries.emplace_back(Declaration{property, to_value(source.fixed())});
        return *this;
    }
    auto closure = source.closure();
    m_entries.emplace_back(BoundEntry{[list = std::move(list), closure] {
        Value value = to_value(closure());
        std::vector<Declaration> out;
        out.reserve(list.size());
        for (Property property : list)
            out.push_back(Declaration{property, value});
        return out;
    }});
    return *this;
}

}  // namespace framework::ui
