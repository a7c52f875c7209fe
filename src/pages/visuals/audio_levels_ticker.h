#pragma once
// The analysis ticker: a signal holding the current AnalysisFrame and a local task that advances it
// every 33 ms from the player's state and the native engine's analysis tap. Missed ticks are not made up,
// and the task ends with the owner that started it (the page), so no frame is computed after it.
// Engine thread only; the signal and the task belong to the owner current at start.

#include "framework/reactive/signal.h"
#include "pages/visuals/analysis_frame.h"

#include <chrono>

namespace tolvex::pages::visuals {

inline constexpr std::chrono::milliseconds ANALYSIS_PERIOD{33};

using FrameSignal = framework::reactive::Signal<SharedFrame>;

// Creates the signal (an empty frame; every write notifies) and starts the ticker under the current owner.
FrameSignal start_audio_levels_ticker();

// One step: reads the frame untracked, computes the next one at the time elapsed since start_ms (the
// framework clock's milliseconds) and sets the signal.
void analyse_audio_frame(double start_ms, const FrameSignal& frame);

}  // namespace tolvex::pages::visuals
