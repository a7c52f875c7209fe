// Waterfall: the last 72 spectra as rows of coloured cells, the newest at the bottom, scrolling up one
// row per tick; quiet cells are left out. And the radial background every effect starts from.

#include "pages/visuals/effect_drawing.h"

#include <algorithm>
#include <cmath>

namespace tolvex::pages::visuals::detail {

using canvas::Gradient;

void draw_background(const EffectCanvas& e) {
    const AnalysisFrame& f = e.frame();
    const float cx = 0.5f * e.w;
    const float cy = 0.6f * e.h;
    const float hue = 0.02f * f.clock;
    e.c.set_fill_style(e.stops(Gradient::radial(cx, cy, 0, cx, cy, 0.7f * std::max(e.w, e.h)),
                               e.brand_hsla(hue, 0.9f, 0.45f, 0.1f + 0.22f * f.beat + 0.1f * f.bass),
                               e.brand_hsla(hue, 0.9f, 0.30f, 0.0f)));
    e.c.fill_rect(0, 0, e.w, e.h);
}

void draw_waterfall(const EffectCanvas& e) {
    const AnalysisFrame& f = e.frame();
    const float cw = e.w / 64.0f;
    const float rh = e.h / 72.0f;
    const std::size_t q = f.level_history.size();
    // Two commands a cell, up to 4,608 cells: recorded into one list of the right size rather than grown
    // copy by copy into fresh memory, whose page faults cost more than the drawing.
    std::size_t cells = 0;
    for (const std::vector<float>& row : f.level_history)
        cells += row.size();
    e.c.reserve(e.c.size() + 2 * cells);
    // Each cell's edges on whole pixels, where its neighbours' start: the cells tile the stage without a
    // seam, and each is filled in whole spans rather than with a partly covered pixel at every edge.
    for (std::size_t i = 0; i < q; ++i) {
        const float top = std::round(e.h - static_cast<float>(q - i) * rh);
        const float bottom = std::round(e.h - static_cast<float>(q - i - 1) * rh);
        const std::vector<float>& row = f.level_history[i];
        for (std::size_t n = 0; n < row.size(); ++n) {
            const float v = row[n];
            if (!(v >= 0.06f))
                continue;
            const float left = std::round(static_cast<float>(n) * cw);
            const float right = std::round(static_cast<float>(n + 1) * cw);
            e.c.set_fill_style(e.brand(0.05f + 0.7f * v, 0.95f, 0.12f + 0.55f * v, 0.35f + 0.65f * v));
            e.c.fill_rect(left, top, right - left, bottom - top);
        }
    }
}

}  // namespace tolvex::pages::visuals::detail
