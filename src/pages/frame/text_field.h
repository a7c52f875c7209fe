#pragma once
// The filter field of the pages: a 36 px rounded box with a leading icon and a one-line
// input bound to the caller's text signal. Every edit writes the whole text into the signal; a write to
// the signal from elsewhere shows in the field. The border turns to the "ring" colour while the field
// has the keyboard focus; Enter runs `on_submit` when there is one. The caller sets the width on the
// returned element.
// Engine thread only; the signal belongs to the caller and outlives the field.

#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"
#include "kit/controls/icon_set.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tolvex::pages {

inline constexpr const char* TEXT_FIELD_TEST_ID = "filter-field";

// A secret field shows dots in place of what is typed.
enum class FieldEcho : std::uint8_t { Shown, Hidden };

// The width at which a field with a leading icon shows `placeholder` whole, for callers whose set width
// may be too short for a language with longer words.
[[nodiscard]] float width_for_placeholder(const std::string& placeholder);

[[nodiscard]] framework::ui::Element text_field(framework::reactive::Signal<std::string> text, std::string placeholder,
                                                std::optional<kit::Icon> icon, std::function<void()> on_submit = {},
                                                FieldEcho echo = FieldEcho::Shown);

}  // namespace tolvex::pages
