#pragma once
// What moves a modern skin on its own: the frame tick (every 20 ms on the framework's monotonic tick clock:
// script timers and animated layers, then the page update step) and the visualiser feed (every 33 ms while
// playing: the output's spectrum and waveform for items the program decodes itself, a made-up moving
// picture for web and radio items; paused or stopped, the picture stays as it was). After a stall each
// timer fires once and keeps its period, never a burst.
// Engine thread only; both timers end with the owner that started them (the host).

#include "framework/reactive/signal.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tolvex::pages::modern {

inline constexpr std::size_t VIS_BANDS = 24;
inline constexpr std::size_t VIS_POINTS = 76;

struct VisData {
    std::vector<float> spectrum = std::vector<float>(VIS_BANDS, 0.0f);   // 0..1, lowest band first
    std::vector<float> waveform = std::vector<float>(VIS_POINTS, 0.0f);  // -1..1, oldest first

    bool operator==(const VisData&) const = default;
};

// The made-up picture of feed frame `frame` (counted from 1 while playing).
[[nodiscard]] VisData synthetic_vis(std::uint32_t frame);

// One tick: the engine's timers and animations at the tick clock's time when the engine is free, then the
// update step in every case.
void frame_tick();

// One visualiser frame: nothing unless playing; else the frame counter advances and `vis` gets the
// output's analysis (native items) or the made-up picture.
void feed_visualiser(std::uint32_t& frame_counter, framework::reactive::Signal<VisData> vis);

// Makes the page's visualiser signal (zeros), puts it in the page's slot and starts both timers under the
// current owner; `after_first_ticks`, when given, is called once the frame tick has run `first_ticks` times.
framework::reactive::Signal<VisData> start_frame_timers(std::uint32_t first_ticks = 0,
                                                        std::function<void()> after_first_ticks = {});

// The page's visualiser signal while a host runs.
[[nodiscard]] std::optional<framework::reactive::Signal<VisData>> modern_vis();
// Empties the page's slot while it still holds `mine` (a newer host's signal stays).
void clear_modern_vis(const framework::reactive::Signal<VisData>& mine);

}  // namespace tolvex::pages::modern
