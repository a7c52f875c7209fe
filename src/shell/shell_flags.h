#pragma once
// The shell's two per-thread flags besides the route: whether the now-playing view is open, and whether
// the user opened the sidebar by hand in a window narrower than 980 px. The root makes both (through
// init_shell_state). Until then the now-playing flag reads false and set_now_playing_open does nothing,
// and an empty sidebar slot reads as "not opened", so the sidebar counts as collapsed there.
// The close-handler slot lets the now-playing view run its exit animation before the flag drops: a close
// request takes the handler out and calls it, and the handler clears the flag when it is done.
// Engine thread only.

#include "framework/reactive/signal.h"

#include <functional>
#include <memory>
#include <optional>

namespace tolvex::shell {

// Made by init_shell_state (navigation.h), in its order.
void init_now_playing_flag();
void init_sidebar_opened_flag();

// Tracked; false before the root made the flag.
[[nodiscard]] bool read_now_playing_open();
// true: opens the now-playing view. false: calls and drops the registered close handler, when there is
// one (it clears the flag itself when its animation ends), else clears the flag at once.
void set_now_playing_open(bool open);
// Clears the flag without asking a handler (the handler itself calls it at the end of its animation).
void clear_now_playing_open();

using CloseHandler = std::shared_ptr<const std::function<void()>>;
// Replaces the content of the close-handler slot; nothing empties it.
void set_thread_local_handler(std::optional<CloseHandler> handler);

// The flag's signal, or nothing before the root made it.
[[nodiscard]] std::optional<framework::reactive::Signal<bool>> sidebar_opened_flag();

}  // namespace tolvex::shell
