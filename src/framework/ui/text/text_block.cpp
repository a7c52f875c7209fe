#include "framework/ui/text/text_block.h"

#include "framework/ui/text/font.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace framework::ui {

namespace {

constexpr std::size_t CACHED_WIDTHS = 4;
const QChar ELLIPSIS(0x2026);

// A font's digits may differ in advance; tabular figures give each the widest one.
QList<QTextLayout::FormatRange> tabular_ranges(const QString& text, const QFont& font) {
    QList<QTextLayout::FormatRange> ranges;
    QFontMetricsF metrics(font, text_reference_device());
    qreal widest = 0;
    for (QChar digit = u'0'; digit <= u'9'; digit = QChar(digit.unicode() + 1))
        widest = std::max(widest, metrics.horizontalAdvance(digit));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isDigit() || text[i].unicode() > u'9')
            continue;
        const qreal extra = widest - metrics.horizontalAdvance(text[i]);
        if (extra <= 0.001)
            continue;
        QTextCharFormat format;
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        format.setFontLetterSpacing(font.letterSpacing() + extra);
        ranges.append({int(i), 1, format});
    }
    return ranges;
}

std::unique_ptr<QTextLayout> make_layout(const QString& text, const QFont& font, bool tabular, bool wrap) {
    auto layout = std::make_unique<QTextLayout>(text, font, const_cast<QPaintDevice*>(text_reference_device()));
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    if (tabular)
        layout->setFormats(tabular_ranges(text, font));
    return layout;
}

// Lays out every line at `width` (unbounded when absent); returns the widest line.
qreal lay_out(QTextLayout& layout, std::optional<float> width, int max_lines) {
    qreal widest = 0;
    layout.beginLayout();
    for (int count = 0; max_lines <= 0 || count < max_lines; ++count) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        if (width)
            line.setLineWidth(std::max(0.0f, *width));
        else
            line.setNumColumns(std::numeric_limits<int>::max() / 2);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return widest;
}

}  // namespace

struct TextBlock::Shaped {
    std::optional<float> width;
    std::unique_ptr<QTextLayout> body;  // the lines kept whole
    std::unique_ptr<QTextLayout> tail;  // the cut last line with its ellipsis, when text was cut
    QString tail_text;
    // The ellipsis line drawn last time, and the width it was cut for.
    std::unique_ptr<QTextLayout> elided;
    float elided_width = -1;
    float natural_width = 0;
    int line_count = 0;
    // Where the glyphs put ink when drawn at `ink_width` (box coordinates); a null rect until asked.
    QRectF ink;
    float ink_width = -1;
};

TextBlock::TextBlock() = default;
TextBlock::~TextBlock() = default;

bool TextBlock::set_text(const std::string& utf8) {
    if (utf8 == m_utf8)
        return false;
    m_utf8 = utf8;
    m_text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    if (std::size_t(m_text.size()) > MAX_TEXT_UNITS)
        m_text.truncate(qsizetype(MAX_TEXT_UNITS));
    // Line separators of the source stay line breaks; QTextLayout wants U+2028 for them.
    m_text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    invalidate();
    return true;
}

bool TextBlock::set_style(const TextStyle& style) {
    if (style == m_style)
        return false;
    m_style = style;
    invalidate();
    return true;
}

void TextBlock::invalidate() {
    m_cache.clear();
    m_min_content.reset();
}

float TextBlock::line_height() const {
    if (m_style.line_height)
        return *m_style.line_height;
    return float(QFontMetricsF(make_font(m_style), text_reference_device()).lineSpacing());
}

TextBlock::Shaped& TextBlock::shaped_at(std::optional<float> width) {
    if (m_style.no_wrap)
        width.reset();  // laid out on one line; the box cuts it (or the ellipsis does, at paint width)
    for (auto& entry : m_cache)
        if (entry->width == width)
            return *entry;
    auto shaped = std::make_unique<Shaped>();
    shaped->width = width;
    const QFont font = make_font(m_style);
    const bool wrap = !m_style.no_wrap;
    shaped->body = make_layout(m_text, font, m_style.tabular_figures, wrap);
    const int clamp = m_style.no_wrap ? 1 : m_style.line_clamp;
    shaped->natural_width = float(lay_out(*shaped->body, width, 0));
    int lines = shaped->body->lineCount();
    if (clamp > 0 && lines > clamp) {
        // Keep clamp - 1 lines whole; the rest of the text becomes the last line, cut with an ellipsis.
        const int cut_from = shaped->body->lineAt(clamp - 1).textStart();
        shaped->body = make_layout(m_text.left(cut_from), font, m_style.tabular_figures, wrap);
        lay_out(*shaped->body, width, clamp - 1);
        shaped->tail_text = m_text.mid(cut_from);
        lines = clamp;
    }
    shaped->line_count = lines;
    m_cache.push_back(std::move(shaped));
    if (m_cache.size() > CACHED_WIDTHS)
        m_cache.erase(m_cache.begin());
    return *m_cache.back();
}

layout::Size TextBlock::measure(const layout::MeasureInput& input) {
    using layout::AvailableSpace;
    std::optional<float> width = input.known.horizontal();
    const AvailableSpace room = input.available.horizontal();
    if (!width && room.kind() == AvailableSpace::Kind::MinContent && !m_style.no_wrap) {
        if (!m_min_content) {
            auto probe = make_layout(m_text, make_font(m_style), m_style.tabular_figures, false);
            QTextOption option = probe->textOption();
            option.setWrapMode(QTextOption::WordWrap);
            probe->setTextOption(option);
            m_min_content = float(lay_out(*probe, 0.0f, 0));
        }
        width = *m_min_content;
    }
    if (!width && room.is_definite()) {
        const float natural = shaped_at(std::nullopt).natural_width;
        width = std::min(natural, *room.definite_value());
    }
    Shaped& shaped = shaped_at(width);
    float result_width = input.known.horizontal().value_or(
        width ? std::min(*width, std::ceil(shaped.natural_width * 100) / 100) : shaped.natural_width);
    if (m_style.no_wrap && !input.known.horizontal())
        result_width = room.is_definite() && m_style.ellipsis ? std::min(shaped.natural_width, *room.definite_value())
                                                              : shaped.natural_width;
    return {std::ceil(result_width * 64) / 64, float(shaped.line_count) * line_height()};
}

std::vector<std::string> TextBlock::visible_lines(float width) {
    Shaped& shaped = shaped_at(width);
    std::vector<std::string> lines;
    for (int i = 0; i < shaped.body->lineCount(); ++i) {
        const QTextLine line = shaped.body->lineAt(i);
        lines.push_back(shaped.body->text().mid(line.textStart(), line.textLength()).toStdString());
    }
    const QFontMetricsF metrics(make_font(m_style), text_reference_device());
    if (!shaped.tail_text.isEmpty()) {
        lines.push_back(
            metrics.elidedText(QString(shaped.tail_text).replace(QChar::LineSeparator, u' '), Qt::ElideRight, width)
                .toStdString());
    } else if (m_style.no_wrap && m_style.ellipsis && shaped.natural_width > width + 0.01f && !lines.empty()) {
        lines.back() = metrics.elidedText(m_text, Qt::ElideRight, width).toStdString();
    }
    return lines;
}

bool TextBlock::is_cut_at(float width) {
    Shaped& shaped = shaped_at(width);
    return !shaped.tail_text.isEmpty() || (m_style.no_wrap && shaped.natural_width > width + 0.01f);
}

namespace {
// Drawing.

QColor to_qcolor(Rgba c) {
    return QColor::fromRgbF(c.r, c.g, c.b, c.a);
}

float align_offset(TextAlign align, float box_width, float line_width) {
    switch (align) {
        case TextAlign::Center:
            return (box_width - line_width) / 2;
        case TextAlign::Right:
            return box_width - line_width;
        case TextAlign::Left:
            break;
    }
    return 0;
}

// Places each line of `layout` where paint() draws it: row `first_row` on, aligned in `width`, centred
// in its line step.
void place_lines(QTextLayout& layout, int first_row, float width, float line_step, TextAlign align) {
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        const float leading = (line_step - float(line.height())) / 2;
        const float line_x = align_offset(align, width, float(line.naturalTextWidth()));
        line.setPosition(QPointF(line_x, float(first_row + i) * line_step + leading));
    }
}

// The ink of a placed layout: each glyph's own outline box where it stands. Marks stacked above or below
// a letter (an Arabic hamza over an alef, its tanwin over that) and a fallback font taller than the
// line reach past the line's box; this is what the glyphs really cover.
QRectF ink_of(const QTextLayout& layout) {
    QRectF ink;
    for (int i = 0; i < layout.lineCount(); ++i)
        for (const QGlyphRun& run : layout.lineAt(i).glyphRuns()) {
            const QRawFont font = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < std::min(glyphs.size(), positions.size()); ++g)
                ink |= font.boundingRect(glyphs[g]).translated(positions[g]);
        }
    return ink;
}

}  // namespace

QTextLayout& TextBlock::elided_line(Shaped& shaped, const QString& text, float width) {
    if (shaped.elided && shaped.elided_width == width)
        return *shaped.elided;
    const QFont font = make_font(m_style);
    const QFontMetricsF metrics(font, text_reference_device());
    QString flat = text;
    flat.replace(QChar::LineSeparator, u' ');
    const QString cut = metrics.elidedText(flat, Qt::ElideRight, width);
    shaped.elided = std::make_unique<QTextLayout>(cut, font, const_cast<QPaintDevice*>(text_reference_device()));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    shaped.elided->setTextOption(option);
    shaped.elided->beginLayout();
    QTextLine line = shaped.elided->createLine();
    if (line.isValid())
        line.setNumColumns(int(cut.size()));
    shaped.elided->endLayout();
    shaped.elided_width = width;
    shaped.ink_width = -1;  // the ink of the cut line it replaced no longer holds
    return *shaped.elided;
}

QRectF TextBlock::painted_rect(float width, float height) {
    const QRectF box(0, 0, std::max(0.0f, width), std::max(0.0f, height));
    if (m_text.isEmpty())
        return box;
    Shaped& shaped = shaped_at(width);
    const float line_step = line_height();
    QRectF painted = box;
    // An ellipsis keeps a cut line inside the box's width; otherwise each line sits where paint() puts it.
    const bool cut_one_line = m_style.no_wrap && m_style.ellipsis && shaped.natural_width > width + 0.01f;
    if (!cut_one_line) {
        for (int i = 0; i < shaped.body->lineCount(); ++i) {
            const float line_width = float(shaped.body->lineAt(i).naturalTextWidth());
            const float line_x = align_offset(m_style.align, width, line_width);
            painted = painted.united(QRectF(line_x, float(i) * line_step, line_width, line_step));
        }
        if (!shaped.tail_text.isEmpty())
            painted = painted.united(QRectF(0, float(shaped.body->lineCount()) * line_step, width, line_step));
    }
    // The glyphs' own ink, marks above and below the lines included.
    if (shaped.ink_width != width) {
        if (cut_one_line) {
            QTextLayout& line = elided_line(shaped, m_text, width);
            place_lines(line, 0, width, line_step, m_style.align);
            shaped.ink = ink_of(line);
        } else {
            place_lines(*shaped.body, 0, width, line_step, m_style.align);
            shaped.ink = ink_of(*shaped.body);
            if (!shaped.tail_text.isEmpty()) {
                QTextLayout& tail = elided_line(shaped, shaped.tail_text, width);
                place_lines(tail, shaped.body->lineCount(), width, line_step, m_style.align);
                shaped.ink |= ink_of(tail);
            }
        }
        shaped.ink_width = width;
    }
    painted |= shaped.ink;
    // Antialiased glyph edges reach a little past their outlines.
    return painted == box ? painted : painted.adjusted(-1, -1, 1, 1);
}

void TextBlock::paint(QPainter& painter, float x, float y, float width, float height, Rgba colour) {
    (void)height;
    if (m_text.isEmpty() || colour.a <= 0)
        return;
    Shaped& shaped = shaped_at(width);
    const float line_step = line_height();
    painter.setPen(to_qcolor(colour));

    auto place = [&](QTextLayout& layout, int first_row) {
        place_lines(layout, first_row, width, line_step, m_style.align);
        layout.draw(&painter, QPointF(x, y));
    };

    const bool cut_one_line = m_style.no_wrap && m_style.ellipsis && shaped.natural_width > width + 0.01f;
    if (cut_one_line) {
        place(elided_line(shaped, m_text, width), 0);
        return;
    }
    place(*shaped.body, 0);
    if (!shaped.tail_text.isEmpty())
        place(elided_line(shaped, shaped.tail_text, width), shaped.body->lineCount());
}

}  // namespace framework::ui
