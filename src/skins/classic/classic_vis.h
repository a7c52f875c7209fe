#pragma once
// The classic visualiser: a spectrum with falling peak marks or an oscilloscope, painted pixel by pixel
// in the skin's viscolor.txt colours into a 76 × 16 picture (the main window) and a 38 × 5 one (the
// shaded window), both enlarged four times like every sprite. Sound comes from the native engine's
// analysis tap while it plays the current item; for streams and web sources a sine pattern stands in, so
// the bars still move. The classic player's root owns the state and runs a frame every 33 ms.
// Engine thread only (the state's signals); paint_classic_vis is pure and runs anywhere.

#include "framework/reactive/signal.h"
#include "framework/ui/image/image.h"
#include "settings/settings.h"
#include "skins/classic/classic_skin.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tolvex::skins {

inline constexpr std::size_t VIS_BANDS = 19;
inline constexpr std::size_t VIS_SAMPLES = 76;
inline constexpr std::uint32_t VIS_MAIN_WIDTH = 76;
inline constexpr std::uint32_t VIS_MAIN_HEIGHT = 16;
inline constexpr std::uint32_t VIS_SHADE_WIDTH = 38;
inline constexpr std::uint32_t VIS_SHADE_HEIGHT = 5;
// How far a peak falls each frame (about 1.7 s from the top at 30 frames a second).
inline constexpr float VIS_PEAK_FALL = 0.02f;
// The colour of an index the skin's list lacks.
inline constexpr std::uint32_t VIS_MISSING_COLOR = 0x00FF00;

struct ClassicVisState {
    ClassicSkinRef skin;  // only vis_colors is read
    // Frames run so far, wrapping, and each band's peak (0..1): changed in place, notifying nobody.
    std::shared_ptr<std::uint32_t> frame_count;
    std::shared_ptr<std::vector<float>> peaks;
    framework::reactive::Signal<std::optional<framework::ui::Image>> main_image;
    framework::reactive::Signal<std::optional<framework::ui::Image>> shade_image;
    // Whether the native engine has reported the current item's stream format (the player's stream
    // information flag), read without subscribing: the player sits above the skins, so its owner hands
    // the reader in.
    std::function<bool()> is_native_playing;
};

using ClassicVisStateRef = std::shared_ptr<ClassicVisState>;

// A new state under the current owner: frame 0, 19 zero peaks, no pictures yet.
[[nodiscard]] ClassicVisStateRef make_classic_vis_state(ClassicSkinRef skin, std::function<bool()> is_native_playing);

// One frame: counts it, takes 19 bands and 76 samples (silence when not active, the tap while the native
// engine plays, else the sine pattern), lets the peaks rise or fall, and paints both pictures.
void classic_vis(ClassicVisState& state, bool active);

// What a 33 ms tick does: nothing (nullopt) while nothing moves, else one frame, active or not. Moving:
// any peak above 0, or playing with the mode not off.
[[nodiscard]] std::optional<bool> classic_vis_tick_frame(const std::vector<float>& peaks, bool is_playing,
                                                         settings::VisMode mode);

// The sine pattern that stands in for sound: 19 bands between 0.04 and 1, 76 samples of a wave.
[[nodiscard]] std::vector<float> synthetic_bands(std::uint32_t frame_count);
[[nodiscard]] std::vector<float> synthetic_samples(std::uint32_t frame_count);

// The picture: background, grid dots when taller than 8, then the bars with their peaks, the wave, or
// nothing ("off"), enlarged four times.
[[nodiscard]] framework::ui::Image paint_classic_vis(std::span<const std::uint32_t> colors, settings::VisMode mode,
                                                     std::span<const float> bands, std::span<const float> peaks,
                                                     std::span<const float> samples, std::uint32_t width,
                                                     std::uint32_t height);
// The same pixels before enlarging (tests read them).
[[nodiscard]] SkinBitmap paint_classic_vis_pixels(std::span<const std::uint32_t> colors, settings::VisMode mode,
                                                  std::span<const float> bands, std::span<const float> peaks,
                                                  std::span<const float> samples, std::uint32_t width,
                                                  std::uint32_t height);

// The vis field of the settings, read without subscribing.
[[nodiscard]] settings::VisMode read_vis_mode();

}  // namespace tolvex::skins
