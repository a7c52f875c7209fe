#include "qt_text_measurer.h"

#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <limits>
#include <optional>

namespace tolvex::tools {

namespace {

using framework::ui::layout::AvailableSpace;
using framework::ui::layout::MeasureInput;
using framework::ui::layout::Size;

// The width to wrap at: a known width, the room offered, zero under min-content (every break taken) and
// none under max-content.
std::optional<float> wrap_width(const MeasureInput& input) {
    if (input.known.horizontal())
        return input.known.horizontal();
    const auto available = input.available.horizontal();
    if (available.kind() == AvailableSpace::Kind::MinContent)
        return 0.0f;
    return available.definite_value();
}

}  // namespace

framework::ui::layout::MeasureFunction qt_text_measurer(QString text, QFont font, float pixel_size) {
    font.setPixelSize(std::max(1, qRound(pixel_size)));
    font.setHintingPreference(QFont::PreferNoHinting);
    return [text = std::move(text), font](const MeasureInput& input) {
        if (text.isEmpty())
            return Size{0, 0};
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        // Unhinted design advances: the same widths at every size, as a browser lays text out.
        option.setUseDesignMetrics(true);
        layout.setTextOption(option);
        auto const width = wrap_width(input).value_or(std::numeric_limits<float>::max() / 4) +
                           framework::ui::layout::LINE_FIT_TOLERANCE;
        float widest = 0;
        float height = 0;
        layout.beginLayout();
        for (auto line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            widest = std::max(widest, static_cast<float>(line.naturalTextWidth()));
            height += static_cast<float>(line.height());
        }
        layout.endLayout();
        return Size{widest, height};
    };
}

}  // namespace tolvex::tools
