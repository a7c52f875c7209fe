// Radial: 128 mirrored spectrum spokes around a turning disc that shows the song's artwork, a ring that
// flashes on the beat and the beat's sparks. Nebula: five drifting glows and sixty twinkling stars.

#include "pages/visuals/effect_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tolvex::pages::visuals::detail {

using canvas::Gradient;

namespace {
constexpr float PI = std::numbers::pi_v<float>;
constexpr float TAU = 2.0f * PI;
}  // namespace

canvas::Colour white_at(float alpha) {
    const float a = std::round(255.0f * std::clamp(alpha, 0.0f, 1.0f));
    return {255, 255, 255, static_cast<std::uint8_t>(a)};
}

void draw_radial(const EffectCanvas& e) {
    const AnalysisFrame& f = e.frame();
    const float m = std::min(e.w, e.h);
    const float cx = e.w / 2.0f;
    const float cy = e.h / 2.0f;
    const float radius = m * (0.17f + 0.03f * f.bass + 0.015f * f.beat);
    const float r1 = 1.08f * radius;
    const float gap = 0.012f * m;
    const float turn = 0.08f * f.clock;
    const float line = std::max(2.0f, 1.08f * radius * TAU / 128.0f * 0.55f);
    struct Spoke {
        float x0, y0, x1, y1;
        int band;
    };
    std::array<Spoke, 128> spokes{};
    for (int j = 0; j < 128; ++j) {
        const int i = j < 64 ? j : 127 - j;
        const auto index = static_cast<std::size_t>(i);
        const float v = index < f.levels.size() ? f.levels[index] : 0.0f;
        const float theta = TAU * static_cast<float>(j) / 128.0f - PI / 2.0f + turn;
        const float ex = std::cos(theta);
        const float ey = std::sin(theta);
        const float length = 0.26f * m * v;
        spokes[static_cast<std::size_t>(j)] = {cx + r1 * ex, cy + r1 * ey, cx + (r1 + gap + length) * ex,
                                               cy + (r1 + gap + length) * ey, i};
    }
    e.c.save();
    e.c.set_line_cap(canvas::LineCap::Round);
    e.c.set_line_join(canvas::LineJoin::Round);
    e.c.set_line_width(line);
    // The spokes' glow: one shadow cast by all of them as one path (drawn once, in place of a shadow per
    // spoke, each a blur of its own), under the spokes drawn in their own colours. A shadow has no
    // drawing of its own, so the path is stroked a stage's width and its blur's reach to the left, off the
    // stage, and its shadow moved back by as much (a shadow's offset does not follow the transform).
    const float aside = e.w + 2.0f * (10.0f + 14.0f * f.beat) + 64.0f;
    e.c.save();
    e.c.translate(-aside, 0);
    e.c.set_shadow_colour(e.brand(0.3f, 1.0f, 0.6f, 0.8f));
    e.c.set_shadow_blur(std::max(0.0f, 10.0f + 14.0f * f.beat));
    e.c.set_shadow_offset(aside, 0);
    e.c.set_stroke_style(e.brand(0.5f, 0.95f, 0.62f, 0.95f));
    e.c.begin_path();
    for (const Spoke& spoke : spokes) {
        e.c.move_to(spoke.x0, spoke.y0);
        e.c.line_to(spoke.x1, spoke.y1);
    }
    e.c.stroke();
    e.c.restore();
    for (const Spoke& spoke : spokes) {
        e.c.set_stroke_style(e.brand(static_cast<float>(spoke.band) / 64.0f, 0.95f, 0.62f, 0.95f));
        e.c.begin_path();
        e.c.move_to(spoke.x0, spoke.y0);
        e.c.line_to(spoke.x1, spoke.y1);
        e.c.stroke();
    }
    e.c.restore();

    e.c.save();
    e.c.translate(cx, cy);
    e.c.rotate(0.15f * f.clock);
    e.c.begin_path();
    e.c.arc(0, 0, radius, 0, TAU);
    e.c.clip();
    if (e.in.artwork) {
        const std::array<canvas::Number, 4> destination{-radius, -radius, 2.0f * radius, 2.0f * radius};
        if (e.in.crop)
            e.c.draw_image(*e.in.artwork, {e.in.crop->x, e.in.crop->y, e.in.crop->width, e.in.crop->height},
                           destination);
        else
            e.c.draw_image(*e.in.artwork, -radius, -radius, 2.0f * radius, 2.0f * radius);
    } else {
        e.c.set_fill_style(e.stops(Gradient::linear(-radius, -radius, radius, radius),
                                   e.brand_hsla(0.0f, 0.85f, 0.5f, 1.0f), e.brand_hsla(0.6f, 0.85f, 0.55f, 1.0f)));
        e.c.fill_rect(-radius, -radius, 2.0f * radius, 2.0f * radius);
    }
    e.c.restore();

    e.c.set_stroke_style(white_at(0.25f + 0.6f * f.beat));
    e.c.set_line_width(2.0f + 3.0f * f.beat);
    e.c.begin_path();
    e.c.arc(cx, cy, radius, 0, TAU);
    e.c.stroke();

    e.c.save();
    e.c.set_composite_operation(canvas::CompositeOperation::Lighter);
    for (const Particle& p : f.particles) {
        const float reach = radius + 0.6f * m * p.radius;
        e.c.set_fill_style(e.brand(p.seed, 1.0f, 0.65f, 0.9f * p.life));
        e.c.begin_path();
        e.c.arc(cx + reach * std::cos(p.angle), cy + reach * std::sin(p.angle), 1.0f + 2.5f * p.life, 0, TAU);
        e.c.fill();
    }
    e.c.restore();
}

void draw_nebula(const EffectCanvas& e) {
    const AnalysisFrame& f = e.frame();
    const float m = std::min(e.w, e.h);
    struct Glow {
        float energy, phase, size;
    };
    const Glow glows[] = {
        {f.bass, 0.0f, 0.55f},       {f.mid, 2.1f, 0.42f},         {f.high, 4.2f, 0.30f},
        {0.8f * f.mid, 1.0f, 0.36f}, {0.7f * f.bass, 3.3f, 0.46f},
    };
    e.c.save();
    e.c.set_composite_operation(canvas::CompositeOperation::Lighter);
    for (int i = 0; i < 5; ++i) {
        const Glow& g = glows[i];
        const float fi = static_cast<float>(i);
        const float beta = (0.16f + 0.05f * fi) * f.clock + g.phase;
        const float qx = e.w / 2.0f + 0.24f * e.w * std::cos(beta);
        const float qy = e.h / 2.0f + 0.22f * e.h * std::sin(1.3f * beta);
        const float rho = (0.6f + 0.9f * g.energy + 0.15f * f.beat) * g.size * m;
        const float hue = 0.02f * f.clock + 0.17f * fi;
        e.c.set_fill_style(e.stops(Gradient::radial(qx, qy, 0, qx, qy, rho),
                                   e.brand_hsla(hue, 0.95f, 0.6f, 0.35f + 0.4f * g.energy),
                                   e.brand_hsla(hue, 0.95f, 0.4f, 0.0f)));
        e.c.fill_rect(qx - rho, qy - rho, 2.0f * rho, 2.0f * rho);
    }
    for (int k = 0; k < 60; ++k) {
        const float fk = static_cast<float>(k);
        const float v = std::sin(12.9898f * fk) * 43758.547f;
        const float x = std::fabs(v - std::trunc(v));
        const float y = std::fabs(1.7f * v - std::trunc(1.7f * v));
        const float twinkle = (0.2f + 1.2f * f.high) * (0.5f + 0.5f * std::sin((x + 0.5f) * f.clock + fk));
        e.c.set_fill_style(white_at(std::max(0.0f, std::min(0.9f, twinkle))));
        e.c.fill_rect(x * e.w, y * e.h, 1.6f, 1.6f);
    }
    e.c.restore();
}

}  // namespace tolvex::pages::visuals::detail
