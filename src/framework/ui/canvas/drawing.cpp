/*
 * Turns canvas commands into text and walks over their numeric arguments. Drawing::dump joins one
 * describe line per command; describe picks the line's form by command type and builds it from the
 * small formatting helpers above it. for_each_number visits the same variant but hands the Numbers
 * themselves to a callback, which is how Drawing::for_each_live finds the live ones. Both visitors
 * have to be kept in step with the command records: a record's new Number must be added to each by
 * hand.
 */
#include "framework/ui/canvas/drawing.h"

#include "framework/ui/canvas/number_text.h"
#include "framework/ui/canvas/overloaded.h"

#include <functional>

namespace framework::ui::canvas {

namespace {

// A live Number shows its name and the value it has at this moment, such as "@t=0.5", so two dumps
// of one drawing can differ when the value has changed between them.
std::string num(const Number& n) {
    if (n.is_live())
        return "@" + n.name() + "=" + number_text(n.value());
    return number_text(n.value());
}

// Puts a space before each number, the first included: 1 and 2 give " 1 2". Callers therefore
// append the result straight to a word without a space of their own.
template <class... N>
std::string nums(const N&... n) {
    std::string text;
    ((text += " " + num(n)), ...);
    return text;
}

// Escapes quotes and backslashes with a backslash and writes a newline as the two characters \n,
// so a text argument cannot split a command's dump line in two.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// An empty pointer means the current path and adds nothing, so the line then ends after the
// command's own words. Otherwise the path's elements are written in order inside one pair of
// brackets, separated by single spaces.
std::string path_text(const SharedPath& path) {
    if (!path)
        return "";
    std::string text = " path(";
    for (std::size_t i = 0; i < path->elements().size(); ++i)
        text += (i > 0 ? " " : "") + describe(path->elements()[i]);
    return text + ")";
}

const char* rule_name(FillRule rule) {
    return rule == FillRule::Evenodd ? "evenodd" : "nonzero";
}

// Uses the enum's numeric value as an index, so the list must name every enumerator in declaration
// order: LineCap::Round is 1 and picks "round" from {"butt", "round", "square"}. A new enumerator
// needs its name added at the same position in the list passed here.
template <class T>
const char* name_of(T value, std::initializer_list<const char*> names) {
    return names.begin()[static_cast<std::size_t>(value)];
}

// Shared by filled and stroked text, which differ only in the leading word. The maximum width
// appears only when it was given, as in: fill_text "Hi" 10 20 max 80.
std::string text_command(const char* name, const std::string& text, const Number& x, const Number& y,
                         const std::optional<Number>& max_width) {
    std::string line = std::string(name) + " " + quoted(text) + nums(x, y);
    if (max_width)
        line += " max" + nums(*max_width);
    return line;
}

}  // namespace

std::string describe(const Command& command) {
    using namespace command;
    // std::visit needs the same return type from every handler, so those that return a bare
    // literal state std::string explicitly. There is no catch-all here: a command type added to
    // the variant without a handler fails to compile.
    return std::visit(
        Overloaded{
            [](const Save&) -> std::string { return "save"; },
            [](const Restore&) -> std::string { return "restore"; },
            [](const Translate& c) { return "translate" + nums(c.x, c.y); },
            [](const Rotate& c) { return "rotate" + nums(c.angle); },
            [](const Scale& c) { return "scale" + nums(c.x, c.y); },
            [](const BeginPath&) -> std::string { return "begin_path"; },
            [](const MoveTo& c) { return "move_to" + nums(c.x, c.y); },
            [](const LineTo& c) { return "line_to" + nums(c.x, c.y); },
            [](const Arc& c) {
                return "arc" + nums(c.cx, c.cy, c.radius, c.start, c.end) + (c.counter_clockwise ? " ccw" : " cw");
            },
            [](const RoundRect& c) {
                return "round_rect" + nums(c.x, c.y, c.w, c.h) + " radii" +
                       nums(c.radii[0], c.radii[1], c.radii[2], c.radii[3]);
            },
            [](const Rect& c) { return "rect" + nums(c.x, c.y, c.w, c.h); },
            [](const ClosePath&) -> std::string { return "close_path"; },
            [](const Fill& c) { return std::string("fill ") + rule_name(c.rule) + path_text(c.path); },
            [](const Stroke& c) { return "stroke" + path_text(c.path); },
            [](const Clip& c) { return std::string("clip ") + rule_name(c.rule) + path_text(c.path); },
            [](const FillRect& c) { return "fill_rect" + nums(c.x, c.y, c.w, c.h); },
            [](const StrokeRect& c) { return "stroke_rect" + nums(c.x, c.y, c.w, c.h); },
            [](const ClearRect& c) { return "clear_rect" + nums(c.x, c.y, c.w, c.h); },
            [](const SetFillStyle& c) { return "fill_style " + describe(c.paint); },
            [](const SetStrokeStyle& c) { return "stroke_style " + describe(c.paint); },
            [](const SetLineWidth& c) { return "line_width" + nums(c.width); },
            [](const SetLineCap& c) {
                return std::string("line_cap ") + name_of(c.cap, {"butt", "round", "square"});
            },
            [](const SetLineJoin& c) {
                return std::string("line_join ") + name_of(c.join, {"miter", "round", "bevel"});
            },
            [](const SetShadowColour& c) { return "shadow_colour " + c.colour.hex(); },
            [](const SetShadowBlur& c) { return "shadow_blur" + nums(c.blur); },
            [](const SetShadowOffset& c) { return "shadow_offset" + nums(c.x, c.y); },
            [](const SetGlobalAlpha& c) { return "global_alpha" + nums(c.alpha); },
            [](const SetCompositeOperation& c) {
                return std::string("composite ") + name_of(c.operation, {"source-over", "lighter"});
            },
            [](const DrawImage& c) {
                // The " from" part appears only when a source rectangle is set; without it the
                // whole image is drawn.
                std::string line = "draw_image " + quoted(c.address);
                if (c.source)
                    line += " from" + nums((*c.source)[0], (*c.source)[1], (*c.source)[2], (*c.source)[3]);
                return line + " to" + nums(c.destination[0], c.destination[1], c.destination[2], c.destination[3]);
            },
            [](const SetFont& c) { return "font " + quoted(c.text); },
            [](const SetTextAlign& c) {
                return std::string("text_align ") + name_of(c.align, {"start", "end", "left", "right", "center"});
            },
            [](const SetTextBaseline& c) {
                return std::string("text_baseline ") +
                       name_of(c.baseline, {"alphabetic", "top", "hanging", "middle", "ideographic", "bottom"});
            },
            [](const FillText& c) { return text_command("fill_text", c.text, c.x, c.y, c.max_width); },
            [](const StrokeText& c) { return text_command("stroke_text", c.text, c.x, c.y, c.max_width); },
        },
        command);
}

// The closing "dropped" line appears only when commands were refused, so a complete drawing's dump
// holds nothing but its commands.
std::string Drawing::dump() const {
    std::string text;
    for (const Command& command : m_commands)
        text += describe(command) + "\n";
    if (m_dropped > 0)
        text += "dropped " + std::to_string(m_dropped) + "\n";
    return text;
}

namespace detail {

// Calls f for live and fixed Numbers alike, in the order the record declares them; for_each_live
// does the filtering.
void for_each_number(const Command& command, const std::function<void(const Number&)>& f) {
    using namespace command;
    // The fold over the comma operator calls f from left to right, which keeps the arguments in
    // order.
    auto each = [&](const auto&... n) { (f(n), ...); };
    std::visit(
        Overloaded{
            [&](const Translate& c) { each(c.x, c.y); },
            [&](const Rotate& c) { each(c.angle); },
            [&](const Scale& c) { each(c.x, c.y); },
            [&](const MoveTo& c) { each(c.x, c.y); },
            [&](const LineTo& c) { each(c.x, c.y); },
            [&](const Arc& c) { each(c.cx, c.cy, c.radius, c.start, c.end); },
            [&](const RoundRect& c) { each(c.x, c.y, c.w, c.h, c.radii[0], c.radii[1], c.radii[2], c.radii[3]); },
            [&](const Rect& c) { each(c.x, c.y, c.w, c.h); },
            [&](const FillRect& c) { each(c.x, c.y, c.w, c.h); },
            [&](const StrokeRect& c) { each(c.x, c.y, c.w, c.h); },
            [&](const ClearRect& c) { each(c.x, c.y, c.w, c.h); },
            [&](const SetLineWidth& c) { each(c.width); },
            [&](const SetShadowBlur& c) { each(c.blur); },
            [&](const SetShadowOffset& c) { each(c.x, c.y); },
            [&](const SetGlobalAlpha& c) { each(c.alpha); },
            [&](const DrawImage& c) {
                // Optional Numbers are visited only when present, since reading an empty optional
                // is undefined.
                if (c.source)
                    each((*c.source)[0], (*c.source)[1], (*c.source)[2], (*c.source)[3]);
                each(c.destination[0], c.destination[1], c.destination[2], c.destination[3]);
            },
            [&](const FillText& c) {
                each(c.x, c.y);
                if (c.max_width)
                    each(*c.max_width);
            },
            [&](const StrokeText& c) {
                each(c.x, c.y);
                if (c.max_width)
                    each(*c.max_width);
            },
            [](const auto&) {},
        },
        command);
}

}  // namespace detail

}  // namespace framework::ui::canvas
