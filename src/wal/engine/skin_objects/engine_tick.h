#pragma once
// One frame of the engine: fires the running timers whose delay has passed (once each, however late, and
// at least 10 ms apart), steps the animated layers that play, and moves objects along their planned moves.
// The page host calls it once a frame with its monotonic tick clock in milliseconds; any epoch will do.
// Engine thread; runs scripts.

#include "wal/engine/core/skin_engine.h"

namespace tolvex::wal::engine {

// The shortest period of a timer, whatever delay a script sets.
inline constexpr double MIN_TIMER_PERIOD_MS = 10.0;

void tick_skin_engine(SkinEngine& engine, double now_ms);

}  // namespace tolvex::wal::engine
