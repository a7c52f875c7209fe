#pragma once
// A text signal that does not compare: every write wakes its readers, also a write of the same text.
// The pages keep a playlist's id in one, so a handler reads the id the page shows at the moment of the
// press rather than a copy taken when the page was built.
// Engine thread only; the signal belongs to the owner current at the call (the page's).

#include "framework/reactive/signal.h"

#include <string>

namespace tolvex::pages {

[[nodiscard]] framework::reactive::Signal<std::string> string_signal_new(std::string text);

}  // namespace tolvex::pages
