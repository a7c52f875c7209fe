#pragma once
// The frame step: every 16 ms the platter eases towards its motor speed (or follows the hand), the
// tonearm swings onto the record and follows the track's progress, the deck plays, pauses and catches
// the player up, and the rate, filter and echo go to the audio side when they changed. The step and the
// pointer time stamps read one monotonic clock, the framework clock.
// Engine thread only; the task belongs to the page that starts it and ends with it.

#include "deck/deck_state.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"

#include <chrono>

namespace tolvex::deck {

inline constexpr std::chrono::milliseconds DECK_FRAME_PERIOD{16};

using DeckSignal = framework::reactive::Signal<DeckState>;
using GeometryMemo = framework::reactive::Memo<DeckGeometry>;

// What the frame task keeps between steps.
struct DeckFrames {
    double previous_ms = 0;
    GeometryMemo geometry;
    DeckSignal state;
};

// One step, `frames.previous_ms` moving to the clock's reading.
void advance_deck(DeckFrames& frames);

// Starts the 16 ms task under the current owner; the first step is due one period from now.
void run_deck_frames(DeckFrames frames);

}  // namespace tolvex::deck
