#pragma once
// Colour picker: the ready-made controls for choosing one colour, stacked in a panel: a saturation and
// brightness area (saturation across, brightness up), a hue slider, a hex field and a row of swatches.
// It shows the colour it is given (a closure read tracked) and reports the user's choices with
// on_change(colour, phase): every position of a drag on the area or the hue slider Live, its end Final;
// a click, a key on the slider, Enter in the hex field (a colour that reads) and a swatch Final. It works
// in hue, saturation and brightness and keeps its hue while the colour is grey. The caller writes its own
// state and puts the panel where it likes (a popover).
// Engine thread only; owned by the owner current at the call.

#include "framework/ui/controls/value_slider.h"
#include "framework/ui/element/element.h"
#include "framework/ui/theme/colour.h"

#include <functional>
#include <string>
#include <vector>

namespace framework::ui {

// Hue (turns), saturation, brightness and alpha, each 0..1.
struct Hsba {
    float h = 0;
    float s = 0;
    float b = 0;
    float a = 1;
    bool operator==(const Hsba&) const = default;
};

[[nodiscard]] Hsba hsla_to_hsba(Hsla colour);
[[nodiscard]] Hsla hsba_to_hsla(Hsba colour);

struct ColourPickerProps {
    std::function<Hsla()> value;
    std::function<void(Hsla, SliderPhase)> on_change;
    std::vector<Hsla> swatches;
    std::string area_label = "Saturation and brightness";
    std::string hue_label = "Hue";
    std::string hex_label = "Hex color";
};

inline constexpr const char* COLOUR_AREA_CLASS = "colour-area";
inline constexpr const char* COLOUR_HUE_CLASS = "colour-hue";
inline constexpr const char* COLOUR_HEX_CLASS = "colour-hex";
inline constexpr const char* COLOUR_SWATCH_CLASS = "colour-swatch";
inline constexpr float COLOUR_AREA_HEIGHT_PX = 150.0f;

Element colour_picker(ColourPickerProps props);

}  // namespace framework::ui
