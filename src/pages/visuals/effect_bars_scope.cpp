// Bars: 64 glowing rounded bars over a baseline at two thirds of the height, with reflections and peak
// caps. Scope: the last six waveforms, the newest bright and glowing, older ones fainter and lower.

#include "pages/visuals/effect_drawing.h"

#include <algorithm>

namespace tolvex::pages::visuals::detail {

using canvas::Colour;
using canvas::Gradient;

void draw_bars(const EffectCanvas& e) {
    const AnalysisFrame& f = e.frame();
    e.c.save();
    e.c.set_shadow_colour(e.brand(0.4f, 0.9f, 0.6f, 0.55f + 0.4f * f.beat));
    e.c.set_shadow_blur(std::max(0.0f, 14.0f + 16.0f * f.beat));
    e.c.set_shadow_offset(0, 0);
    const float u = std::max(1.0f, (e.w - 130.0f) / 64.0f);
    const float pitch = u + 2.0f;
    const float base = 0.66f * e.h;
    const float full = 0.9f * base;
    const float r = 0.5f * std::min(u, 4.0f);
    const auto x_of = [&](std::size_t k) { return 2.0f + static_cast<float>(k) * pitch; };
    for (std::size_t k = 0; k < f.levels.size(); ++k) {
        const float x = x_of(k);
        const float hue = static_cast<float>(k) / 64.0f;
        const float b = std::max(2.0f, f.levels[k] * full);
        e.c.set_fill_style(e.stops(Gradient::linear(x, base, x, base - full), e.brand_hsla(hue, 0.9f, 0.42f, 1.0f),
                                   e.brand_hsla(hue + 0.08f, 0.95f, 0.72f, 1.0f)));
        e.c.begin_path();
        e.c.round_rect(x, base - b, u, b, r);
        e.c.fill();
    }
    e.c.restore();
    const std::size_t count = std::min(f.levels.size(), f.peaks.size());
    for (std::size_t k = 0; k < count; ++k) {
        const float x = x_of(k);
        const float hue = static_cast<float>(k) / 64.0f;
        const float y0 = base + 3.0f;
        const float d = 0.45f * std::max(2.0f, f.levels[k] * full);
        e.c.set_fill_style(e.stops(Gradient::linear(x, y0, x, y0 + d), e.brand_hsla(hue, 0.9f, 0.55f, 0.28f),
                                   e.brand_hsla(hue, 0.9f, 0.55f, 0.0f)));
        e.c.fill_rect(x, y0, u, d);
        e.c.set_fill_style(Colour::from_rgba(0xFFFFFFD9));
        e.c.fill_rect(x, base - std::max(2.0f, f.peaks[k] * full) - 5.0f, u, 2.5f);
    }
}

void draw_scope(const EffectCanvas& e) {
    const AnalysisFrame& f = e.frame();
    e.c.set_line_cap(canvas::LineCap::Round);
    e.c.set_line_join(canvas::LineJoin::Round);
    e.c.set_fill_style(Colour::from_rgba(0xFFFFFF0F));
    e.c.fill_rect(0, e.h / 2.0f, e.w, 1);
    const std::size_t n = f.wave.size() >= 3 ? f.wave.size() : 2;
    const float step = e.w / static_cast<float>(n - 1);
    const std::size_t q = f.wave_history.size();
    // A command a sample and ten a wave, recorded into a list of the right size rather than grown copy
    // by copy.
    std::size_t commands = 0;
    for (const std::vector<float>& samples : f.wave_history)
        commands += samples.size() + 10;
    e.c.reserve(e.c.size() + commands);
    for (std::size_t i = 0; i < q; ++i) {
        const std::size_t age = q - 1 - i;
        const float a = static_cast<float>(age);
        const bool newest = age == 0;
        e.c.save();
        e.c.set_stroke_style(
            e.brand(0.2f + 0.03f * f.clock + 0.04f * a, 0.95f, 0.66f, newest ? 1.0f : 0.35f / (a + 1.0f)));
        if (newest) {
            e.c.set_line_width(2.6f + 2.0f * f.beat);
            e.c.set_shadow_colour(e.brand(0.25f + 0.03f * f.clock, 1.0f, 0.6f, 0.9f));
            e.c.set_shadow_blur(std::max(0.0f, 16.0f + 18.0f * f.beat));
            e.c.set_shadow_offset(0, 0);
        } else {
            e.c.set_line_width(1.6f);
        }
        e.c.begin_path();
        const std::vector<float>& samples = f.wave_history[i];
        const auto y_of = [&](float s) { return e.h / 2.0f + s * e.h * 0.4f * (1.0f + 0.5f * f.bass) + 3.0f * a; };
        for (std::size_t j = 0; j < samples.size(); ++j) {
            if (j == 0)
                e.c.move_to(0, y_of(samples[0]));
            else
                e.c.line_to(static_cast<float>(j) * step, y_of(samples[j]));
        }
        e.c.stroke();
        e.c.restore();
    }
}

}  // namespace tolvex::pages::visuals::detail
