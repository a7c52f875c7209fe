#pragma once
// The analysis ticker: a signal holding the current AnalysisFrame and a local task that advances it once
// a frame (60 a second) from the player's state and the native engine's analysis tap, so an effect draws
// a new picture for every frame the window presents. Missed ticks are not made up (a frame slower than
// the period delays the next tick, so the analysis never runs ahead of the frames), and the task ends
// with the owner that started it (the page), so no frame is computed after it.
// Engine thread only; the signal and the task belong to the owner current at start.

#include "framework/reactive/signal.h"
#include "pages/visuals/analysis_frame.h"

#include <chrono>

namespace tolvex::pages::visuals {

// One frame of 60 a second, the animation clock's frame.
inline constexpr std::chrono::nanoseconds ANALYSIS_PERIOD{16'666'667};

using FrameSignal = framework::reactive::Signal<SharedFrame>;

// Creates the signal (an empty frame; every write notifies) and starts the ticker under the current owner.
FrameSignal start_audio_levels_ticker();

// One step: reads the frame untracked, computes the next one at the time elapsed since start_ms (the
// framework clock's milliseconds) and sets the signal.
void analyse_audio_frame(double start_ms, const FrameSignal& frame);

}  // namespace tolvex::pages::visuals
