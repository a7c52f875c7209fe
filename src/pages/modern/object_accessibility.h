#pragma once
// What a screen reader learns of a skin's interactive objects: a button or a toggle named by its
// function (play, pause, previous, volume...) with the player bar's words, else by the skin's tooltip;
// a slider with its value (as a share of its range, in percent) that it may also set, as a drag's release
// would. A press from assistive technology (or Enter and Space) clicks the object as a left click would.
// Read from the engine once, when the element is built; an object the engine does not know stays as it is.
// Engine thread only; never called while the host's state is borrowed.

#include "framework/ui/element/element.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::pages::modern {

// The translated name of a standard action ("play", "prev", "toggle_shuffle" ...), none for others.
[[nodiscard]] std::optional<std::string> action_name(std::string_view action);

void describe_object(framework::ui::Element& element, std::uint32_t object);

}  // namespace tolvex::pages::modern
