#include "framework/ui/text/font.h"

#include <QImage>

namespace framework::ui {

namespace {

bool is_generic_sans(const std::string& family) {
    return family == DEFAULT_FONT_FAMILY || family == "sans-serif" || family == "-apple-system" ||
           family == "BlinkMacSystemFont" || family == "Segoe UI";
}

}  // namespace

const QPaintDevice* text_reference_device() {
    // An image has the resolution every surface of the element tree has (Qt's default for images), so
    // a size converted against it measures and draws the same everywhere.
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return &device;
}

QFont make_font(const TextStyle& style) {
    QFont font;
    if (is_generic_sans(style.family)) {
        font.setFamilies({QStringLiteral("sans-serif")});
        font.setStyleHint(QFont::SansSerif);
    } else if (style.family == "monospace") {
        font.setFamilies({QStringLiteral("monospace")});
        font.setStyleHint(QFont::Monospace);
    } else {
        font.setFamilies({QString::fromStdString(style.family), QStringLiteral("sans-serif")});
        font.setStyleHint(QFont::SansSerif);
    }
    // QFont takes fractional sizes only in points: convert at the reference device's resolution.
    font.setPointSizeF(style.size * 72.0 / text_reference_device()->logicalDpiY());
    font.setWeight(QFont::Weight(style.weight));
    if (style.letter_spacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, style.letter_spacing);
    // Kerning stays on; hinting off keeps widths proportional to the size, as browsers lay text out.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace framework::ui
