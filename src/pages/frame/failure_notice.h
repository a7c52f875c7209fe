#pragma once
// The notice a section shows when its content could not be fetched: the source's message beside a
// "Try again" button, on a faint destructive tint, in a row that wraps so the button drops below a
// message that needs the width. destructive_tint is that background: the theme's "destructive" at 8 %
// of its alpha, following theme and appearance changes.
// Engine thread only; the notice belongs to the owner current at the call.

#include "framework/ui/element/element.h"
#include "framework/ui/theme/colour.h"

#include <functional>
#include <string>

namespace tolvex::pages {

inline constexpr const char* FAILURE_NOTICE_CLASS = "failure-notice";
inline constexpr const char* FAILURE_RETRY_CLASS = "failure-retry";

// Tracked: read inside a bound style.
[[nodiscard]] framework::ui::ThemeColor destructive_tint();

// `message` as given (a source's own text); pressing "playlists.retry" runs `retry`.
[[nodiscard]] framework::ui::Element failure_notice(std::string message, std::function<void()> retry);

// The large outlined "Try again" of a whole page's failure block (the radio's lists, a search): the
// refresh icon and `label`.
[[nodiscard]] framework::ui::Element large_retry_button(std::string label, std::string test_id,
                                                        std::function<void()> retry);

}  // namespace tolvex::pages
