#pragma once
// The program's own horizontal slider: a thin rounded track with a brand-gradient fill and a round thumb
// that shows on hover and while dragging. It holds no value: a follow effect shows the source's fraction,
// a click commits the fraction under the pointer, and a drag puts the fill at the pointer and moves it with
// the pointer (the input layer moves it, no program code runs per move and nothing is laid out) and commits
// once, at release.
// It takes keyboard focus (Tab) and the arrow keys, Page Up and Down, Home and End, which commit at once;
// Space and Enter go on to the window (play or pause). It takes no wheel. A screen reader reads and sets
// its value as a percentage, or as the source's reading says (the position as a time).
//     slider_host(style().grow(1).min_width(40), "Volume",
//                 {.initial_fraction = read_volume_untracked, .live_fraction = live, .commit = set_volume});
// Engine thread only; a slider and its effect belong to the owner current when it is built.

#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"
#include "framework/ui/input/events.h"
#include "framework/ui/layout/geometry.h"
#include "framework/ui/style/style.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::kit {

// How assistive technology reads a slider in place of a percentage: the value in the control's own units
// with its range, its step and its words ("0:18 of 3:00"), and where a value it asks for goes. The step
// is also what an arrow key moves the slider by.
struct SliderReading {
    // Tracked: read when assistive technology asks, and again after the slider tells it of a change.
    std::function<framework::ui::AccessibleValue()> value;
    std::function<void(double value)> set;
};

// Where a slider's value comes from and where a chosen value goes.
struct SliderSource {
    // Read once, untracked, when the slider is built: where the fill starts.
    std::function<float()> initial_fraction;
    // Read inside the follow effect (tracked): the fill shows it whenever no drag is running.
    std::function<float()> live_fraction;
    // Takes a chosen fraction, 0 to 1: on a click, and once at the end of a drag.
    std::function<void(float fraction)> commit;
    // None: a screen reader reads and sets the fraction as a percentage, in SLIDER_KEY_STEP steps.
    std::optional<SliderReading> reading;
};

struct SliderProps {
    // The control's name, kept as its accessible label (never drawn); none leaves the label empty.
    std::shared_ptr<const std::string> label;
    // The host's measured width in whole px; below 1 px the slider counts as 1 px long.
    float width = 0;
};

inline constexpr float SLIDER_HEIGHT_PX = 20.0f;
// What an arrow key moves the fraction by, and Page Up or Down.
inline constexpr float SLIDER_KEY_STEP = 0.05f;
inline constexpr float SLIDER_PAGE_STEP = 0.2f;
inline constexpr float SLIDER_TRACK_HEIGHT_PX = 4.0f;
inline constexpr float SLIDER_THUMB_PX = 12.0f;

// The class names of the slider's parts, for the views' tests.
inline constexpr const char* SLIDER_CLASS = "slider";
inline constexpr const char* SLIDER_TRACK_CLASS = "slider-track";
inline constexpr const char* SLIDER_FILL_CLASS = "slider-fill";
inline constexpr const char* SLIDER_THUMB_CLASS = "slider-thumb";

// Lets assistive technology read and set a fraction (0..1) as a percentage: the element's accessible value
// (0..100, in steps of `step` × 100) and a requested value committed as its fraction. The caller tells
// changes with notify_accessible_value.
void expose_fraction_as_percent(framework::ui::Element& element, std::function<float()> live,
                                std::function<void(float)> commit, float step);

// The length every conversion between px and fractions uses: never below 1, so never a division by 0.
[[nodiscard]] float slider_track_length(float width);
// The fraction of a pointer position x (px from the left edge) on a track of that length, within 0..1.
[[nodiscard]] float slider_fraction_at(float x, float track_length);

// The slider for one width. It is built anew when the width changes (the host does that), which starts
// it again at rest with the fill at the source's current fraction.
[[nodiscard]] framework::ui::Element slider(const SliderProps& props, const SliderSource& source);

// The host's layout handler: keeps `width` at the laid-out width rounded to whole px (an equal width
// notifies nobody, so the slider is rebuilt only when the rounded width changes).
void store_slider_width(const framework::reactive::Signal<float>& width, framework::ui::layout::Size size);

// A host element (20 px high, its child centred vertically, plus `host_style`) that measures itself and
// holds the slider for its rounded width, labelled `label`.
[[nodiscard]] framework::ui::Element slider_host(const framework::ui::Style& host_style, std::string label,
                                                 SliderSource source);

}  // namespace tolvex::kit
