#pragma once
// The filter field of the pages: a 36 px rounded box with an optional leading icon and a one-line
// input bound to the caller's text signal. Every edit writes the whole text into the signal; a write to
// the signal from elsewhere shows in the field. The border turns to the "ring" colour while the field
// has the keyboard focus. The caller sets the width on the returned element.
// Engine thread only; the signal belongs to the caller and outlives the field.

#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"

#include <cstdint>
#include <string>

namespace tolvex::pages {

inline constexpr std::uint8_t NO_ICON = 255;
inline constexpr const char* TEXT_FIELD_TEST_ID = "filter-field";

[[nodiscard]] framework::ui::Element text_field(framework::reactive::Signal<std::string> text, std::string placeholder,
                                                std::uint8_t icon);

}  // namespace tolvex::pages
