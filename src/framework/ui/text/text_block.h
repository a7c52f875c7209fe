#pragma once
// TextBlock: one text element's plain text laid out with QTextLayout: wrapped at a width (or kept on one
// line), cut to a line clamp, the last kept line ending in "…" when text was cut, letter spacing, and
// tabular figures (every digit given the advance of the widest one: Qt 6.4 has no font features, so the
// advances are evened out with per-digit spacing). Measures for layout and draws at a box.
// Text is never interpreted: no markup, no mnemonics, no tabs expanded, whatever its source.
// Engine thread only.

#include "framework/ui/layout/measure.h"
#include "framework/ui/style/computed_style.h"

#include <QRectF>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QTextLayout;

namespace framework::ui {

// Texts longer than this (UTF-16 units) are cut before layout: a page of lyrics is far below it, and a
// hostile title cannot make layout quadratic.
inline constexpr std::size_t MAX_TEXT_UNITS = 64 * 1024;

class TextBlock {
public:
    TextBlock();
    ~TextBlock();
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    // Both return true when something changed (layout must measure again).
    bool set_text(const std::string& utf8);
    bool set_style(const TextStyle& style);
    const std::string& text() const { return m_utf8; }
    const TextStyle& style() const { return m_style; }

    // The content size for layout's question (see layout/measure.h).
    layout::Size measure(const layout::MeasureInput& input);

    // Draws the text laid out at the content box's width, clipped by the caller.
    void paint(QPainter& painter, float x, float y, float width, float height, Rgba colour);
    // Where paint() may draw, in the content box's coordinates: the box itself, grown by whatever of the
    // text lies outside it: a one-line text longer than a fixed width, aligned to either end, and the
    // glyphs' ink past the lines (marks above and below letters, a fallback font taller than the line).
    [[nodiscard]] QRectF painted_rect(float width, float height);

    // The lines shown at a width, as text (the last one with its "…" when cut): for tests and dumps.
    std::vector<std::string> visible_lines(float width);
    bool is_cut_at(float width);

private:
    struct Shaped;
    Shaped& shaped_at(std::optional<float> width);
    // The one-line layout of `text` cut with an ellipsis to `width`, kept in `shaped` for the next paint.
    QTextLayout& elided_line(Shaped& shaped, const QString& text, float width);
    float line_height() const;
    void invalidate();

    std::string m_utf8;
    QString m_text;
    TextStyle m_style;
    std::vector<std::unique_ptr<Shaped>> m_cache;  // a few widths, newest last
    std::optional<float> m_min_content;
};

}  // namespace framework::ui
