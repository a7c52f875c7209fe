/*
 * Turns a sequence of declarations into a computed style in two phases. Applying a declaration
 * writes plain values straight into the result but sets colours, gradients, shadows and radii
 * aside, because these need the theme and the final text colour. Finishing resolves what was set
 * aside and hands the result out, so it comes after the last declaration and once per computation.
 * Comparing two results then tells the caller whether layout, text measuring, painting or the
 * descendants are affected.
 */
#include "framework/ui/style/computed_style.h"

#include <algorithm>
#include <cmath>

namespace framework::ui {

namespace {

using P = Property;
using layout::Axis;
using layout::Edge;

// Accepts a number in whichever form the declaration holds it. A length counts only in px; another
// unit has no plain number here and reads as 0, as does an unrelated type.
float as_float(const Value& value) {
    if (const auto* number = std::get_if<float>(&value))
        return *number;
    if (const auto* integer = std::get_if<std::int32_t>(&value))
        return float(*integer);
    if (const auto* length = std::get_if<Length>(&value))
        return length->unit() == Length::Unit::Px ? length->value() : 0.0f;
    return 0.0f;
}

std::int32_t as_int(const Value& value) {
    if (const auto* integer = std::get_if<std::int32_t>(&value))
        return *integer;
    // Rounds to the nearest integer, so 2.6 becomes 3. The finite check comes first because lround
    // has no defined result for NaN or infinity.
    if (const auto* number = std::get_if<float>(&value))
        return std::isfinite(*number) ? std::int32_t(std::lround(*number)) : 0;
    return 0;
}

// A bare float is taken as px; a value that is neither a length nor a float, an integer included,
// becomes automatic.
Length as_length(const Value& value) {
    if (const auto* length = std::get_if<Length>(&value))
        return *length;
    if (const auto* number = std::get_if<float>(&value))
        return Length::px(*number);
    return Length::automatic();
}

// A non-finite number from a closure must not reach layout or the painter.
float finite_or(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

// Maps a property to its edge by its distance from the group's first property, so one place after
// it is Edge(1). This holds only while the four properties stay adjacent and in the order of Edge;
// reordering either enum would swap sides silently.
Edge edge_from(Property property, Property first) {
    return Edge(int(property) - int(first));
}

std::vector<ResolvedStop> resolve_stops(const std::vector<GradientStop>& stops, const Theme& theme, bool dark,
                                        Rgba current) {
    std::vector<ResolvedStop> out;
    const std::size_t count = stops.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Stops without a position are spread evenly by index: three stops fall at 0, 0.5 and 1. A
        // single stop gets 0, which also avoids dividing by zero.
        const float even = count > 1 ? float(i) / float(count - 1) : 0.0f;
        out.push_back(
            {stops[i].colour.resolve(theme, dark, current), std::clamp(stops[i].position.value_or(even), 0.0f, 1.0f)});
    }
    return out;
}

}  // namespace

StyleDifference compare_styles(const ComputedStyle& before, const ComputedStyle& after) {
    StyleDifference difference;
    difference.layout = !(before.layout == after.layout);
    difference.text = !(before.text == after.text);
    // These are the three things a StyleComputation copies from its parent. A property that
    // becomes inherited has to be added both there and here, or descendants would keep stale
    // values.
    difference.inherited = difference.text || before.colour != after.colour || before.cursor != after.cursor;
    // Compares the whole style, so a layout or text difference sets this flag too.
    difference.paint = !(before == after);
    return difference;
}

StyleComputation::StyleComputation(const ComputedStyle* parent) {
    if (!parent)
        return;
    m_out.text = parent->text;
    m_out.colour = parent->colour;
    m_out.cursor = parent->cursor;
    // Kept apart from the result's own colour because an element's text colour may itself refer to
    // the inherited one, and finish needs the parent's value for that.
    m_parent_colour = parent->colour;
}

// Later declarations overwrite earlier ones for the same property, so the call order is the
// cascade; transitions are the exception and accumulate. Enum properties are cast straight from
// the integer, so the declaration must carry a valid enumerator.
void StyleComputation::apply(const Declaration& d) {
    auto& l = m_out.layout;
    const Value& v = d.value;
    switch (d.property) {
        case P::Display:
            l.display = as_int(v) ? layout::Display::None : layout::Display::Flex;
            break;
        case P::Position:
            l.position = layout::Position(as_int(v));
            break;
        case P::FlexDirection:
            l.flex_direction = layout::FlexDirection(as_int(v));
            break;
        case P::FlexWrap:
            l.flex_wrap = as_int(v) ? layout::FlexWrap::Wrap : layout::FlexWrap::NoWrap;
            break;
        case P::FlexGrow:
            l.flex_grow = std::max(0.0f, finite_or(as_float(v), 0));
            break;
        case P::FlexShrink:
            // The fallback for a non-finite number is 1 here but 0 for growing, so a bad value
            // still lets the item shrink and does not make it grow.
            l.flex_shrink = std::max(0.0f, finite_or(as_float(v), 1));
            break;
        case P::FlexBasis:
            l.flex_basis = as_length(v);
            break;
        case P::AlignItems:
            l.align_items = layout::Align(as_int(v));
            break;
        case P::AlignSelf:
            l.align_self = layout::Align(as_int(v));
            break;
        case P::AlignContent:
            l.align_content = layout::AlignContent(as_int(v));
            break;
        case P::JustifyContent:
            l.justify_content = layout::Justify(as_int(v));
            break;
        case P::Overflow:
            l.overflow = layout::Overflow(as_int(v));
            break;
        case P::Width:
            l.size[Axis::Horizontal] = as_length(v);
            break;
        case P::Height:
            l.size[Axis::Vertical] = as_length(v);
            break;
        case P::MinWidth:
            l.min_size[Axis::Horizontal] = as_length(v);
            break;
        case P::MinHeight:
            l.min_size[Axis::Vertical] = as_length(v);
            break;
        case P::MaxWidth:
            l.max_size[Axis::Horizontal] = as_length(v);
            break;
        case P::MaxHeight:
            l.max_size[Axis::Vertical] = as_length(v);
            break;
        case P::MarginLeft:
        case P::MarginTop:
        case P::MarginRight:
        case P::MarginBottom:
            l.margin[edge_from(d.property, P::MarginLeft)] = as_length(v);
            break;
        case P::PaddingLeft:
        case P::PaddingTop:
        case P::PaddingRight:
        case P::PaddingBottom:
            l.padding[edge_from(d.property, P::PaddingLeft)] = as_length(v);
            break;
        case P::BorderLeftWidth:
        case P::BorderTopWidth:
        case P::BorderRightWidth:
        case P::BorderBottomWidth:
            l.border[edge_from(d.property, P::BorderLeftWidth)] = std::max(0.0f, finite_or(as_float(v), 0));
            break;
        case P::Left:
        case P::Top:
        case P::Right:
        case P::Bottom:
            l.inset[edge_from(d.property, P::Left)] = as_length(v);
            break;
        case P::RowGap:
            l.gap[Axis::Vertical] = as_length(v);
            break;
        case P::ColumnGap:
            l.gap[Axis::Horizontal] = as_length(v);
            break;

        case P::FontFamily:
            // An empty name or a value of another type is ignored, which leaves the inherited
            // family or one set earlier in place.
            if (const auto* family = std::get_if<std::string>(&v); family && !family->empty())
                m_out.text.family = *family;
            break;
        case P::FontSize:
            // Bounded on both sides, so a size of 0 becomes 1 and 1000 becomes 512.
            m_out.text.size = std::clamp(finite_or(as_float(v), DEFAULT_FONT_SIZE), 1.0f, 512.0f);
            break;
        case P::FontWeight:
            m_out.text.weight = std::clamp(as_int(v), 1, 1000);
            break;
        case P::LetterSpacing:
            m_out.text.letter_spacing = finite_or(as_float(v), 0);
            break;
        case P::LineHeight:
            m_out.text.line_height = std::max(0.0f, finite_or(as_float(v), 0));
            break;
        case P::TextAlign:
            m_out.text.align = TextAlign(as_int(v));
            break;
        case P::NoWrap:
            m_out.text.no_wrap = as_int(v) != 0;
            break;
        case P::Ellipsis:
            m_out.text.ellipsis = as_int(v) != 0;
            break;
        case P::LineClamp:
            m_out.text.line_clamp = std::max(0, as_int(v));
            break;
        case P::TabularFigures:
            m_out.text.tabular_figures = as_int(v) != 0;
            break;

        case P::Color:
            // Only remembered: the theme is not known yet, and a later declaration may still
            // replace it. A value of another type leaves the earlier colour standing.
            if (const auto* colour = std::get_if<ColourValue>(&v))
                m_colour = *colour;
            break;
        case P::Cursor:
            m_out.cursor = Cursor(as_int(v));
            break;
        case P::BackgroundColor:
            if (const auto* colour = std::get_if<ColourValue>(&v))
                m_background = *colour;
            break;
        case P::BackgroundGradient:
            if (const auto* gradient = std::get_if<LinearGradient>(&v))
                m_gradient = *gradient;
            break;
        case P::BorderLeftColor:
        case P::BorderTopColor:
        case P::BorderRightColor:
        case P::BorderBottomColor:
            if (const auto* colour = std::get_if<ColourValue>(&v))
                m_border[int(d.property) - int(P::BorderLeftColor)] = *colour;
            break;
        case P::BorderStyle:
            m_out.border_style = LineStyle(as_int(v));
            break;
        case P::RadiusTopLeft:
        case P::RadiusTopRight:
        case P::RadiusBottomRight:
        case P::RadiusBottomLeft:
            // A RadiusValue may name a theme variable and so waits for finish; any other value is
            // read as a px number.
            if (const auto* radius = std::get_if<RadiusValue>(&v))
                m_radii[int(d.property) - int(P::RadiusTopLeft)] = *radius;
            else
                m_radii[int(d.property) - int(P::RadiusTopLeft)] = RadiusValue(as_float(v));
            break;
        case P::BoxShadow:
            if (const auto* shadows = std::get_if<BoxShadow>(&v))
                m_shadows = *shadows;
            break;
        case P::Opacity:
            // A non-finite opacity falls back to fully opaque, so a bad number does not hide the
            // element; scale below likewise falls back to 1.
            m_out.opacity = std::clamp(finite_or(as_float(v), 1), 0.0f, 1.0f);
            break;
        case P::TranslateX:
            m_out.translate_x = finite_or(as_float(v), 0);
            break;
        case P::TranslateY:
            m_out.translate_y = finite_or(as_float(v), 0);
            break;
        case P::Scale:
            m_out.scale = std::max(0.0f, finite_or(as_float(v), 1));
            break;
        case P::Rotate:
            m_out.rotate = finite_or(as_float(v), 0);
            break;
        case P::ZIndex:
            m_out.z_index = as_int(v);
            break;
        case P::PointerEvents:
            m_out.pointer_events = PointerEvents(as_int(v));
            break;
        case P::OutlineWidth:
            m_out.outline_width = std::max(0.0f, finite_or(as_float(v), 0));
            break;
        case P::OutlineStyle:
            m_out.outline_style = LineStyle(as_int(v));
            break;
        case P::OutlineOffset:
            m_out.outline_offset = finite_or(as_float(v), 0);
            break;
        case P::OutlineColor:
            if (const auto* colour = std::get_if<ColourValue>(&v))
                m_outline = *colour;
            break;
        case P::ObjectFit:
            m_out.object_fit = ObjectFit(as_int(v));
            break;
        case P::Pixelated:
            m_out.pixelated = as_int(v) != 0;
            break;
        case P::Transition:
            if (const auto* transition = std::get_if<TransitionData>(&v))
                m_out.transitions.push_back(*transition);
            break;
        case P::Count:
            break;
    }
}

ComputedStyle StyleComputation::finish(const Theme& theme, bool dark) {
    // The text colour is settled first and against the parent's colour; everything below then
    // takes the element's own result as current. An element with red text and no border colour
    // therefore gets a red border. Without a colour declaration the inherited colour stays.
    if (m_colour)
        m_out.colour = m_colour->resolve(theme, dark, m_parent_colour);
    const Rgba current = m_out.colour;
    m_out.background = m_background.resolve(theme, dark, current);
    for (int i = 0; i < 4; ++i)
        m_out.border_colour[Edge(i)] = m_border[i].resolve(theme, dark, current);
    m_out.outline_colour = m_outline.resolve(theme, dark, current);
    // A gradient with no stops counts as none, leaving the optional empty.
    if (m_gradient && !m_gradient->stops.empty())
        m_out.gradient =
            ResolvedGradient{m_gradient->direction, resolve_stops(m_gradient->stops, theme, dark, current)};
    // Blur cannot go below 0, while offsets and spread may be negative.
    for (const Shadow& shadow : m_shadows)
        m_out.shadows.push_back({finite_or(shadow.x, 0), finite_or(shadow.y, 0),
                                 std::max(0.0f, finite_or(shadow.blur, 0)), finite_or(shadow.spread, 0),
                                 shadow.colour.resolve(theme, dark, current)});
    for (int i = 0; i < 4; ++i) {
        const RadiusValue& radius = m_radii[i];
        float px = radius.px;
        // A named token wins, and the value's own px is used when the theme has no such number.
        // The result is then made finite and not negative.
        if (!radius.token.empty())
            px = theme.number(radius.token).value_or(radius.px);
        m_out.radii[i] = std::max(0.0f, finite_or(px, 0));
    }
    // Moves the result out, which leaves this object spent; a new style needs a new computation.
    return std::move(m_out);
}

// Only px lengths convert, since a RadiusValue holds a px number; the caller has to handle the
// empty result for other units.
std::optional<RadiusValue> RadiusValue::from_length(Length length) {
    if (length.unit() != Length::Unit::Px)
        return std::nullopt;
    return RadiusValue(length.value());
}

}  // namespace framework::ui
