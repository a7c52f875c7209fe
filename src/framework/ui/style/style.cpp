/*
 * Builds a style by appending entries to one list, m_entries, in the order the setters are called;
 * each setter returns the same Style so that calls chain. Setters taking a Source go through
 * set<T>, which stores one declaration per property for a fixed value, or a single bound entry for
 * a closure. The other setters add fixed declarations, bound entries or blocks holding a nested
 * style. Closures are only stored here and run when an entry is evaluated. Setting a property
 * twice keeps both entries, and the order decides which one wins.
 */
#include "framework/ui/style/style.h"

#include "framework/ui/style/shadow_presets.h"

namespace framework::ui {

namespace {
using P = Property;

// Puts an enum or a bool into the variant's int32 alternative, the form in which Value carries
// both; true becomes 1. A scoped enum has no implicit conversion, so without the cast it would not
// fit any alternative.
Value enum_value(auto value) {
    return static_cast<std::int32_t>(value);
}
}  // namespace

// The setters below call this with a two-item brace list, such as {P::Position, value}. That picks
// this overload, because BoundEntry has a single member and cannot be built from two items.
Style& Style::add(Declaration declaration) {
    m_entries.emplace_back(std::move(declaration));
    return *this;
}

Style& Style::add(BoundEntry entry) {
    m_entries.emplace_back(std::move(entry));
    return *this;
}

// Copies the entries, so later changes to the other style do not show here. Copied blocks still
// share their inner style through the shared_ptr, which is harmless to both since that style is
// const.
Style& Style::extend(const Style& other) {
    m_entries.insert(m_entries.end(), other.m_entries.begin(), other.m_entries.end());
    return *this;
}

// Wraps the closure in one bound entry that runs it at each evaluation and flattens the style it
// returns into a list of declarations.
Style& Style::bind(std::function<Style()> closure) {
    return add(BoundEntry{[closure = std::move(closure)] {
        std::vector<Declaration> out;
        // Only fixed declarations count in a bound style: a closure inside a closure has no effect to
        // run in.
        const Style result = closure();
        // entries() returns a reference into the style, so the result needs a name to outlive the
        // loop. Blocks are skipped along with bound entries: a closure returning
        // style().border_width(2).hover(...) yields just the four border widths.
        for (const StyleEntry& entry : result.entries())
            if (const auto* declaration = std::get_if<Declaration>(&entry))
                out.push_back(*declaration);
        return out;
    }});
}

// Display holds a hidden flag, 1 or 0, rather than a layout enum. Passing false still adds an
// entry, so it can undo an earlier display_none().
Style& Style::display_none(Source<bool> hidden) {
    return set<bool>({P::Display}, std::move(hidden));
}
Style& Style::absolute() {
    return add({P::Position, enum_value(layout::Position::Absolute)});
}
Style& Style::row() {
    return add({P::FlexDirection, enum_value(layout::FlexDirection::Row)});
}
Style& Style::column() {
    return add({P::FlexDirection, enum_value(layout::FlexDirection::Column)});
}
Style& Style::wrap(Source<bool> wraps) {
    return set<bool>({P::FlexWrap}, std::move(wraps));
}

// Takes fixed values only and adds three separate declarations, so a later grow(), shrink() or
// basis() can override one and leave the other two. The Len is unwrapped by hand here, as to_value
// does for setters that go through set<Len>.
Style& Style::flex(float grow_value, float shrink_value, Len basis_value) {
    add({P::FlexGrow, grow_value});
    add({P::FlexShrink, shrink_value});
    return add({P::FlexBasis, basis_value.value});
}

Style& Style::grow(Source<float> value) {
    return set<float>({P::FlexGrow}, std::move(value));
}
Style& Style::shrink(Source<float> value) {
    return set<float>({P::FlexShrink}, std::move(value));
}
Style& Style::basis(Source<Len> value) {
    return set<Len>({P::FlexBasis}, std::move(value));
}
Style& Style::align_items(layout::Align value) {
    return add({P::AlignItems, enum_value(value)});
}
Style& Style::align_self(layout::Align value) {
    return add({P::AlignSelf, enum_value(value)});
}
Style& Style::align_content(layout::AlignContent value) {
    return add({P::AlignContent, enum_value(value)});
}
Style& Style::justify(layout::Justify value) {
    return add({P::JustifyContent, enum_value(value)});
}
// Adds two ordinary declarations, so a later align_items() or justify() changes one axis and keeps
// the other centred.
Style& Style::center() {
    return align_items(layout::Align::Center).justify(layout::Justify::Center);
}
Style& Style::overflow_hidden() {
    return add({P::Overflow, enum_value(layout::Overflow::Hidden)});
}
Style& Style::overflow_scroll() {
    return add({P::Overflow, enum_value(layout::Overflow::Scroll)});
}

Style& Style::width(Source<Len> value) {
    return set<Len>({P::Width}, std::move(value));
}
Style& Style::height(Source<Len> value) {
    return set<Len>({P::Height}, std::move(value));
}
Style& Style::size(Len w, Len h) {
    return width(w).height(h);
}
Style& Style::min_width(Source<Len> value) {
    return set<Len>({P::MinWidth}, std::move(value));
}
Style& Style::min_height(Source<Len> value) {
    return set<Len>({P::MinHeight}, std::move(value));
}
Style& Style::max_width(Source<Len> value) {
    return set<Len>({P::MaxWidth}, std::move(value));
}
Style& Style::max_height(Source<Len> value) {
    return set<Len>({P::MaxHeight}, std::move(value));
}

// With a closure, the four sides share one bound entry, so the closure runs once per evaluation
// and all sides get the same value. To make one side differ, set it afterwards:
// margin(8).margin_left(0) lists MarginLeft as 8 and then 0, and the later 0 wins. The padding,
// inset and border setters for all sides follow the same pattern.
Style& Style::margin(Source<Len> all) {
    return set<Len>({P::MarginLeft, P::MarginTop, P::MarginRight, P::MarginBottom}, std::move(all));
}
Style& Style::margin_x(Source<Len> value) {
    return set<Len>({P::MarginLeft, P::MarginRight}, std::move(value));
}
Style& Style::margin_y(Source<Len> value) {
    return set<Len>({P::MarginTop, P::MarginBottom}, std::move(value));
}
Style& Style::margin_left(Source<Len> value) {
    return set<Len>({P::MarginLeft}, std::move(value));
}
Style& Style::margin_top(Source<Len> value) {
    return set<Len>({P::MarginTop}, std::move(value));
}
Style& Style::margin_right(Source<Len> value) {
    return set<Len>({P::MarginRight}, std::move(value));
}
Style& Style::margin_bottom(Source<Len> value) {
    return set<Len>({P::MarginBottom}, std::move(value));
}

Style& Style::padding(Source<Len> all) {
    return set<Len>({P::PaddingLeft, P::PaddingTop, P::PaddingRight, P::PaddingBottom}, std::move(all));
}
Style& Style::padding_x(Source<Len> value) {
    return set<Len>({P::PaddingLeft, P::PaddingRight}, std::move(value));
}
Style& Style::padding_y(Source<Len> value) {
    return set<Len>({P::PaddingTop, P::PaddingBottom}, std::move(value));
}
Style& Style::padding_left(Source<Len> value) {
    return set<Len>({P::PaddingLeft}, std::move(value));
}
Style& Style::padding_top(Source<Len> value) {
    return set<Len>({P::PaddingTop}, std::move(value));
}
Style& Style::padding_right(Source<Len> value) {
    return set<Len>({P::PaddingRight}, std::move(value));
}
Style& Style::padding_bottom(Source<Len> value) {
    return set<Len>({P::PaddingBottom}, std::move(value));
}

Style& Style::inset(Source<Len> all) {
    return set<Len>({P::Left, P::Top, P::Right, P::Bottom}, std::move(all));
}
Style& Style::left(Source<Len> value) {
    return set<Len>({P::Left}, std::move(value));
}
Style& Style::top(Source<Len> value) {
    return set<Len>({P::Top}, std::move(value));
}
Style& Style::right(Source<Len> value) {
    return set<Len>({P::Right}, std::move(value));
}
Style& Style::bottom(Source<Len> value) {
    return set<Len>({P::Bottom}, std::move(value));
}
Style& Style::gap(Source<Len> value) {
    return set<Len>({P::RowGap, P::ColumnGap}, std::move(value));
}
Style& Style::row_gap(Source<Len> value) {
    return set<Len>({P::RowGap}, std::move(value));
}
Style& Style::column_gap(Source<Len> value) {
    return set<Len>({P::ColumnGap}, std::move(value));
}

// Leaves BorderStyle alone, so border_dashed() may come before or after this call. The width is a
// fixed number; to bind it, call border_width() with a closure.
Style& Style::border(float width_value, Source<ColourValue> colour) {
    border_width(width_value);
    return border_colour(std::move(colour));
}
Style& Style::border_width(Source<float> all) {
    return set<float>({P::BorderLeftWidth, P::BorderTopWidth, P::BorderRightWidth, P::BorderBottomWidth},
                      std::move(all));
}
// The width is always a fixed declaration of its own, while the colour may be bound; a colour
// change therefore re-evaluates the colour entry alone.
Style& Style::border_left(float w, Source<ColourValue> c) {
    add({P::BorderLeftWidth, w});
    return set<ColourValue>({P::BorderLeftColor}, std::move(c));
}
Style& Style::border_top(float w, Source<ColourValue> c) {
    add({P::BorderTopWidth, w});
    return set<ColourValue>({P::BorderTopColor}, std::move(c));
}
Style& Style::border_right(float w, Source<ColourValue> c) {
    add({P::BorderRightWidth, w});
    return set<ColourValue>({P::BorderRightColor}, std::move(c));
}
Style& Style::border_bottom(float w, Source<ColourValue> c) {
    add({P::BorderBottomWidth, w});
    return set<ColourValue>({P::BorderBottomColor}, std::move(c));
}
Style& Style::border_colour(Source<ColourValue> all) {
    return set<ColourValue>({P::BorderLeftColor, P::BorderTopColor, P::BorderRightColor, P::BorderBottomColor},
                            std::move(all));
}
Style& Style::border_dashed() {
    return add({P::BorderStyle, enum_value(LineStyle::Dashed)});
}

Style& Style::radius(Source<RadiusValue> all) {
    return set<RadiusValue>({P::RadiusTopLeft, P::RadiusTopRight, P::RadiusBottomRight, P::RadiusBottomLeft},
                            std::move(all));
}
Style& Style::radius_top(Source<RadiusValue> value) {
    return set<RadiusValue>({P::RadiusTopLeft, P::RadiusTopRight}, std::move(value));
}
Style& Style::radius_corner(Corner corner, Source<RadiusValue> value) {
    // Adds the corner's number to the first radius property, so Corner must count from 0 in the
    // order of the four Radius properties: top left, top right, bottom right, bottom left. A
    // corner numbered 2 gives RadiusBottomRight. Reordering either enum alone would round the
    // wrong corner.
    const Property property = Property(int(P::RadiusTopLeft) + int(corner));
    return set<RadiusValue>({property}, std::move(value));
}

namespace {
// Shared by the two radius setters that read a Length. Unlike set<RadiusValue>, which gives a
// declaration for every listed property, this entry can give none.
BoundEntry radius_binder(std::vector<Property> corners, std::function<Length()> closure) {
    return BoundEntry{[corners = std::move(corners), closure = std::move(closure)] {
        std::vector<Declaration> out;
        // The closure runs once and its radius goes to every listed corner. When the length has no
        // radius form, the list stays empty, so this entry declares nothing and the corners keep
        // what other entries give them.
        if (auto radius = RadiusValue::from_length(closure()))
            for (Property corner : corners)
                out.push_back(Declaration{corner, *radius});
        return out;
    }};
}
}  // namespace

Style& Style::radius_from(std::function<Length()> closure) {
    return add(radius_binder({P::RadiusTopLeft, P::RadiusTopRight, P::RadiusBottomRight, P::RadiusBottomLeft},
                             std::move(closure)));
}
Style& Style::radius_top_from(std::function<Length()> closure) {
    return add(radius_binder({P::RadiusTopLeft, P::RadiusTopRight}, std::move(closure)));
}

// Also sets the line style to solid, so outline_dashed() has to come after this call; placed
// before, it is overridden. The offset is declared even when it is left at 0, which likewise
// overrides an earlier outline_offset().
Style& Style::outline(float w, Source<ColourValue> colour, float offset) {
    add({P::OutlineWidth, w});
    add({P::OutlineStyle, enum_value(LineStyle::Solid)});
    add({P::OutlineOffset, offset});
    return outline_colour(std::move(colour));
}
Style& Style::outline_colour(Source<ColourValue> colour) {
    return set<ColourValue>({P::OutlineColor}, std::move(colour));
}
Style& Style::outline_offset(Source<float> offset) {
    return set<float>({P::OutlineOffset}, std::move(offset));
}
Style& Style::outline_dashed() {
    return add({P::OutlineStyle, enum_value(LineStyle::Dashed)});
}

Style& Style::background(Source<ColourValue> colour) {
    return set<ColourValue>({P::BackgroundColor}, std::move(colour));
}
Style& Style::gradient(Source<LinearGradient> value) {
    return set<LinearGradient>({P::BackgroundGradient}, std::move(value));
}
Style& Style::shadow(Source<BoxShadow> value) {
    return set<BoxShadow>({P::BoxShadow}, std::move(value));
}
// The name is looked up at once, so the entry is a fixed declaration and later evaluation does not
// involve the preset table.
Style& Style::shadow_preset(const std::string& name, std::optional<ColourValue> colour) {
    if (auto preset = shadow_preset_layers(name, colour))
        return add({P::BoxShadow, *preset});
    // An unknown name adds no entry, so a shadow set earlier in the chain stays in force instead
    // of being cleared.
    return *this;
}
Style& Style::opacity(Source<float> value) {
    return set<float>({P::Opacity}, std::move(value));
}
Style& Style::translate_x(Source<float> value) {
    return set<float>({P::TranslateX}, std::move(value));
}
Style& Style::translate_y(Source<float> value) {
    return set<float>({P::TranslateY}, std::move(value));
}
Style& Style::scale(Source<float> value) {
    return set<float>({P::Scale}, std::move(value));
}
Style& Style::rotate(Source<float> degrees) {
    return set<float>({P::Rotate}, std::move(degrees));
}
Style& Style::z_index(Source<int> value) {
    // set<int> selects the int overload of to_value, which stores an int32 rather than a float;
    // font_weight works the same way.
    return set<int>({P::ZIndex}, std::move(value));
}
Style& Style::cursor(Cursor value) {
    return add({P::Cursor, enum_value(value)});
}
Style& Style::pointer_events(PointerEvents value) {
    return add({P::PointerEvents, enum_value(value)});
}
Style& Style::object_fit(ObjectFit value) {
    return add({P::ObjectFit, enum_value(value)});
}
Style& Style::pixelated(bool nearest) {
    return add({P::Pixelated, enum_value(nearest)});
}

Style& Style::colour(Source<ColourValue> value) {
    return set<ColourValue>({P::Color}, std::move(value));
}
Style& Style::font_family(Source<std::string> family) {
    return set<std::string>({P::FontFamily}, std::move(family));
}
Style& Style::font_size(Source<float> value) {
    return set<float>({P::FontSize}, std::move(value));
}
Style& Style::font_weight(Source<int> value) {
    return set<int>({P::FontWeight}, std::move(value));
}
Style& Style::letter_spacing(Source<float> value) {
    return set<float>({P::LetterSpacing}, std::move(value));
}
Style& Style::line_height(Source<float> value) {
    return set<float>({P::LineHeight}, std::move(value));
}
Style& Style::text_align(TextAlign value) {
    return add({P::TextAlign, enum_value(value)});
}
// Sets two independent flags. no_wrap() sets only the first, and calling it after this one does
// not remove the ellipsis.
Style& Style::one_line() {
    add({P::NoWrap, std::int32_t{1}});
    return add({P::Ellipsis, std::int32_t{1}});
}
Style& Style::no_wrap() {
    return add({P::NoWrap, std::int32_t{1}});
}
// Stores the count as given and turns the ellipsis on. NoWrap is not touched, so a one_line()
// earlier in the chain still leaves its no-wrap flag set.
Style& Style::line_clamp(int lines) {
    add({P::LineClamp, static_cast<std::int32_t>(lines)});
    return add({P::Ellipsis, std::int32_t{1}});
}
Style& Style::tabular_figures(bool on) {
    return add({P::TabularFigures, enum_value(on)});
}

Style& Style::transition(TransitionData value) {
    return add({P::Transition, std::move(value)});
}

// The inner style is moved behind a shared_ptr to const, so copying the outer style copies a
// pointer and not the whole block. A pointer is also needed because BlockEntry is part of the type
// of Style's own entries and cannot contain a Style by value. Several states combine into one
// mask: State::Hover | State::Focus is 1 | 4 = 5, and the block then needs both.
Style& Style::in_states(StateMask states, Style inner) {
    m_entries.emplace_back(BlockEntry{states, {}, std::make_shared<const Style>(std::move(inner))});
    return *this;
}
// A block takes its place in the list like any other entry, so it belongs after the plain values
// it is meant to override: a background() added after the hover block would win over the one
// inside it.
Style& Style::hover(Style inner) {
    return in_states(mask(State::Hover), std::move(inner));
}
Style& Style::pressed(Style inner) {
    return in_states(mask(State::Pressed), std::move(inner));
}
Style& Style::focus(Style inner) {
    return in_states(mask(State::Focus), std::move(inner));
}
Style& Style::focus_visible(Style inner) {
    return in_states(mask(State::FocusVisible), std::move(inner));
}
Style& Style::focus_within(Style inner) {
    return in_states(mask(State::FocusWithin), std::move(inner));
}
Style& Style::disabled(Style inner) {
    return in_states(mask(State::Disabled), std::move(inner));
}
Style& Style::selected(Style inner) {
    return in_states(mask(State::Selected), std::move(inner));
}
// Tests the derived group bit, 1 << 7, so the block follows the nearest group ancestor and not the
// pointer being over this element.
Style& Style::group_hover(Style inner) {
    return in_states(mask(State::GroupHover), std::move(inner));
}
Style& Style::group_pressed(Style inner) {
    return in_states(mask(State::GroupPressed), std::move(inner));
}

// The mask of 0 marks this as a condition block, with the condition deciding instead of state
// bits. To require a state as well, nest the blocks: when(condition, style().hover(...)).
Style& Style::when(std::function<bool()> condition, Style inner) {
    m_entries.emplace_back(BlockEntry{0, std::move(condition), std::make_shared<const Style>(std::move(inner))});
    return *this;
}

}  // namespace framework::ui
