#pragma once
// Value slider: a ready-made horizontal slider over a range (0 to 100 by default) in whole steps. It shows
// the value it is given (a closure read tracked) and reports the user's choices with on_change(value,
// phase): while the thumb is dragged every new position is reported Live, the release reports the last
// one Final; a click reports Final; keys (arrows by one step, Page Up and Page Down by ten steps, Home and
// End to the ends) report Final. The caller writes its own state. The look is a 28 px high row with a 10
// px pill track, a filled range and a 20 px round thumb; the caller's styles go over each part.
//     value_slider({.value = [=] { return tint.get() * 100; },
//                   .on_change = [=](float v, SliderPhase p) { set_tint(v / 100, p); }, .label = "Tint"});
// Engine thread only; owned by the owner current at the call.

#include "framework/ui/element/element.h"
#include "framework/ui/style/style.h"

#include <cstdint>
#include <functional>
#include <string>

namespace framework::ui {

enum class SliderPhase : std::uint8_t { Live, Final };

struct ValueSliderProps {
    std::function<float()> value;
    std::function<void(float, SliderPhase)> on_change;
    std::string label;  // the accessible label
    float min = 0;
    float max = 100;
    float step = 1;
    Style root_style;
    Style track_style;
    Style range_style;
    Style thumb_style;
};

inline constexpr const char* VALUE_SLIDER_CLASS = "value-slider";
inline constexpr const char* VALUE_SLIDER_THUMB_CLASS = "value-slider-thumb";

// The value at x px on a track `width` px wide, snapped to the step and held in the range (0 width: min).
[[nodiscard]] float slider_value_at(float x, float width, const ValueSliderProps& props);

Element value_slider(ValueSliderProps props);

}  // namespace framework::ui
