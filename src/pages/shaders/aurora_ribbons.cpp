// Aurora: a starry night sky with five curtains of light that rise with the spectrum, mountains whose
// rims catch the light, and a lake that mirrors it all. Ribbons: seven glowing ribbons tracing the
// waveform over a spectrum haze, with a mirror floor, its moving grid and rising sparks.

#include "pages/shaders/shader_sources.h"

namespace tolvex::pages::shaders {

// sky() paints from back to front: gradient and stars, then five curtains added as light, then the
// mountains, which replace the colour and so hide what lies behind them. The curtains read the
// spectrum by distance from the middle of the view, so low bands move the centre and higher ones
// the sides, the same left and right. About 6% of the star cells hold a star; its place within
// 0.2..0.8 of the cell and its radius of 0.09 keep it inside, so neighbouring cells need no
// look-up.
std::string_view aurora_body() {
    // shade() splits the view at the waterline, y = -0.36. Below it, sky() is read again at a
    // mirrored, stretched height: at y = -0.46 the depth is 0.10, so the reflection comes from y =
    // -0.23 before the ripple, at about 0.61 of its brightness. ridge() never falls below -0.335,
    // so land always meets the shore. The 0.03 added to the depth keeps the ripple's noise
    // coordinate finite at the waterline.
    return R"(
float ridge(float x) {
    return -0.335 + 0.16 * fbm2(vec2(1.6 * x + 4.0, 1.3), 5) + 0.08 * fbm2(vec2(0.5 * x, 7.0), 3);
}

vec3 sky(vec2 p, float t) {
    vec3 colour = mix(brand(0.85) * 0.06 + vec3(0.004, 0.006, 0.014), vec3(0.001, 0.0015, 0.005),
                      smooth_step(-0.25, 0.55, p.y));
    vec2 g = p * 95.0;
    vec2 cell = floor(g);
    float h = hash12(cell);
    if (h > 0.94) {
        vec2 star = vec2(hash12(cell + 7.1), hash12(cell + 3.7)) * 0.6 + 0.2;
        float d = length(g - cell - star);
        float twinkle = 0.55 + 0.45 * sin(t * (1.5 + 4.0 * h) + 60.0 * h);
        colour += vec3(0.9, 0.95, 1.0) * smooth_step(0.09, 0.0, d) * twinkle * (0.3 + 1.8 * uniforms.high);
    }
    float edge = clamp(abs(p.x) / half_width(), 0.0, 1.0);
    for (int i = 0; i < 5; ++i) {
        float fi = float(i);
        float depth = 1.0 + 0.45 * fi;
        float x = p.x * (1.5 - 0.14 * fi) + 3.1 * fi;
        float e = spectrum(0.02 + 0.5 * edge + 0.05 * fi);
        float fold = fbm2(vec2(0.8 * x + t * (0.05 + 0.012 * fi), 4.0 * fi + 0.03 * t), 4);
        float base = -0.1 + 0.065 * fi + 0.55 * (fold - 0.5) + 0.05 * sin(1.7 * x + 0.21 * t + fi);
        float d = p.y - base;
        float height = 0.12 + 0.34 * e + 0.12 * uniforms.bass + 0.03 * fi;
        float s = noise2(vec2(34.0 * x + 9.0 * fold, 0.35 * t + 7.0 * fi));
        float rays = 0.3 + 0.7 * s * s;
        float rise = exp(-2.2 * max(d, 0.0) / height) * smooth_step(-0.02, 0.012, d);
        float edge_line = exp(-70.0 * abs(d));
        float strength = (0.3 + 1.7 * e + 0.8 * uniforms.beat) / depth;
        vec3 tint = mix(neon(0.21 * fi + 0.015 * t), hue_rotate(neon(0.21 * fi + 0.5 + 0.015 * t), 0.7),
                        clamp(max(d, 0.0) / height, 0.0, 1.0));
        colour += tint * (0.55 * rise * rays + 0.45 * edge_line) * strength * 0.5;
    }
    float r = ridge(p.x);
    if (p.y < r)
        colour = vec3(0.002, 0.002, 0.004) + neon(0.3 + 0.015 * t) * exp(-90.0 * (r - p.y)) * (0.05 + 0.25 * uniforms.mid);
    return colour;
}

vec4 shade(vec2 uv) {
    vec2 p = centered(uv);
    float t = kyv.time;
    vec3 colour;
    if (p.y >= -0.36) {
        colour = sky(p, t);
    } else {
        float depth = -0.36 - p.y;
        float ripple = (noise2(vec2(6.0 * p.x, 1.5 / (depth + 0.03) + 0.8 * t)) - 0.5) * 0.03 * (1.0 + 6.0 * depth) *
                       (1.0 + 2.0 * uniforms.bass);
        colour = sky(vec2(p.x + ripple, -0.36 + 1.3 * depth + 0.4 * ripple), t) *
                 (0.7 - 0.35 * smooth_step(0.0, 0.3, depth));
    }
    return finish(colour, uv);
}
)";
}

// The distance to a ribbon is the vertical one divided by sqrt(1 + slope * slope), close to the
// perpendicular distance, so steep parts do not look thicker. The slope samples the wave 0.008 of
// the width apart, which is 0.016 * half_width() in centred units; `scale` is its inverse. The
// taper brings the wave to zero at both sides, leaving the ribbons 0.014 apart, from -0.042 to
// 0.042.
std::string_view ribbons_body() {
    // Below y = -0.34 the ribbons are drawn a second time, mirrored and dimmed, under a grid that
    // moves with `travel`. The ripple can push x outside 0..1, which is why ribbons() clamps it
    // before taking a power of the sine. Sparks rise because time is subtracted from the cell
    // coordinate, and they vanish when `high` is 0.
    return R"(
vec3 ribbons(vec2 p, float x, float t) {
    float scale = 1.0 / (0.016 * half_width());
    float taper = pow(sin(PI * clamp(x, 0.0, 1.0)), 0.8);
    vec3 colour = vec3(0.0);
    for (int k = 0; k < 7; ++k) {
        float fk = float(k);
        float phase = 0.9 * fk + t * (0.32 + 0.035 * fk);
        float amp = (0.2 + 0.22 * uniforms.bass) * cos(phase);
        float at = x + 0.011 * fk;
        float slope = (wave(at + 0.004) - wave(at - 0.004)) * amp * taper * scale;
        float y = (wave(at) * amp + 0.07 * sin(5.0 * x + phase)) * taper + 0.014 * (fk - 3.0);
        float d = abs(p.y - y) / sqrt(1.0 + slope * slope);
        float width = 0.0018 + 0.0022 * abs(sin(phase)) + 0.002 * uniforms.beat;
        float core = smooth_step(width, 0.0, d);
        float glow = 0.22 * 0.0008 / (d * d + 0.0008) + 0.06 * exp(-16.0 * d);
        float near = 0.4 + 0.6 * (0.5 + 0.5 * sin(phase));
        vec3 tint = neon(0.13 * fk + 0.03 * t + 0.4 * x);
        colour += mix(tint, vec3(1.0), 0.5 * core) * (1.6 * core + glow) * near * (0.45 + 1.3 * uniforms.mid);
    }
    return colour;
}

vec4 shade(vec2 uv) {
    vec2 p = centered(uv);
    float t = kyv.time;
    vec3 colour = neon(0.6 + 0.3 * uv.x) * spectrum(0.8 * abs(2.0 * uv.x - 1.0)) * 0.025 * exp(-3.0 * abs(p.y));
    if (p.y >= -0.34) {
        colour += ribbons(p, uv.x, t);
    } else {
        float depth = -0.34 - p.y;
        float ripple = (noise2(vec2(30.0 * uv.x, 80.0 * depth - 2.0 * t)) - 0.5) * 0.012 * (1.0 + 2.0 * uniforms.bass);
        colour += ribbons(vec2(p.x, -0.34 + depth + ripple), uv.x + ripple, t) * 0.28 * exp(-4.0 * depth);
        float z = 0.1 / (depth + 0.02);
        float gx = abs(fract(2.0 * z * p.x) - 0.5);
        float gz = abs(fract(z - 0.8 * uniforms.travel) - 0.5);
        colour += neon(0.9) * smooth_step(0.47, 0.5, max(gx, gz)) * 0.07 * smooth_step(0.0, 0.2, depth) *
                  (0.5 + uniforms.beat);
    }
    vec2 g = vec2(26.0 * p.x, 26.0 * p.y - 1.4 * t);
    vec2 cell = floor(g);
    float h = hash12(cell);
    if (h > 0.96) {
        vec2 spark = vec2(hash12(cell + 1.3), hash12(cell + 7.7)) * 0.6 + 0.2;
        colour += neon(3.0 * h) * smooth_step(0.08, 0.0, length(g - cell - spark)) * 2.0 * uniforms.high;
    }
    return finish(colour, uv);
}
)";
}

}  // namespace tolvex::pages::shaders
