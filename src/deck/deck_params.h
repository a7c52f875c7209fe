#pragma once
// Where the deck's rate, filter and echo go: an item the native engine plays (a local audio file, opened
// or not yet) gets all three through the engine's deck values (kept process-wide for when it opens); a web item gets
// only a playback rate through its plug-in, never below 0 and at most one command per 90 ms (a held-back rate follows
// 100 ms later; crossing 0.07, a stop or start, goes out at once); a radio station gets nothing.
// Engine thread only; the web rate state is one per engine thread.

#include "deck/deck_state.h"

#include <cstdint>

namespace tolvex::plugins {
class SourcePlugin;
}  // namespace tolvex::plugins

namespace tolvex::deck {

// What the deck can do with the current item. `effects` is always `native`.
struct DeckSupport {
    bool speed = false;
    bool native = false;
    bool effects = false;

    bool operator==(const DeckSupport&) const = default;
};

inline constexpr double WEB_RATE_SPACING_MS = 90.0;
inline constexpr double WEB_RATE_FLUSH_MS = 100.0;
inline constexpr float WEB_RATE_STOP_EDGE = 0.07f;

// Tracked: follows the current item and the player's stream information.
[[nodiscard]] DeckSupport deck_support();

// Hands (rate, filter, echo) on by what plays the current item and records them as sent in `state`,
// also when nothing could take them.
void route_deck_params(DeckState& state, float rate, float filter, float echo);

// Records the rate as the last one sent and asks the plug-in for it in a local task (not awaited).
void send_web_rate(const plugins::SourcePlugin& plugin, float rate);
// Starts the trailing send of the held-back rate, 100 ms from now.
void schedule_web_rate_flush(const plugins::SourcePlugin& plugin);

// The page's clean-up: drops a held-back rate, leaves the engine's and the process-wide deck values
// neutral whatever plays, and asks a web item that was sent another rate for 1.0.
void restore_deck_output();

// The web hand-off's record, for tests.
struct WebRateState {
    float last_rate = 1.0f;
    double last_sent_ms = 0;
    bool pending = false;
    float pending_rate = 0;
};
[[nodiscard]] WebRateState web_rate_state();
void reset_web_rate_state_for_tests();

}  // namespace tolvex::deck
