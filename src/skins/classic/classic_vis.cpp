/*
 * Runs the visualiser frame by frame. classic_vis picks the input (the audio tap, the sine pattern
 * or silence), moves the peaks kept in the state, and sets a freshly painted picture on each of
 * the two signals. Painting fills a Canvas by colour index and turns its bitmap into an image. The
 * state must come from make_classic_vis_state or be filled likewise, since the frame counter and
 * the peaks are dereferenced without a test.
 */
#include "skins/classic/classic_vis.h"

#include "audio/native/analysis.h"
#include "framework/reactive/reactive.h"
#include "settings/settings_store.h"

#include <algorithm>
#include <cmath>

namespace tolvex::skins {

namespace {

using settings::VisMode;

// The colour indices of the painter.
constexpr std::size_t BACKGROUND = 0;
constexpr std::size_t GRID = 1;
// The bars use the 16 indices from here, 2 to 17, and the wave the five from WAVE_CENTRE, 18 to
// 22, so neither range reaches into the next.
constexpr std::size_t BAR_TOP = 2;
constexpr std::size_t WAVE_CENTRE = 18;
constexpr std::size_t PEAK = 23;
constexpr float PEAK_DRAWN_ABOVE = 0.02f;

// Rounds halves away from zero; a value that is not a number counts as 0.
std::int64_t rounded(float value) {
    return std::isnan(value) ? 0 : std::int64_t(std::round(value));
}

// NaN is caught first because std::clamp would hand it back: both of its comparisons fail.
float clamp01(float value) {
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

class Canvas {
public:
    Canvas(std::span<const std::uint32_t> colors, std::uint32_t width, std::uint32_t height)
        : m_colors(colors), m_bitmap{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)} {}

    // There is no bounds check, so callers must test or clamp x and y first. The colour is
    // 0xRRGGBB and is stored as the bytes R, G, B, A, fully opaque.
    void put(std::uint32_t x, std::uint32_t y, std::size_t index) {
        const std::uint32_t colour = index < m_colors.size() ? m_colors[index] : VIS_MISSING_COLOR;
        std::uint8_t* p = m_bitmap.pixels.data() + (std::size_t(y) * m_bitmap.width + x) * 4;
        p[0] = std::uint8_t(colour >> 16);
        p[1] = std::uint8_t(colour >> 8);
        p[2] = std::uint8_t(colour);
        p[3] = 255;
    }

    // Moves the pixels out, so nothing may be put on the canvas afterwards.
    SkinBitmap take() { return std::move(m_bitmap); }

private:
    std::span<const std::uint32_t> m_colors;
    SkinBitmap m_bitmap;
};

void paint_spectrum(Canvas& canvas, std::span<const float> bands, std::span<const float> peaks, std::uint32_t width,
                    std::uint32_t height) {
    const std::uint32_t count = std::uint32_t(std::max<std::size_t>(bands.size(), 1));
    // 76 pixels over 19 bands give a step of 4 and bars 3 wide; 38 pixels give a step of 2 and
    // bars 1 wide. With more bands than pixels the step stays 1, and the test against width drops
    // the bands past the right edge.
    const std::uint32_t step = std::max<std::uint32_t>(width / count, 1);
    const std::uint32_t bar_width = step >= 3 ? step - 1 : 1;
    for (std::uint32_t band = 0; band < bands.size(); ++band) {
        const std::int64_t v = rounded(clamp01(bands[band]) * float(height));
        // A band of 0.5 at height 16 gives v = 8 and top = 8, so rows 8 to 15 are filled; a band
        // of 0 gives top = 16 and no rows.
        const std::uint32_t top = v > std::int64_t(height) ? 0 : height - std::uint32_t(v);
        for (std::uint32_t c = 0; c < bar_width; ++c) {
            const std::uint64_t x = std::uint64_t(step) * band + c;
            if (x >= width)
                continue;
            // The colour follows the row, not the bar's height: at height 16 each row has its own
            // index, while at height 5 the rows take 2, 5, 8, 11 and 14.
            for (std::uint32_t y = top; y < height; ++y)
                canvas.put(std::uint32_t(x), y, BAR_TOP + (16 * std::size_t(y)) / height);
        }
        // The negated comparison also skips a peak that is NaN. The shaded picture passes no
        // peaks, so its bands stop here.
        if (band >= peaks.size() || !(peaks[band] > PEAK_DRAWN_ABOVE))
            continue;
        const std::int64_t pv = rounded(clamp01(peaks[band]) * float(height));
        // The mark sits one row above a bar of the same value: 0.5 at height 16 gives row 7 over a
        // bar starting at row 8. A full peak would land on row -1 and is clamped to 0.
        const std::int64_t row = std::clamp<std::int64_t>(std::int64_t(height) - (pv + 1), 0, std::int64_t(height) - 1);
        for (std::uint32_t c = 0; c < bar_width; ++c) {
            const std::uint64_t x = std::uint64_t(step) * band + c;
            if (x < width)
                canvas.put(std::uint32_t(x), std::uint32_t(row), PEAK);
        }
    }
}

void paint_wave(Canvas& canvas, std::span<const float> samples, std::uint32_t width, std::uint32_t height) {
    const std::int64_t half = height / 2;
    // Scales the distance from the centre line to the colour steps: at height 16 half is 8 and d
    // is 9, so the top row gets 5 * 8 / 9 = 4 and the centre 0.
    const std::int64_t d = half == 0 ? 2 : half + 1;
    std::int64_t previous = 0;
    for (std::uint32_t x = 0; x < width; ++x) {
        // 76 samples over 38 columns take every second sample. An empty span gives index 0, which
        // fails the next test and draws a flat line.
        const std::size_t index = std::size_t(std::uint64_t(x) * samples.size() / width);
        const float s = index < samples.size() ? samples[index] : 0.0f;
        const std::int64_t y = std::clamp<std::int64_t>(half - rounded(s * float(half)), 0, std::int64_t(height) - 1);
        // Each column is filled from the previous row to its own, so a steep wave stays unbroken;
        // the first column has no predecessor and draws one pixel.
        const std::int64_t from = x == 0 ? y : std::min(y, previous);
        const std::int64_t to = x == 0 ? y : std::max(y, previous);
        for (std::int64_t r = from; r <= to; ++r)
            canvas.put(x, std::uint32_t(r),
                       WAVE_CENTRE + std::size_t(std::min<std::int64_t>(4, 5 * std::abs(r - half) / d)));
        previous = y;
    }
}

}  // namespace

ClassicVisStateRef make_classic_vis_state(ClassicSkinRef skin, std::function<bool()> is_native_playing) {
    auto state = std::make_shared<ClassicVisState>();
    state->skin = std::move(skin);
    state->frame_count = std::make_shared<std::uint32_t>(0);
    state->peaks = std::make_shared<std::vector<float>>(VIS_BANDS, 0.0f);
    state->main_image = framework::reactive::create_signal(std::optional<framework::ui::Image>());
    state->shade_image = framework::reactive::create_signal(std::optional<framework::ui::Image>());
    state->is_native_playing = std::move(is_native_playing);
    return state;
}

std::vector<float> synthetic_bands(std::uint32_t frame_count) {
    const float t = float(frame_count) * 0.21f;
    const float u = 2.7f * t;
    std::vector<float> bands(VIS_BANDS);
    for (std::size_t i = 0; i < VIS_BANDS; ++i) {
        const float fi = float(i);
        // Each band swings at its own rate, so the bars do not move in step, and the last factor
        // lowers the higher bands, down to 0.4 for band 18.
        bands[i] = (0.55f + 0.3f * std::sin(t * (1.0f + 0.13f * fi)) + 0.15f * std::sin(u + fi)) * (1.0f - fi / 30.0f);
    }
    return bands;
}

std::vector<float> synthetic_samples(std::uint32_t frame_count) {
    const float t = float(frame_count) * 0.21f;
    std::vector<float> samples(VIS_SAMPLES);
    for (std::size_t k = 0; k < VIS_SAMPLES; ++k)
        samples[k] = 0.6f * std::sin(0.35f * float(k) + 3.0f * t);
    return samples;
}

SkinBitmap paint_classic_vis_pixels(std::span<const std::uint32_t> colors, VisMode mode, std::span<const float> bands,
                                    std::span<const float> peaks, std::span<const float> samples, std::uint32_t width,
                                    std::uint32_t height) {
    Canvas canvas(colors, width, height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            canvas.put(x, y, BACKGROUND);
    // The dots go on odd rows and columns, before the bars or the wave, which then cover them.
    if (height > 8 && width >= 2) {
        for (std::uint32_t y = 1; y < height; y += 2)
            for (std::uint32_t x = 1; x < width; x += 2)
                canvas.put(x, y, GRID);
    }
    if (mode == VisMode::Spectrum)
        paint_spectrum(canvas, bands, peaks, width, height);
    else if (mode == VisMode::Oscilloscope)
        paint_wave(canvas, samples, width, height);
    return canvas.take();
}

framework::ui::Image paint_classic_vis(std::span<const std::uint32_t> colors, VisMode mode,
                                       std::span<const float> bands, std::span<const float> peaks,
                                       std::span<const float> samples, std::uint32_t width, std::uint32_t height) {
    return classic_rgba_to_image(
        to_sprite_image(paint_classic_vis_pixels(colors, mode, bands, peaks, samples, width, height)));
}

void classic_vis(ClassicVisState& state, bool active) {
    // 1. The mode and the engine's word, without subscribing.
    const VisMode mode = read_vis_mode();
    // An empty reader counts as not playing; it is tested first because calling an empty
    // std::function throws.
    const bool native = active && state.is_native_playing && framework::reactive::untrack(state.is_native_playing);
    // 2. The frame's number.
    const std::uint32_t frame = ++*state.frame_count;
    // 3. The input.
    std::vector<float> bands(VIS_BANDS, 0.0f);
    std::vector<float> samples(VIS_SAMPLES, 0.0f);
    if (active && native) {
        bands = audio::spectrum_bands(VIS_BANDS);
        samples = audio::waveform_points(VIS_SAMPLES);
    } else if (active) {
        bands = synthetic_bands(frame);
        samples = synthetic_samples(frame);
    }
    // 4 and 5. The peaks rise to a band or fall, and a copy is painted.
    std::vector<float>& peaks = *state.peaks;
    // A peak jumps to a higher band at once and otherwise sinks by a fixed step, stopping at 0.
    // Silent input therefore lets the marks fall, about 50 frames from the top.
    for (std::size_t i = 0; i < std::min(VIS_BANDS, peaks.size()); ++i) {
        if (peaks[i] < bands[i])
            peaks[i] = bands[i];
        else
            peaks[i] = std::max(peaks[i] - VIS_PEAK_FALL, 0.0f);
    }
    const std::vector<float> peak_copy = peaks;
    // 6 and 7. The two pictures.
    const std::vector<std::uint32_t> no_colours;
    // Without a skin the list is empty, and put paints every index in VIS_MISSING_COLOR.
    const std::vector<std::uint32_t>& colors = state.skin ? state.skin->vis_colors : no_colours;
    state.main_image.set(paint_classic_vis(colors, mode, bands, peak_copy, samples, VIS_MAIN_WIDTH, VIS_MAIN_HEIGHT));
    state.shade_image.set(paint_classic_vis(colors, mode, bands, {}, samples, VIS_SHADE_WIDTH, VIS_SHADE_HEIGHT));
}

// The result is the active flag for the next frame. When playback stops with a peak at 0.3 it is
// false, so silent frames run until the last peak reaches 0, and then nullopt ends them.
std::optional<bool> classic_vis_tick_frame(const std::vector<float>& peaks, bool is_playing, VisMode mode) {
    const bool live = is_playing && mode != VisMode::Off;
    const bool any_peak = std::any_of(peaks.begin(), peaks.end(), [](float peak) { return peak > 0.0f; });
    if (any_peak)
        return live;
    if (live)
        return true;
    return std::nullopt;
}

VisMode read_vis_mode() {
    return settings::use_settings_ctx().with_untracked([](const settings::Settings& s) { return s.winamp.vis; });
}

}  // namespace tolvex::skins
