#pragma once
// What the page host does with a modern skin's requests, after the update step gave the engine back:
// play, pause, stop, skip and seek through the player's actions; volume, balance, equalizer, shuffle and
// repeat through the settings' writers (a changed equalizer curve is remembered for the track when the
// equalizer's auto switch is on); closing the skin's main window by the classic player's close rule; the
// app's window, the library page, the file picker and toasts. A skin cannot open addresses, and its
// minimise and menus do no more than bring the app forward (menus) or nothing (minimise, addresses).
// Engine thread only; reads untracked, so it never subscribes the caller.

#include "settings/settings.h"
#include "wal/engine/core/engine_action.h"

#include <cstdint>

namespace tolvex::pages::modern {

// Carries one request out; its text goes with it.
void run_engine_action(wal::engine::EngineAction action);

// A skin's repeat value as the setting: 0 off, 1 all, anything else one.
[[nodiscard]] settings::Repeat repeat_from_skin(std::int32_t value);
// A skin's equalizer level (-127..127, clamped) in dB (-12..12).
[[nodiscard]] float eq_db_from_skin(std::int32_t value);

}  // namespace tolvex::pages::modern
