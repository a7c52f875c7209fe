#pragma once
// The session driver: an effect on the player's `generation` and nothing else. Each run drops the
// session of the previous run (its teardown runs) and, unless the player is stopped or has no current
// item, starts a new session for the current item. So every new item gets a new session, stop drops the
// session without starting another, and pause, play, seek and volume (which leave `generation` alone)
// reach the running session through the command queue.
// Engine thread only; the main window creates it and it lives as long as the window.

#include "framework/reactive/effect.h"

namespace tolvex::player {

[[nodiscard]] framework::reactive::Effect create_session_driver();

}  // namespace tolvex::player
