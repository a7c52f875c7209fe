/*
 * Works out the size, the largest fitting scale and the outline of the classic windows stacked in
 * one column. The settings are first copied into a plain description of the stack, and the other
 * functions compute from that alone. Sizes are in skin pixels; outlines are in window pixels,
 * after scaling.
 */
#include "pages/classic/classic_stack.h"

#include "framework/desktop/window_shape.h"
#include "pages/classic/playlist_window.h"
#include "settings/settings_store.h"

#include <QPolygonF>

#include <cmath>
#include <string_view>
#include <vector>

namespace tolvex::pages::classic {

namespace {

constexpr float STACK_WIDTH = 275;
constexpr float STACK_FULL_HEIGHT = 116;
constexpr float STACK_SHADED_HEIGHT = 14;
constexpr float FIT_STEP = 0.5f;

float playlist_height(const ClassicStack& stack) {
    return stack.playlist_shaded ? STACK_SHADED_HEIGHT : playlist_window_height(stack.playlist_rows);
}

// The section's polygons over a window of that skin size at the scale, placed at `top` (window
// pixels); the whole rectangle without a usable section.
QRegion window_outline(const skins::ClassicSkin& skin, std::string_view section, float height, float top, float scale,
                       bool* shaped) {
    // The fallback rectangle also supplies the rounded top by which the shaped outline is moved
    // down, so both forms start on the same pixel row.
    const QRect whole(0, int(std::lround(top)), int(std::lround(STACK_WIDTH * scale)),
                      int(std::lround(height * scale)));
    const auto found = skin.window_regions.find(section);
    if (found == skin.window_regions.end())
        return whole;
    std::vector<QPolygonF> polygons;
    polygons.reserve(found->second.size());
    for (const skins::RegionPolygon& polygon : found->second) {
        QPolygonF points;
        points.reserve(qsizetype(polygon.size()));
        for (const skins::RegionPoint& point : polygon)
            points << QPointF(point.x, point.y);
        polygons.push_back(std::move(points));
    }
    const QRegion outline =
        framework::desktop::shape_from_polygons(polygons, QSize(int(STACK_WIDTH), int(height)), scale);
    // Polygons that hold no pixel would leave the window unreachable: it stays whole.
    if (outline.isEmpty())
        return whole;
    *shaped = true;
    return outline.translated(0, whole.top());
}

}  // namespace

ClassicStack read_classic_stack() {
    return settings::use_settings_ctx().with([](const settings::Settings& s) {
        return ClassicStack{.main_shaded = s.winamp.main_shaded,
                            .show_eq = s.winamp.show_eq,
                            .eq_shaded = s.winamp.eq_shaded,
                            .show_playlist = s.winamp.show_playlist,
                            .playlist_shaded = s.winamp.playlist_shaded,
                            .playlist_rows = s.winamp.playlist_rows};
    });
}

QSizeF classic_stack_size(const ClassicStack& stack) {
    // A full main window over a shaded equalizer, without the playlist, is 116 + 14 = 130 high.
    float height = stack.main_shaded ? STACK_SHADED_HEIGHT : STACK_FULL_HEIGHT;
    if (stack.show_eq)
        height += stack.eq_shaded ? STACK_SHADED_HEIGHT : STACK_FULL_HEIGHT;
    if (stack.show_playlist)
        height += playlist_height(stack);
    return {STACK_WIDTH, height};
}

QSizeF classic_stack_fit_size(const ClassicStack& stack) {
    ClassicStack unshaded = stack;
    // Measured with every window unrolled, so shading or unshading one does not change the scale
    // that fits.
    unshaded.main_shaded = unshaded.eq_shaded = unshaded.playlist_shaded = false;
    return classic_stack_size(unshaded);
}

float fitted_classic_scale(float wanted, QSizeF stack_size, QSize area) {
    // Written as a negation so that NaN is caught too. Scales below 1, and empty sizes, leave the
    // wanted scale as it is.
    if (!(wanted >= 1.0f) || !std::isfinite(wanted) || area.isEmpty() || stack_size.isEmpty())
        return wanted;
    const auto fits = [&](float scale) {
        return stack_size.width() * scale <= area.width() && stack_size.height() * scale <= area.height();
    };
    if (fits(wanted))
        return wanted;
    // Starts at the highest half step strictly below the wanted scale: 1.8 starts at 1.5, and 2
    // also at 1.5. A 275 by 232 stack wanted at 2 in a 1000 by 400 area needs 464 rows, so it gets
    // 1.5 with 348. If nothing above 1 fits, the result is 1, even where that is too large.
    for (float scale = std::ceil(wanted / FIT_STEP - 1) * FIT_STEP; scale > 1.0f; scale -= FIT_STEP)
        if (fits(scale))
            return scale;
    return 1.0f;
}

QRegion classic_stack_shape(const skins::ClassicSkin& skin, const ClassicStack& stack, float scale) {
    bool shaped = false;
    float top = 0;
    const float main_height = stack.main_shaded ? STACK_SHADED_HEIGHT : STACK_FULL_HEIGHT;
    QRegion shape =
        window_outline(skin, stack.main_shaded ? "windowshade" : "normal", main_height, top, scale, &shaped);
    // The running top stays an unrounded float, so rounding does not add up from window to window.
    top += main_height * scale;
    if (stack.show_eq) {
        const float eq_height = stack.eq_shaded ? STACK_SHADED_HEIGHT : STACK_FULL_HEIGHT;
        shape += window_outline(skin, stack.eq_shaded ? "equalizerws" : "equalizer", eq_height, top, scale, &shaped);
        top += eq_height * scale;
    }
    if (stack.show_playlist)
        shape += QRect(0, int(std::lround(top)), int(std::lround(STACK_WIDTH * scale)),
                       int(std::lround(playlist_height(stack) * scale)));
    // An empty region means that no section gave a shape. The playlist adds a plain rectangle and
    // never counts as shaped.
    return shaped ? shape : QRegion();
}

}  // namespace tolvex::pages::classic
