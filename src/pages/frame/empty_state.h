#pragma once
// The notice a page shows where a list has nothing to show: an icon in a tinted circle, a title, a
// body text and an optional action (a button built by the caller), centred, fading up into place once.
// An empty body still makes its text element, so blocks keep one spacing.
// Engine thread only; the block belongs to the owner current at the call.

#include "framework/ui/element/element.h"
#include "kit/controls/icon_set.h"

#include <optional>
#include <string>

namespace tolvex::pages {

inline constexpr const char* EMPTY_STATE_TEST_ID = "empty-state";
inline constexpr const char* EMPTY_STATE_TITLE_TEST_ID = "empty-state-title";

[[nodiscard]] framework::ui::Element empty_state_view(kit::Icon icon, std::string title, std::string body,
                                                      std::optional<framework::ui::Element> action);

}  // namespace tolvex::pages
