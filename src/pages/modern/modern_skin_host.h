#pragma once
// The skinned player's host. With a modern skin loaded, mounting it makes a fresh engine for the skin,
// reads the scripts' stored values, builds the skin's containers, layouts and objects, runs its scripts
// (their errors are logged once), keeps all of it in the engine thread's host slot, starts the player
// feed and the frame and visualiser timers, and shows one desktop window per visible container; its
// cleanup releases the state it made (never a newer host's), writing the stored values that wait.
// Without a modern skin it opens the classic player's window instead.
// Engine thread only; mounted untracked, and mounted anew (never re-run) when the loaded skin changes.

#include "framework/ui/element/element.h"

#include <string>
#include <string_view>

namespace tolvex::pages::modern {

[[nodiscard]] framework::ui::Element modern_skin_host();

// What the shell shows while the player kind is "winamp": one host, made anew whenever the loaded modern
// skin changes (whether there is one, and which loaded record it is), and only then.
[[nodiscard]] framework::ui::Element skin_player_mount();

// An error text as the log shows the first script error: Some("...") with quotes, backslashes and control
// characters escaped.
[[nodiscard]] std::string optional_text_debug(std::string_view text);

}  // namespace tolvex::pages::modern
