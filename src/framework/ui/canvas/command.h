#pragma once
// The canvas commands, one record per operation of the HTML canvas vocabulary that the program's
// drawings use: state (save, restore, transforms), the current path, filling, stroking and clipping
// (with the current path or a shared Path2D), paints, line style, shadows, compositing, images and
// text. Numeric arguments are Numbers, so any of them may be read live at paint time.
// Plain values; any thread (a live Number is read on the engine thread).

#include "framework/ui/canvas/css_font.h"
#include "framework/ui/canvas/gradient.h"
#include "framework/ui/canvas/number.h"
#include "framework/ui/canvas/path.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace framework::ui::canvas {

enum class FillRule : std::uint8_t { Nonzero, Evenodd };
enum class LineCap : std::uint8_t { Butt, Round, Square };
enum class LineJoin : std::uint8_t { Miter, Round, Bevel };
// source_over draws over what is there; lighter adds the colours (additive light).
enum class CompositeOperation : std::uint8_t { SourceOver, Lighter };
enum class TextAlign : std::uint8_t { Start, End, Left, Right, Center };
enum class TextBaseline : std::uint8_t { Alphabetic, Top, Hanging, Middle, Ideographic, Bottom };

using SharedPath = std::shared_ptr<const Path2D>;

namespace command {

struct Save {};
struct Restore {};
struct Translate {
    Number x, y;
};
struct Rotate {
    Number angle;  // radians, clockwise on screen
};
struct Scale {
    Number x, y;
};
struct BeginPath {};
struct MoveTo {
    Number x, y;
};
struct LineTo {
    Number x, y;
};
struct Arc {
    Number cx, cy, radius, start, end;
    bool counter_clockwise = false;
};
struct RoundRect {
    Number x, y, w, h;
    std::array<Number, 4> radii;  // top-left, top-right, bottom-right, bottom-left
};
struct Rect {
    Number x, y, w, h;
};
struct ClosePath {};
struct Fill {
    FillRule rule = FillRule::Nonzero;
    SharedPath path;  // none: the current path
};
struct Stroke {
    SharedPath path;
};
struct Clip {
    FillRule rule = FillRule::Nonzero;
    SharedPath path;
};
struct FillRect {
    Number x, y, w, h;
};
struct StrokeRect {
    Number x, y, w, h;
};
struct ClearRect {
    Number x, y, w, h;
};
struct SetFillStyle {
    Paint paint;
};
struct SetStrokeStyle {
    Paint paint;
};
struct SetLineWidth {
    Number width;
};
struct SetLineCap {
    LineCap cap = LineCap::Butt;
};
struct SetLineJoin {
    LineJoin join = LineJoin::Miter;
};
struct SetShadowColour {
    Colour colour;
};
struct SetShadowBlur {
    Number blur;
};
struct SetShadowOffset {
    Number x, y;
};
struct SetGlobalAlpha {
    Number alpha;
};
struct SetCompositeOperation {
    CompositeOperation operation = CompositeOperation::SourceOver;
};
struct DrawImage {
    std::string address;
    std::optional<std::array<Number, 4>> source;  // x y w h in image pixels; none: the whole image
    std::array<Number, 4> destination;            // x y w h
};
struct SetFont {
    std::string text;  // as given, for the dump
    CssFont font;
};
struct SetTextAlign {
    TextAlign align = TextAlign::Start;
};
struct SetTextBaseline {
    TextBaseline baseline = TextBaseline::Alphabetic;
};
struct FillText {
    std::string text;
    Number x, y;
    std::optional<Number> max_width;
};
struct StrokeText {
    std::string text;
    Number x, y;
    std::optional<Number> max_width;
};

}  // namespace command

using Command =
    std::variant<command::Save, command::Restore, command::Translate, command::Rotate, command::Scale,
                 command::BeginPath, command::MoveTo, command::LineTo, command::Arc, command::RoundRect, command::Rect,
                 command::ClosePath, command::Fill, command::Stroke, command::Clip, command::FillRect,
                 command::StrokeRect, command::ClearRect, command::SetFillStyle, command::SetStrokeStyle,
                 command::SetLineWidth, command::SetLineCap, command::SetLineJoin, command::SetShadowColour,
                 command::SetShadowBlur, command::SetShadowOffset, command::SetGlobalAlpha,
                 command::SetCompositeOperation, command::DrawImage, command::SetFont, command::SetTextAlign,
                 command::SetTextBaseline, command::FillText, command::StrokeText>;

}  // namespace framework::ui::canvas
