#include "framework/ui/canvas/qt_paint.h"

#include <QConicalGradient>
#include <QFontDatabase>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace framework::ui::canvas {

namespace {

// Qt keeps one colour per stop position, while the canvas allows two at one offset for a hard edge:
// a stop at an offset already used moves after it by the smallest step Qt can tell apart.
QGradientStops to_stops(const std::vector<GradientStop>& stops, bool reversed) {
    QGradientStops out;
    out.reserve(static_cast<qsizetype>(stops.size()));
    for (const GradientStop& stop : stops)
        out.append({reversed ? 1.0 - stop.offset : static_cast<double>(stop.offset), to_qcolor(stop.colour)});
    if (reversed)
        std::reverse(out.begin(), out.end());
    constexpr double STEP = 1e-6;
    for (qsizetype i = 1; i < out.size(); ++i)
        if (out[i].first <= out[i - 1].first)
            out[i].first = std::min(1.0, out[i - 1].first + STEP);
    // A stop pushed past 1 cannot be placed; the canvas would show it only on a hairline anyway.
    for (qsizetype i = out.size() - 1; i > 0; --i)
        if (out[i].first <= out[i - 1].first)
            out.removeAt(i);
    return out;
}

bool is_sans_alias(const std::string& family) {
    std::string f = family;
    std::transform(f.begin(), f.end(), f.begin(), [](unsigned char c) { return std::tolower(c); });
    return f == "system-ui" || f == "sans-serif" || f == "ui-sans-serif" || f == "-apple-system" ||
           f == "blinkmacsystemfont" || f == "segoe ui";
}

bool is_mono_alias(const std::string& family) {
    return family == "monospace" || family == "ui-monospace";
}

}  // namespace

QColor to_qcolor(Colour colour) {
    return QColor(colour.r, colour.g, colour.b, colour.a);
}

QBrush to_qbrush(const Paint& paint) {
    if (const auto* colour = std::get_if<Colour>(&paint))
        return QBrush(to_qcolor(*colour));
    const Gradient& gradient = std::get<Gradient>(paint);
    if (!gradient.is_valid() || gradient.stops().empty())
        return Qt::NoBrush;
    const auto& g = gradient.geometry();
    switch (gradient.kind()) {
        case GradientKind::Linear: {
            if (g[0] == g[2] && g[1] == g[3])
                return Qt::NoBrush;
            QLinearGradient linear(g[0], g[1], g[2], g[3]);
            linear.setStops(to_stops(gradient.stops(), false));
            return QBrush(linear);
        }
        case GradientKind::Radial: {
            if (g[0] == g[3] && g[1] == g[4] && g[2] == g[5])
                return Qt::NoBrush;
            // Qt's extended radial gradient: the end circle is its centre circle, the start its focal one.
            QRadialGradient radial(QPointF(g[3], g[4]), g[5], QPointF(g[0], g[1]), g[2]);
            radial.setStops(to_stops(gradient.stops(), false));
            return QBrush(radial);
        }
        case GradientKind::Conic: {
            // The canvas turns clockwise on screen from the start angle; Qt's conical gradient turns
            // counter-clockwise in degrees. Negating the angle and reversing the stops gives the same picture.
            QConicalGradient conic(QPointF(g[1], g[2]), -g[0] * 180.0 / std::numbers::pi);
            conic.setStops(to_stops(gradient.stops(), true));
            return QBrush(conic);
        }
    }
    return Qt::NoBrush;
}

QFont to_qfont(const CssFont& css) {
    QStringList families;
    for (const std::string& family : css.families) {
        if (is_sans_alias(family))
            families.append(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        else if (is_mono_alias(family))
            families.append(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        else
            families.append(QString::fromStdString(family));
    }
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(css.size_px))));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(css.weight, 1, 1000)));
    font.setItalic(css.italic);
    return font;
}

}  // namespace framework::ui::canvas
