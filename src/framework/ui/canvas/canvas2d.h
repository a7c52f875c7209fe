#pragma once
// Canvas2D: the recorder a drawing function draws with, in the HTML canvas vocabulary (snake_case:
// fill_rect, arc, set_fill_style...). It only records: finish() hands over the Drawing that the
// canvas replays later. Numbers may be constants or Number::live values read at paint time.
// Commands past MAX_COMMANDS are dropped and counted; texts are cut at MAX_TEXT_BYTES; an invalid font
// string or gradient is recorded as nothing, so the state stays as it was, as in the HTML canvas.
// Engine thread (or any one thread: it is a plain builder).

#include "framework/ui/canvas/command.h"
#include "framework/ui/canvas/drawing.h"
#include "framework/ui/canvas/limits.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace framework::ui::canvas {

class Canvas2D {
public:
    // State.
    void save();
    void restore();
    void translate(Number x, Number y);
    void rotate(Number angle);
    void scale(Number x, Number y);

    // The current path.
    void begin_path();
    void move_to(Number x, Number y);
    void line_to(Number x, Number y);
    void arc(Number cx, Number cy, Number radius, Number start, Number end, bool counter_clockwise = false);
    void round_rect(Number x, Number y, Number w, Number h, std::array<Number, 4> radii);
    void round_rect(Number x, Number y, Number w, Number h, Number radius);
    void rect(Number x, Number y, Number w, Number h);
    void close_path();

    // Painting with the current path or a shared one.
    void fill(FillRule rule = FillRule::Nonzero);
    void fill(const SharedPath& path, FillRule rule = FillRule::Nonzero);
    void stroke();
    void stroke(const SharedPath& path);
    void clip(FillRule rule = FillRule::Nonzero);
    void clip(const SharedPath& path, FillRule rule = FillRule::Nonzero);
    void fill_rect(Number x, Number y, Number w, Number h);
    void stroke_rect(Number x, Number y, Number w, Number h);
    void clear_rect(Number x, Number y, Number w, Number h);

    // Styles.
    void set_fill_style(Paint paint);
    void set_stroke_style(Paint paint);
    void set_line_width(Number width);
    void set_line_cap(LineCap cap);
    void set_line_join(LineJoin join);
    void set_shadow_colour(Colour colour);
    void set_shadow_blur(Number blur);
    void set_shadow_offset(Number x, Number y);
    void set_global_alpha(Number alpha);
    void set_composite_operation(CompositeOperation operation);

    // Images, loaded by the canvas from the address (a file path, file:// or http(s)://).
    void draw_image(std::string_view address, Number dx, Number dy, Number dw, Number dh);
    void draw_image(std::string_view address, std::array<Number, 4> source, std::array<Number, 4> destination);

    // Text.
    void set_font(std::string_view css_font);
    void set_text_align(TextAlign align);
    void set_text_baseline(TextBaseline baseline);
    void fill_text(std::string_view text, Number x, Number y, std::optional<Number> max_width = std::nullopt);
    void stroke_text(std::string_view text, Number x, Number y, std::optional<Number> max_width = std::nullopt);

    std::size_t size() const { return m_commands.size(); }
    // Room for this many commands in all (at most MAX_COMMANDS), for a drawing that knows how many it
    // records: thousands of commands then grow no list copy by copy.
    void reserve(std::size_t commands);
    // The drawing so far; the recorder is empty afterwards.
    Drawing finish();

private:
    // Records one command, built in place in the list (a moved variant of this many kinds costs a
    // dispatch of its own, thousands a frame for a scope's waves).
    template <class Kind>
    void push(Kind&& command) {
        if (m_commands.size() >= MAX_COMMANDS) {
            ++m_dropped;
            return;
        }
        m_commands.emplace_back(std::in_place_type<std::decay_t<Kind>>, std::forward<Kind>(command));
    }

    std::vector<Command> m_commands;
    std::size_t m_dropped = 0;
};

// A shared path for fill(path), stroke(path) and clip(path).
inline SharedPath share(Path2D path) {
    return std::make_shared<const Path2D>(std::move(path));
}

}  // namespace framework::ui::canvas
