#pragma once
// LayoutStyle: the part of an element's computed style that layout reads, and nothing else.
// Layout only reads it; results go to LayoutBox. Defaults are the element tree's defaults: every box is a
// column flex container, sizes are border-box, flex-shrink is 1 as in CSS (icons opt out with 0).
// Plain value; engine thread when it belongs to a LayoutTree.

#include "framework/ui/layout/geometry.h"
#include "framework/ui/layout/length.h"

#include <cstdint>

namespace framework::ui::layout {

enum class Display : std::uint8_t { Flex, None };
enum class Position : std::uint8_t { Relative, Absolute };
enum class FlexDirection : std::uint8_t { Column, Row };
enum class FlexWrap : std::uint8_t { NoWrap, Wrap };

// align-items and align-self; Auto is only meaningful on align-self (it means "the parent's align-items").
enum class Align : std::uint8_t { Auto, Stretch, FlexStart, Center, FlexEnd };

// align-content; Stretch is also what CSS's initial value "normal" does in a flex container.
enum class AlignContent : std::uint8_t { Stretch, FlexStart, Center, FlexEnd, SpaceBetween, SpaceAround, SpaceEvenly };

enum class Justify : std::uint8_t { FlexStart, Center, FlexEnd, SpaceBetween, SpaceAround, SpaceEvenly };

// Only the difference between visible and the rest matters to layout: a clipping box may shrink below its
// content (its automatic minimum size is zero).
enum class Overflow : std::uint8_t { Visible, Hidden, Scroll };

struct LayoutStyle {
    Display display = Display::Flex;
    Position position = Position::Relative;
    FlexDirection flex_direction = FlexDirection::Column;
    FlexWrap flex_wrap = FlexWrap::NoWrap;
    Justify justify_content = Justify::FlexStart;
    Align align_items = Align::Stretch;
    Align align_self = Align::Auto;
    AlignContent align_content = AlignContent::Stretch;
    Overflow overflow = Overflow::Visible;

    float flex_grow = 0;
    float flex_shrink = 1;
    Length flex_basis;  // auto: the main size, else the content

    // Border-box sizes. min auto is the automatic minimum of a flex item; max auto means "none".
    Axes<Length> size;
    Axes<Length> min_size;
    Axes<Length> max_size;

    // Percent margins and padding resolve against the parent's content width on every side, as in CSS.
    Edges<Length> margin = Edges<Length>::all(Length::px(0));
    Edges<Length> padding = Edges<Length>::all(Length::px(0));
    Edges<float> border;
    Edges<Length> inset;  // top/right/bottom/left; auto when not set

    // gap[Horizontal] is the column gap (between items side by side), gap[Vertical] the row gap.
    Axes<Length> gap = Axes<Length>::both(Length::px(0));

    bool operator==(const LayoutStyle&) const = default;
};

}  // namespace framework::ui::layout
