#pragma once
// Switch: an on/off control. It shows the value it is given (a closure read tracked, or a fixed
// value) and reports the user's wish to flip it with on_change(new value); the caller writes its own
// state, so a refused change leaves the switch as it was. A press, or Enter or Space while it has the
// focus, flips it. The default look is a 38×22 pill track with an 18×18 knob 2 px inside it; the knob
// slides and the track recolours over 240 ms. The caller's styles go over it; the knob is styled with
// knob_style and follows the selected state, so `selected(...)` blocks style the on state.
//     switch_control({.value = [=] { return shuffle.get(); }, .on_change = [=](bool on) { shuffle.set(on); },
//                     .label = "Shuffle"});
// Engine thread only; owned by the owner current at the call.

#include "framework/ui/element/element.h"
#include "framework/ui/style/declaration.h"

#include <functional>
#include <string>

namespace framework::ui {

struct SwitchProps {
    Source<bool> value = false;
    std::function<void(bool)> on_change;
    Source<bool> disabled = false;
    std::string label;  // the accessible label
    Style track_style;
    Style knob_style;
};

Element switch_control(SwitchProps props);

}  // namespace framework::ui
