#pragma once
// The classic horizontal slider, one builder for the seek bars and the volume and balance sliders: a
// track at skin pixels holding a thumb that follows the value while idle, follows the pointer while
// panned (writing nothing), and writes once where it is let go; a plain press writes the value under
// the thumb's centre. Travel is never below one pixel, so a track no wider than its thumb still works.
// Engine thread only; its state ends with the element.

#include "framework/ui/element/element.h"
#include "framework/ui/image/image.h"
#include "pages/classic/classic_sprites.h"
#include "skins/classic/classic_skin.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tolvex::pages::classic {

// Where the value comes from (a fraction 0..1, tracked) and where a new one goes.
struct SliderValue {
    std::function<float()> source;
    std::function<void(float)> sink;
};

struct ThumbSize {
    float width = 0;
    float height = 0;
    float top = 0;
    float left = 0;
};

// Which way the thumb travels; a vertical slider takes its presses and pans along y, with the thumb's
// height and the track's height.
enum class SliderAxis : std::uint8_t { Horizontal, Vertical };

[[nodiscard]] framework::ui::Element classic_slider(SliderValue value, SpriteSource thumb_sprite,
                                                    std::optional<framework::ui::Image> pressed, float scale,
                                                    SkinRect track, ThumbSize thumb, std::string label,
                                                    SliderAxis axis = SliderAxis::Horizontal);

// The fraction a press at `x` px along the track gives, and a pan's end offset gives.
[[nodiscard]] float press_fraction(float x, float thumb_width, float scale, float travel);
[[nodiscard]] float pan_end_fraction(std::optional<float> offset, float travel);
[[nodiscard]] float slider_travel(float track_width, float thumb_width, float scale);

// The seek bars' value: the playback fraction, and a seek to that share of the duration.
[[nodiscard]] SliderValue playback_fraction_value();
[[nodiscard]] float playback_fraction(std::uint64_t position_ms, std::optional<std::uint64_t> duration_ms);
void fraction_to_position_ms(float fraction);
// The volume (0..1) and the balance ((balance + 1) / 2, written back as 2f − 1) from the settings.
[[nodiscard]] SliderValue volume_value();
[[nodiscard]] SliderValue balance_value();

// Frame k of n for a slider background: (n − 1) × v rounded half away from zero, v clamped to 0..1.
[[nodiscard]] std::optional<std::size_t> slider_frame(std::size_t frames, float value);

// The main window's sliders: volume and balance with their frame backgrounds, and the position bar,
// which exists while a track is current.
[[nodiscard]] framework::ui::Element volume_background(const skins::ClassicSkinRef& skin, float scale);
[[nodiscard]] framework::ui::Element balance_background(const skins::ClassicSkinRef& skin, float scale);
[[nodiscard]] framework::ui::Element volume_slider(const skins::ClassicSkinRef& skin, float scale);
[[nodiscard]] framework::ui::Element balance_slider(const skins::ClassicSkinRef& skin, float scale);
[[nodiscard]] framework::ui::Element position_bar(const skins::ClassicSkinRef& skin, float scale);

}  // namespace tolvex::pages::classic
