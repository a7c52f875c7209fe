#pragma once
// The shell's two per-thread flags besides the route: whether the now-playing view is open, and whether
// the user opened the sidebar by hand in a window narrower than 980 px. The root makes both (through
// init_shell_state). Until then the now-playing flag reads false and set_now_playing_open does nothing,
// and an empty sidebar slot reads as "not opened", so the sidebar counts as collapsed there.
// Engine thread only.

#include "framework/reactive/signal.h"

#include <optional>

namespace tolvex::shell {

// Made by init_shell_state (navigation.h), in its order.
void init_now_playing_flag();
void init_sidebar_opened_flag();

// Tracked; false before the root made the flag.
[[nodiscard]] bool read_now_playing_open();
// FIXME: the now-playing view runs its exit animation before the flag drops, once the view exists; until
// then closing clears the flag at once.
void set_now_playing_open(bool open);

// The flag's signal, or nothing before the root made it.
[[nodiscard]] std::optional<framework::reactive::Signal<bool>> sidebar_opened_flag();

}  // namespace tolvex::shell
