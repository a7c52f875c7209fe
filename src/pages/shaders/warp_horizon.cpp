// Warp: a flight down a tunnel of glowing panels, the spectrum around its walls, rings that flash on the
// beat and streaks rushing past, its colour channels split a little. Horizon: a drive over a wire-frame
// land toward a striped sun, mountains lifted by the spectrum, grid lines one pixel thin at any distance.

#include "pages/shaders/shader_sources.h"

namespace tolvex::pages::shaders {

// tunnel() turns a screen point into a place on the wall: depth is 0.32 / r plus `travel`, and the
// angle, slowly twisted, becomes turns `u`. The counts of 36 panels and 160 lanes are whole
// numbers, so the pattern's fractions agree where atan jumps by a full turn. The spectrum is
// mirrored left and right; without the twist, the lowest bands sit at the top. A panel lights when
// its hash reaches 0.84 - 0.4 * e: roughly 16% of them in silence, 56% at a full band.
std::string_view warp_body() {
    // The ring's distance in depth is divided by 0.32 / r², the rate at which depth changes with
    // r, so rings keep about the same thickness on screen near and far. The squared fade darkens
    // the centre, where depth changes too fast to draw cleanly, and shade() puts a glow there
    // instead. shade() runs tunnel() three times a pixel, at slightly different scales, and keeps
    // one channel from each; work added to tunnel() therefore costs three times. The split is
    // 0.008 in silence and 0.038 on a full beat without bass.
    return R"(
vec3 tunnel(vec2 p, float t) {
    float r = length(p);
    float z = 0.32 / max(r, 0.001) + 1.6 * uniforms.travel;
    float a = atan(p.y, p.x) + 0.12 * z * sin(0.13 * t) + 0.04 * t;
    float u = a / TAU;
    vec2 cell = vec2(floor(36.0 * u), floor(2.0 * z));
    vec2 f = vec2(fract(36.0 * u), fract(2.0 * z));
    float h = hash12(cell + 0.5);
    float e = spectrum(1.8 * abs(fract(u + 0.25) - 0.5));
    float lw = 0.02 + 0.05 * smooth_step(0.9, 0.2, r);
    float grid = max(smooth_step(lw, 0.0, min(f.x, 1.0 - f.x)), smooth_step(1.4 * lw, 0.0, min(f.y, 1.0 - f.y)));
    vec3 colour = neon(0.04 * z + abs(u)) * grid * (0.12 + 1.3 * e) * 0.6;
    float lit = h >= 0.84 - 0.4 * e ? 0.55 + 0.45 * sin(3.0 * t + 50.0 * h) : 0.0;
    colour += neon(h + 0.02 * z) * lit * (0.06 + 0.7 * uniforms.high) *
              smooth_step(0.0, 0.25, 8.0 * min(f.x, 1.0 - f.x) * min(f.y, 1.0 - f.y));
    float ring = 4.0 * abs(fract(0.25 * z) - 0.5) / (0.32 / max(r * r, 0.0001));
    colour += mix(neon(0.8), vec3(1.0), 0.5) * smooth_step(0.006, 0.0, ring) * (0.05 + 1.1 * uniforms.beat);
    colour += neon(u + 0.03 * z) * 0.035 * (0.3 + 1.5 * e);
    float lane = floor(160.0 * u);
    float s = hash12(vec2(lane, 3.0));
    if (s >= 0.88) {
        float streak = pow(fract(0.35 * z + 10.0 * s), 10.0) * smooth_step(0.5, 0.1, abs(fract(160.0 * u) - 0.5));
        colour += neon(s + 0.3) * streak * (0.4 + 2.5 * uniforms.bass);
    }
    float fade = smooth_step(0.0, 0.55, r);
    return colour * fade * fade * mix(1.0, 0.55, smooth_step(0.5, 1.0, r));
}

vec4 shade(vec2 uv) {
    float t = kyv.time;
    vec2 q = centered(uv) + 0.06 * vec2(sin(0.37 * t), cos(0.29 * t));
    float split = 0.008 + 0.03 * uniforms.beat + 0.01 * uniforms.bass;
    vec3 colour = vec3(tunnel(q * (1.0 + split), t).r, tunnel(q, t).g, tunnel(q * (1.0 - split), t).b);
    float r = length(q);
    colour += mix(neon(0.02 * t), vec3(1.0), 0.4) * 0.012 / (r + 0.03) *
              (0.35 + 1.5 * uniforms.bass + 1.2 * uniforms.beat);
    return finish(colour, uv);
}
)";
}

// shade() must call lift_columns() before anything reaches terrain(), which reads `lifts`. The
// land is flat for cell columns -4 to 3, x from -6 to 6, and the first march loop tests exactly
// these columns; change ROAD's meaning in both places. lattice() holds 3 x 3 points because
// neighbouring corners move the noise coordinate by at most 2.3 * 0.18 = 0.414, so its floor rises
// by one at most. terrain() and peak() must use the same factors for `q`. Each cell is two flat
// triangles, split along the diagonal that the wire lines follow.
std::string_view horizon_body() {
    // Both march loops share `i` and `dist`, so 180 steps is the limit for the two together. A
    // step is half the height above the land, with a minimum that grows with distance. A downward
    // ray that finds nothing lands on the plane y = 0: from height 0.85 with ray.y = -0.1, at
    // distance 8.5. grid_line() takes the pixel's footprint in cells; once that reaches 0.3 it
    // returns an average coverage, at most 0.35, so far lines blend instead of flickering.
    // `facing` stays at least 0.02 from zero to keep footprints finite at grazing angles.
    return R"(
const float ROAD = 4.0;
const float FOCAL = 1.6;
const float CELL = 1.5;

// The hashes of the noise lattice's 3 x 3 points from i, a row of three each: a cell's four corners lie
// within a lattice step of each other, so each corner's noise reads its four points from these.
mat3 lattice(vec2 i) {
    return mat3(vec3(hash12(i), hash12(i + vec2(1.0, 0.0)), hash12(i + vec2(2.0, 0.0))),
                vec3(hash12(i + vec2(0.0, 1.0)), hash12(i + vec2(1.0, 1.0)), hash12(i + vec2(2.0, 1.0))),
                vec3(hash12(i + vec2(0.0, 2.0)), hash12(i + vec2(1.0, 2.0)), hash12(i + vec2(2.0, 2.0))));
}

// noise2(p), its lattice's hashes read from those of the lattice from `from`.
float noise_in(mat3 hashes, vec2 from, vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    bool right = i.x > from.x;
    bool up = i.y > from.y;
    vec3 low = up ? hashes[1] : hashes[0];
    vec3 high = up ? hashes[2] : hashes[1];
    vec2 ab = right ? low.yz : low.xy;
    vec2 cd = right ? high.yz : high.xy;
    return mix(mix(ab.x, ab.y, u.x), mix(cd.x, cd.y, u.x), u.y);
}

// What the spectrum lifts a column of peaks by, for its whole number of cells beside the road (13 and
// more read the top band): worked out once a pixel, since the march reads it at every step.
float lifts[14];

void lift_columns() {
    for (int k = 0; k < 14; ++k)
        lifts[k] = spectrum(clamp(float(k) / 13.0, 0.0, 1.0));
}

// A column of peaks at `side` cells beside the road: how steeply it rises from the road, how tall it
// stands, how much the spectrum lifts it.
vec3 column(float side) {
    float e = lifts[int(clamp(side, 0.0, 13.0))];
    return vec3(smooth_step(0.0, 2.0, side), 1.4 + 0.9 * side, 0.7 + e + 0.25 * uniforms.bass);
}

// The peak at cell c, in its column; the noise's lattices read from those of the cell's first corner.
float peak(vec2 c, float side, vec3 rise, mat3 near, vec2 near_from, mat3 far, vec2 far_from) {
    if (side <= 0.0)
        return 0.0;
    vec2 q = c * vec2(0.18, 0.12);
    float ridge = 1.0 - abs(2.0 * noise_in(near, near_from, q) - 1.0);
    float n = 0.7 * ridge * ridge + 0.3 * noise_in(far, far_from, 2.3 * q + 5.3) + 0.06 * hash12(c);
    return rise.x * n * rise.y * rise.z;
}

float terrain(float x, float z) {
    vec2 g = vec2(x, z) / CELL;
    vec2 c = floor(g);
    vec2 f = g - c;
    vec2 c10 = c + vec2(1.0, 0.0);
    vec2 c01 = c + vec2(0.0, 1.0);
    vec2 c11 = c + vec2(1.0, 1.0);
    float side0 = abs(c.x) - ROAD;
    float side1 = abs(c10.x) - ROAD;
    if (side0 <= 0.0 && side1 <= 0.0)
        return 0.0;
    vec3 rise0 = column(side0);
    vec3 rise1 = column(side1);
    vec2 q = c * vec2(0.18, 0.12);
    vec2 near_from = floor(q);
    vec2 far_from = floor(2.3 * q + 5.3);
    mat3 near = lattice(near_from);
    mat3 far = lattice(far_from);
    float h00 = peak(c, side0, rise0, near, near_from, far, far_from);
    float h10 = peak(c10, side1, rise1, near, near_from, far, far_from);
    float h01 = peak(c01, side0, rise0, near, near_from, far, far_from);
    float h11 = peak(c11, side1, rise1, near, near_from, far, far_from);
    if (f.x > f.y)
        return h00 + (h10 - h00) * f.x + (h11 - h10) * f.y;
    return h00 + (h11 - h01) * f.x + (h01 - h00) * f.y;
}

float grid_line(float d, float fp, float w) {
    float near = clamp((0.5 * w * fp + 0.5 * fp - d) / fp, 0.0, 1.0);
    return mix(near, min(w * fp, 0.35), smooth_step(0.08, 0.3, fp));
}

vec4 shade(vec2 uv) {
    lift_columns();
    vec2 p = centered(uv);
    float t = kyv.time;
    float px = 1.0 / max(min(kyv.size.x, kyv.size.y) * kyv.scale, 1.0);
    vec3 eye = vec3(0.0, 0.85 + 0.05 * uniforms.bass, 4.0 * uniforms.travel);
    vec3 ray = normalize(vec3(p.x, p.y + 0.1, FOCAL));

    float above = p.y + 0.1;
    vec3 dusk = brand(0.5) * 0.32;
    vec3 colour = mix(dusk, vec3(0.006, 0.002, 0.02), smooth_step(0.0, 0.45, above)) +
                  brand(0.0) * 0.05 * smooth_step(0.6, 0.1, above);
    // The clouds lie in a band above the horizon; elsewhere their noise would be multiplied by zero.
    if (above > 0.0 && above < 0.5) {
        float cloud = smooth_step(0.45, 0.85, fbm2(vec2(1.6 * p.x + 0.01 * t, 5.0 * above) * vec2(1.5, 2.5), 5)) *
                      smooth_step(0.0, 0.08, above) * smooth_step(0.5, 0.15, above);
        colour += neon(0.5) * 0.35 * cloud;
    }
    vec2 sg = p * 90.0;
    vec2 star_cell = floor(sg);
    if (hash12(star_cell) > 0.965) {
        float twinkle = 0.4 + 0.6 * sin(t * (1.0 + 3.0 * hash12(star_cell + 7.0)) + TAU * hash12(star_cell + 3.0));
        colour += vec3(0.9, 0.85, 1.0) * smooth_step(0.12, 0.0, length(sg - star_cell - 0.5)) *
                  (0.2 + 0.8 * uniforms.high) * twinkle * smooth_step(0.05, 0.3, above);
    }

    float radius = 0.24 + 0.012 * uniforms.bass + 0.006 * uniforms.beat;
    vec2 centre = vec2(0.0, -0.1 + 0.55 * radius);
    float sd = length(p - centre);
    float up = clamp((p.y - centre.y + radius) / (2.0 * radius), 0.0, 1.0);
    float stripes = fract(9.0 * up + 0.25 * t);
    float gap = 0.75 * smooth_step(0.7, 0.05, up);
    float cut = up < 0.7 ? smooth_step(gap - 40.0 * px, gap, stripes) : 1.0;
    float disc = clamp((radius - sd) / px, 0.0, 1.0) * cut;
    colour = mix(colour, mix(0.75 * neon(0.5), 0.85 * vec3(1.0, 0.5, 0.03), smooth_step(0.2, 0.95, up)), disc);
    colour += neon(0.5) * exp(-7.0 * max(sd - radius, 0.0)) * (0.14 + 0.3 * uniforms.bass);

    if (ray.y < 0.45) {
        float dist = 0.1;
        bool hit = false;
        bool ended = false;
        int i = 0;
        // While the ray is over the road, the land under it is flat (terrain() is 0 there): the same
        // steps without the land's look-ups, which the pixels beside it in a block would wait for.
        for (; i < 180; ++i) {
            vec3 at = eye + ray * dist;
            float column = floor(at.x / CELL);
            if (column < -ROAD || column > ROAD - 1.0)
                break;
            float d = at.y;
            if (d < 0.0015 * dist) {
                hit = true;
                break;
            }
            dist += max(0.5 * d, 0.004 * dist + 0.01);
            if (dist > 420.0 || (ray.y > 0.0 && at.y > 40.0)) {
                ended = true;
                break;
            }
        }
        for (; i < 180 && !hit && !ended; ++i) {
            vec3 at = eye + ray * dist;
            float d = at.y - terrain(at.x, at.z);
            if (d < 0.0015 * dist) {
                hit = true;
                break;
            }
            dist += max(0.5 * d, 0.004 * dist + 0.01);
            if (dist > 420.0 || (ray.y > 0.0 && at.y > 40.0))
                break;
        }
        if (!hit && ray.y < 0.0) {
            dist = -eye.y / ray.y;
            hit = true;
        }
        if (hit) {
            vec3 at = eye + ray * dist;
            float h = terrain(at.x, at.z);
            const float k = 0.01;
            vec3 n = normalize(vec3(terrain(at.x - k, at.z) - terrain(at.x + k, at.z), 2.0 * k,
                                    terrain(at.x, at.z - k) - terrain(at.x, at.z + k)));
            float mountain = smooth_step(0.02, 0.25, h);
            float step_px = px / FOCAL;
            float facing = dot(n, ray);
            facing = facing < 0.0 ? min(facing, -0.02) : max(facing, 0.02);
            vec3 across = dist * (vec3(step_px, 0.0, 0.0) - ray * n.x * step_px / facing) / CELL;
            vec3 down = dist * (vec3(0.0, step_px, 0.0) - ray * n.y * step_px / facing) / CELL;
            float fpx = min(length(vec2(across.x, down.x)), 2.0);
            float fpz = min(length(vec2(across.z, down.z)), 2.0);
            float slope = min(0.7071 * length(vec2(across.x - across.z, down.x - down.z)), 2.0);
            vec2 f = fract(at.xz / CELL);
            float dx = 0.5 - abs(f.x - 0.5);
            float dz = 0.5 - abs(f.y - 0.5);
            float dd = 0.7071 * abs(f.x - f.y);
            float width = mix(1.3, 0.8, mountain);
            float line = max(max(grid_line(dx, fpx, width), grid_line(dz, fpz, width)),
                             grid_line(dd, slope, 0.8) * mountain);
            float bloom = max(max(exp(-dx / (3.0 * min(fpx, 0.05))), exp(-dz / (3.0 * min(fpz, 0.05)))),
                              exp(-dd / (3.0 * min(slope, 0.05))) * mountain);
            float glow = bloom * mix(0.22, 0.04, mountain) * (1.0 - smooth_step(20.0, 160.0, dist));
            float e = spectrum(clamp((abs(at.x) / CELL - ROAD) / 13.0, 0.0, 1.0));
            vec3 wire = mix(neon(0.5), neon(1.0), mountain);
            float pulse = exp(-24.0 * abs(fract(0.06 * (at.z - eye.z) - 0.6 * t) - 0.5)) * uniforms.beat;
            float lit = max(dot(n, normalize(vec3(0.4, 0.5, -1.0))), 0.0);
            vec3 land = vec3(0.006, 0.002, 0.016) + 0.05 * brand(0.5) * (1.0 - mountain) +
                        0.06 * brand(1.0) * lit * mountain;
            vec3 lit_land = land + wire * (2.0 * line + glow) *
                                       (0.75 + 0.9 * e * mountain + 0.4 * uniforms.beat + 1.5 * pulse);
            colour = mix(lit_land, dusk + 0.25 * neon(0.5), 0.75 * smooth_step(60.0, 1200.0, dist));
        }
    }
    return finish(colour, uv);
}
)";
}

}  // namespace tolvex::pages::shaders
