/*
 * Turns drawing calls into command values and appends them through push(), so nothing is painted
 * here and the order of the calls is the order of the list. Path steps, style setters and paints
 * share that one list and its cap. Some methods check their argument first and may return without
 * recording: an over-long image address then adds to m_dropped, as a full list does, while an
 * empty shared path, an invalid gradient or an unparsable font is not counted. finish() moves the
 * list and the count into a Drawing, after which recording can start again.
 */
#include "framework/ui/canvas/canvas2d.h"

#include "framework/core/utf8_prefix.h"
#include "framework/ui/canvas/limits.h"

#include <algorithm>
#include <utility>

namespace framework::ui::canvas {

void Canvas2D::save() {
    push(command::Save{});
}
// No depth is kept here: a restore() without an earlier save() is recorded like any other command.
void Canvas2D::restore() {
    push(command::Restore{});
}
void Canvas2D::translate(Number x, Number y) {
    push(command::Translate{x, y});
}
void Canvas2D::rotate(Number angle) {
    push(command::Rotate{angle});
}
void Canvas2D::scale(Number x, Number y) {
    push(command::Scale{x, y});
}

void Canvas2D::begin_path() {
    push(command::BeginPath{});
}
void Canvas2D::move_to(Number x, Number y) {
    push(command::MoveTo{x, y});
}
void Canvas2D::line_to(Number x, Number y) {
    push(command::LineTo{x, y});
}

void Canvas2D::arc(Number cx, Number cy, Number radius, Number start, Number end, bool counter_clockwise) {
    push(command::Arc{cx, cy, radius, start, end, counter_clockwise});
}

void Canvas2D::round_rect(Number x, Number y, Number w, Number h, std::array<Number, 4> radii) {
    push(command::RoundRect{x, y, w, h, radii});
}

// One radius for all four corners: 8 becomes {8, 8, 8, 8}, so both overloads record the same kind
// of command.
void Canvas2D::round_rect(Number x, Number y, Number w, Number h, Number radius) {
    round_rect(x, y, w, h, {radius, radius, radius, radius});
}

void Canvas2D::rect(Number x, Number y, Number w, Number h) {
    push(command::Rect{x, y, w, h});
}
void Canvas2D::close_path() {
    push(command::ClosePath{});
}

// The null path in the command stands for the current path, as built by the path calls recorded
// before it.
void Canvas2D::fill(FillRule rule) {
    push(command::Fill{rule, nullptr});
}
// An empty pointer must not reach the list, where it would mean the current path instead of a
// shared one. The shared forms of stroke() and clip() hold to the same rule.
void Canvas2D::fill(const SharedPath& path, FillRule rule) {
    if (path)
        push(command::Fill{rule, path});
}
void Canvas2D::stroke() {
    push(command::Stroke{nullptr});
}
void Canvas2D::stroke(const SharedPath& path) {
    if (path)
        push(command::Stroke{path});
}
void Canvas2D::clip(FillRule rule) {
    push(command::Clip{rule, nullptr});
}
void Canvas2D::clip(const SharedPath& path, FillRule rule) {
    if (path)
        push(command::Clip{rule, path});
}
void Canvas2D::fill_rect(Number x, Number y, Number w, Number h) {
    push(command::FillRect{x, y, w, h});
}
void Canvas2D::stroke_rect(Number x, Number y, Number w, Number h) {
    push(command::StrokeRect{x, y, w, h});
}
void Canvas2D::clear_rect(Number x, Number y, Number w, Number h) {
    push(command::ClearRect{x, y, w, h});
}

void Canvas2D::set_fill_style(Paint paint) {
    // Only a Paint that holds a Gradient is tested; for other kinds get_if gives null and the
    // paint is recorded as it is.
    if (const auto* gradient = std::get_if<Gradient>(&paint); gradient && !gradient->is_valid())
        return;
    push(command::SetFillStyle{std::move(paint)});
}

void Canvas2D::set_stroke_style(Paint paint) {
    if (const auto* gradient = std::get_if<Gradient>(&paint); gradient && !gradient->is_valid())
        return;
    push(command::SetStrokeStyle{std::move(paint)});
}

void Canvas2D::set_line_width(Number width) {
    push(command::SetLineWidth{width});
}
void Canvas2D::set_line_cap(LineCap cap) {
    push(command::SetLineCap{cap});
}
void Canvas2D::set_line_join(LineJoin join) {
    push(command::SetLineJoin{join});
}
void Canvas2D::set_shadow_colour(Colour colour) {
    push(command::SetShadowColour{colour});
}
void Canvas2D::set_shadow_blur(Number blur) {
    push(command::SetShadowBlur{blur});
}
void Canvas2D::set_shadow_offset(Number x, Number y) {
    push(command::SetShadowOffset{x, y});
}
void Canvas2D::set_global_alpha(Number alpha) {
    push(command::SetGlobalAlpha{alpha});
}
void Canvas2D::set_composite_operation(CompositeOperation operation) {
    push(command::SetCompositeOperation{operation});
}

void Canvas2D::draw_image(std::string_view address, Number dx, Number dy, Number dw, Number dh) {
    // The limit itself is allowed. A longer address is refused whole, since a shortened one would
    // name something else, and it is counted here because push() is not reached.
    if (address.size() > MAX_IMAGE_ADDRESS_BYTES) {
        ++m_dropped;
        return;
    }
    // The nullopt marks a call without a source rectangle; the other overload stores its four
    // source numbers there.
    push(command::DrawImage{std::string(address), std::nullopt, {dx, dy, dw, dh}});
}

void Canvas2D::draw_image(std::string_view address, std::array<Number, 4> source, std::array<Number, 4> destination) {
    if (address.size() > MAX_IMAGE_ADDRESS_BYTES) {
        ++m_dropped;
        return;
    }
    push(command::DrawImage{std::string(address), source, destination});
}

void Canvas2D::set_font(std::string_view css_font) {
    // Parsed while recording, so a bad string is caught before push(); the command keeps both the
    // text and the parsed font.
    auto font = parse_css_font(css_font);
    if (!font)
        return;
    push(command::SetFont{std::string(css_font), std::move(*font)});
}

void Canvas2D::set_text_align(TextAlign align) {
    push(command::SetTextAlign{align});
}
void Canvas2D::set_text_baseline(TextBaseline baseline) {
    push(command::SetTextBaseline{baseline});
}

// A text over the limit is still recorded, shortened, and does not add to m_dropped. The command
// owns its copy, so the caller's buffer may go away.
void Canvas2D::fill_text(std::string_view text, Number x, Number y, std::optional<Number> max_width) {
    push(command::FillText{std::string(core::utf8_prefix(text, MAX_TEXT_BYTES)), x, y, max_width});
}

void Canvas2D::stroke_text(std::string_view text, Number x, Number y, std::optional<Number> max_width) {
    push(command::StrokeText{std::string(core::utf8_prefix(text, MAX_TEXT_BYTES)), x, y, max_width});
}

void Canvas2D::reserve(std::size_t commands) {
    // The cap keeps a huge request from allocating room that push() would never fill.
    m_commands.reserve(std::min(commands, MAX_COMMANDS));
}

Drawing Canvas2D::finish() {
    // List and count are reset together, so drops never carry over to the next drawing. Reserved
    // room leaves with the list: call reserve() again before recording another large one.
    Drawing drawing(std::exchange(m_commands, {}), std::exchange(m_dropped, 0));
    return drawing;
}

}  // namespace framework::ui::canvas
