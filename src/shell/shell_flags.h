#pragma once
// The shell's two per-thread flags besides the route: whether the now-playing view is open, and whether
// the user opened the sidebar by hand in a window narrower than 980 px. The root makes both (through
// init_shell_state). Until then the now-playing flag reads false and set_now_playing_open does nothing,
// and an empty sidebar slot reads as "not opened", so the sidebar counts as collapsed there. Beside the
// flag sits the view's close handler: closing hands over to it (it plays the exit and finishes later),
// and a close asked for while the slot is empty drops the flag at once.
// Engine thread only.

#include "framework/reactive/signal.h"

#include <functional>
#include <optional>

namespace tolvex::shell {

// Made by init_shell_state (navigation.h), in its order.
void init_now_playing_flag();
void init_sidebar_opened_flag();

// Tracked; false before the root made the flag.
[[nodiscard]] bool read_now_playing_open();
// true: sets the flag. false: takes the close handler out of its slot and calls it (the flag stays until
// the handler finishes); with the slot empty, clears the flag at once.
void set_now_playing_open(bool open);
// Stores the view's close handler (an empty function empties the slot, releasing what it held).
void set_now_playing_close_handler(std::function<void()> handler);
// The last step of closing: empties the handler slot and clears the flag.
void finish_now_playing_close();

// The flag's signal, or nothing before the root made it.
[[nodiscard]] std::optional<framework::reactive::Signal<bool>> sidebar_opened_flag();

}  // namespace tolvex::shell
