// The prelude every shader effect is written on. GLSL's smoothstep is undefined for falling edges, so
// the effects use smooth_step, which falls from 1 to 0 when a > b.

#include "pages/shaders/shader_sources.h"

namespace tolvex::pages::shaders {

// The array sizes have to match what the uniform packing functions produce: 16, 32 and 3 vectors.
// Band 37, for example, is levels[9][1]. Readers clamp their index, so spectrum(1.0) may ask for
// band 64 and gets band 63; spectrum(0.5) is the mean of bands 31 and 32. The text uses `uniforms`
// and `kyv` without declaring them.
std::string_view shader_prelude() {
    // brand() runs back and forth with a period of 2 and starts at the far end: 0 gives the last
    // palette colour, 0.5 the middle one, 1 the first. centered() makes the short side span
    // -0.5..0.5 with y upward, so a 1600 x 800 view has x from -1 to 1. Effects add light in
    // linear values, and finish() must come last: it darkens the corners, tone-maps, applies the
    // 1/2.2 power that undoes to_linear(), and adds noise of half an 8-bit step to hide banding.
    return R"(struct Uniforms {
    vec4 levels[16];
    vec4 wave[32];
    vec4 palette[3];
    float bass;
    float mid;
    float high;
    float beat;
    float travel;
};

const float PI = 3.14159265;
const float TAU = 6.28318531;

float smooth_step(float a, float b, float x) {
    float t = clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

float band(int i) {
    int j = clamp(i, 0, 63);
    return uniforms.levels[j / 4][j % 4];
}

float spectrum(float x) {
    float f = clamp(x, 0.0, 1.0) * 63.0;
    int i = int(floor(f));
    return mix(band(i), band(i + 1), f - float(i));
}

float wave_sample(int i) {
    int j = clamp(i, 0, 127);
    return uniforms.wave[j / 4][j % 4];
}

float wave(float x) {
    float f = clamp(x, 0.0, 1.0) * 127.0;
    int i = int(floor(f));
    float a = f - float(i);
    return mix(wave_sample(i), wave_sample(i + 1), a * a * (3.0 - 2.0 * a));
}

vec3 to_linear(vec3 c) {
    return pow(max(c, vec3(0.0)), vec3(2.2));
}

vec3 brand(float t) {
    float u = abs(fract(t * 0.5) * 2.0 - 1.0);
    vec3 c = u < 0.5 ? mix(uniforms.palette[0].rgb, uniforms.palette[1].rgb, 2.0 * u)
                     : mix(uniforms.palette[1].rgb, uniforms.palette[2].rgb, 2.0 * u - 1.0);
    return to_linear(c);
}

vec3 neon(float t) {
    vec3 c = brand(t);
    return c / max(max(c.r, max(c.g, c.b)), 0.001);
}

vec3 hue_rotate(vec3 c, float a) {
    const vec3 k = vec3(0.57735027);
    float ca = cos(a);
    return c * ca + cross(k, c) * sin(a) + k * dot(k, c) * (1.0 - ca);
}

float hash12(vec2 p) {
    vec3 q = fract(vec3(p.x, p.y, p.x) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

float noise2(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = hash12(i);
    float b = hash12(i + vec2(1.0, 0.0));
    float c = hash12(i + vec2(0.0, 1.0));
    float d = hash12(i + vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

float fbm2(vec2 p, int octaves) {
    const mat2 m = mat2(0.8, -0.6, 0.6, 0.8);
    float sum = 0.0;
    float amplitude = 0.5;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * noise2(p);
        p = m * p * 2.03 + vec2(1.7, 9.2);
        amplitude *= 0.5;
    }
    return sum;
}

float short_side() {
    return max(min(kyv.size.x, kyv.size.y), 1.0);
}

vec2 centered(vec2 uv) {
    return (uv - 0.5) * kyv.size / short_side() * vec2(1.0, -1.0);
}

float half_width() {
    return 0.5 * kyv.size.x / short_side();
}

vec3 aces(vec3 x) {
    return clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

vec4 finish(vec3 c, vec2 uv) {
    vec2 v = uv * (1.0 - uv);
    float vignette = pow(clamp(v.x * v.y * 16.0, 0.0, 1.0), 0.2);
    vec3 colour = pow(aces(c * vignette), vec3(1.0 / 2.2));
    colour += (hash12(uv * kyv.size * kyv.scale + fract(kyv.time) * 91.0) - 0.5) / 255.0;
    return vec4(colour, 1.0);
}
)";
}

}  // namespace tolvex::pages::shaders
