/*
 * Two endless coroutines drive the skin: one moves the engine and the page, the other fills the
 * visualiser signal. Starting them creates that signal and puts it in a thread slot, where the
 * rest of the page can fetch it until it is cleared. Within a frame tick the engine goes first,
 * then the page wiring, then the window shapes.
 */
#include "pages/modern/frame_tick.h"

#include "audio/native/analysis.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/thread_slot.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/interval.h"
#include "framework/tasks/spawn.h"
#include "framework/tasks/task.h"
#include "pages/modern/modern_host_state.h"
#include "pages/modern/page_update.h"
#include "pages/modern/skin_window_shape.h"
#include "player/store/player_readers.h"
#include "wal/engine/skin_objects/engine_tick.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <utility>

namespace tolvex::pages::modern {

namespace fw = framework;
namespace reactive = framework::reactive;

namespace {

constexpr std::chrono::milliseconds TICK_PERIOD{20};
constexpr std::chrono::milliseconds VIS_PERIOD{33};

const reactive::ThreadSlot<std::optional<reactive::Signal<VisData>>> MODERN_VIS(
    "the modern skin host's visualiser slot is set at mount");

fw::tasks::Task<> frame_tick_loop(std::uint32_t first_ticks, std::function<void()> after_first_ticks) {
    fw::tasks::Interval ticker(TICK_PERIOD);
    for (std::uint32_t ticks = 1;; ++ticks) {
        co_await ticker.tick();
        frame_tick();
        // The exchange empties the callback before calling it, so it runs once and what it
        // captured is let go right after the call.
        if (ticks == first_ticks && after_first_ticks)
            std::exchange(after_first_ticks, {})();
    }
}

fw::tasks::Task<> vis_feed_loop(reactive::Signal<VisData> vis) {
    fw::tasks::Interval ticker(VIS_PERIOD);
    // Lives as long as the loop and advances only while playing, so after a pause the made-up
    // picture goes on from where it stopped.
    std::uint32_t frames = 0;
    for (;;) {
        co_await ticker.tick();
        feed_visualiser(frames, vis);
    }
}

}  // namespace

VisData synthetic_vis(std::uint32_t frame) {
    VisData data;
    const float t = float(frame) * 0.21f;
    for (std::size_t i = 0; i < VIS_BANDS; ++i) {
        const float fi = float(i);
        // The weights keep the first factor between 0.1 and 1, so a level stays within 0..1. The
        // second factor lowers the higher bands: band 0 keeps its full level, band 18 half, and
        // band 23 about 0.36.
        data.spectrum[i] =
            (0.55f + 0.3f * std::sin(t * (1.0f + 0.13f * fi)) + 0.15f * std::sin(fi + 2.7f * t)) * (1.0f - fi / 36.0f);
    }
    for (std::size_t j = 0; j < VIS_POINTS; ++j)
        data.waveform[j] = 0.6f * std::sin(0.35f * float(j) + 3.0f * t);
    return data;
}

void frame_tick() {
    (void)with_host_state(
        [](ModernHostState& state) { wal::engine::tick_skin_engine(state.engine, fw::tasks::clock().framework_ms()); });
    // The borrow of the host state ended with the call above, so the cell is not held by this tick
    // when these two steps run.
    modern_page_wiring();
    refresh_window_shapes();
}

void feed_visualiser(std::uint32_t& frame_counter, reactive::Signal<VisData> vis) {
    reactive::untrack([&] {
        if (player::read_playback_status() != player::PlaybackStatus::Playing)
            return;
        ++frame_counter;
        VisData data;
        if (player::read_stream_info().known) {
            data.spectrum = audio::spectrum_bands(VIS_BANDS);
            data.waveform = audio::waveform_points(VIS_POINTS);
        } else {
            data = synthetic_vis(frame_counter);
        }
        // The signal's owner may be gone by now; the frame is then dropped.
        if (vis.is_alive())
            vis.set(std::move(data));
    });
}

reactive::Signal<VisData> start_frame_timers(std::uint32_t first_ticks, std::function<void()> after_first_ticks) {
    const auto vis = reactive::create_signal(VisData{});
    // The slot is filled before the loops start, so their first ticks already find the signal
    // there.
    MODERN_VIS.set(vis);
    (void)fw::tasks::spawn_local(frame_tick_loop(first_ticks, std::move(after_first_ticks)));
    (void)fw::tasks::spawn_local(vis_feed_loop(vis));
    return vis;
}

std::optional<reactive::Signal<VisData>> modern_vis() {
    // An unset slot gives null here, which becomes an empty result.
    const auto* slot = MODERN_VIS.try_get();
    return slot ? *slot : std::nullopt;
}

void clear_modern_vis(const reactive::Signal<VisData>& mine) {
    if (const auto* slot = MODERN_VIS.try_get(); slot && *slot == mine)
        MODERN_VIS.clear();
}

}  // namespace tolvex::pages::modern
