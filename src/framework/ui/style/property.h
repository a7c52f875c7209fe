#pragma once
// Property: every style property an element can declare, and what a change of each one costs: a new
// layout (sizes, flex, insets), a new text measurement (fonts: layout and paint), or a repaint only
// (colours, opacity, transforms). Inherited properties restyle the element's descendants too.
// Plain values; any thread.

#include <cstdint>
#include <string_view>

namespace framework::ui {

enum class Property : std::uint8_t {
    // Layout.
    Display,
    Position,
    FlexDirection,
    FlexWrap,
    FlexGrow,
    FlexShrink,
    FlexBasis,
    AlignItems,
    AlignSelf,
    AlignContent,
    JustifyContent,
    Overflow,
    Width,
    Height,
    MinWidth,
    MinHeight,
    MaxWidth,
    MaxHeight,
    MarginLeft,
    MarginTop,
    MarginRight,
    MarginBottom,
    PaddingLeft,
    PaddingTop,
    PaddingRight,
    PaddingBottom,
    BorderLeftWidth,
    BorderTopWidth,
    BorderRightWidth,
    BorderBottomWidth,
    Left,
    Top,
    Right,
    Bottom,
    RowGap,
    ColumnGap,
    // Text (inherited; measured, so layout and paint).
    FontFamily,
    FontSize,
    FontWeight,
    LetterSpacing,
    LineHeight,
    TextAlign,
    NoWrap,
    Ellipsis,
    LineClamp,
    TabularFigures,
    // Paint only, inherited.
    Color,
    Cursor,
    // Paint only.
    BackgroundColor,
    BackgroundGradient,
    BorderLeftColor,
    BorderTopColor,
    BorderRightColor,
    BorderBottomColor,
    BorderStyle,
    RadiusTopLeft,
    RadiusTopRight,
    RadiusBottomRight,
    RadiusBottomLeft,
    BoxShadow,
    Opacity,
    TranslateX,
    TranslateY,
    Scale,
    Rotate,
    ZIndex,
    PointerEvents,
    OutlineWidth,
    OutlineStyle,
    OutlineOffset,
    OutlineColor,
    ObjectFit,
    Pixelated,
    Transition,
    Count
};

enum class PropertyCost : std::uint8_t { Layout, Text, Paint };

constexpr PropertyCost property_cost(Property property) {
    if (property < Property::FontFamily)
        return PropertyCost::Layout;
    if (property < Property::Color)
        return PropertyCost::Text;
    return PropertyCost::Paint;
}

constexpr bool is_inherited(Property property) {
    return property >= Property::FontFamily && property <= Property::Cursor;
}

// The CSS name of the property, for dumps and transition lists ("background-color", "border-top-left-radius").
std::string_view property_name(Property property);

}  // namespace framework::ui
