/*
 * Paints a layout, takes the window outline from the picture's alpha, and keeps that outline in a
 * signal the window can follow. window_shape_signal makes the entry for a layout,
 * note_shape_change only marks it, and refresh_window_shapes repaints marked entries once their
 * gap has passed. The entries share the host's state, so painting happens while it is borrowed,
 * and signals are made and set after the borrow has ended.
 */
#include "pages/modern/skin_window_shape.h"

#include "framework/desktop/window_shape.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/owner.h"
#include "pages/modern/modern_host_state.h"
#include "wal/preview/skin_preview.h"

#include <QImage>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace tolvex::pages::modern {

namespace reactive = framework::reactive;

namespace {

// At most four new outlines a second for a window, fewer when painting its layout is slow (a layout the
// size of the screen takes a tenth of a second).
constexpr double MIN_SHAPE_GAP_MS = 250.0;
// A painting of 100 ms gives a gap of 1000 ms, so it takes about a tenth of the time at most; one
// of 10 ms falls back to the 250 ms minimum.
constexpr double SHAPE_COST_FACTOR = 10.0;

// The outline and what painting it cost, in milliseconds of the steady clock.
std::pair<QRegion, double> timed_shape(const wal::engine::SkinEngine& engine, std::uint32_t layout) {
    const auto started = std::chrono::steady_clock::now();
    QRegion shape = skin_window_shape(engine, layout);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
    return {std::move(shape), took.count()};
}

}  // namespace

QRegion skin_window_shape(const wal::engine::SkinEngine& engine, std::uint32_t layout) {
    const wal::model::SkinImageRef picture = wal::preview::paint_layout(engine, layout);
    if (!picture)
        return {};
    // The painted pixels are straight RGBA; only their alpha counts here, so the picture is read in place.
    const QImage image(picture->pixels.data(), int(picture->width), int(picture->height), qsizetype(picture->width) * 4,
                       QImage::Format_RGBA8888);
    return framework::desktop::shape_from_alpha(image);
}

reactive::Signal<QRegion> window_shape_signal(std::uint32_t layout) {
    {
        // The inner block ends this shared borrow before the exclusive one below is asked for.
        const auto shared = modern_host().borrow();
        if (*shared)
            if (const auto found = (*shared)->shapes.find(layout); found != (*shared)->shapes.end())
                return found->second.shape;
    }
    QRegion shape;
    double cost = 0.0;
    double now = 0.0;
    std::optional<reactive::Owner> owner;
    {
        auto exclusive = modern_host().borrow_mut();
        if (*exclusive) {
            ModernHostState& state = **exclusive;
            std::tie(shape, cost) = timed_shape(state.engine, layout);
            // The time is the engine's, the same clock refresh_window_shapes measures the gap
            // with; only the cost comes from the steady clock.
            now = state.engine.now_ms;
            if (state.owner.is_alive())
                owner = state.owner;
        }
    }
    // The signal is made between the two exclusive borrows. With a live host owner it belongs to
    // the host, so it can outlast the window that first asked for it.
    const auto make = [&shape] { return reactive::create_signal(std::move(shape)); };
    const reactive::Signal<QRegion> signal = owner ? reactive::with_owner(*owner, make) : make();
    auto exclusive = modern_host().borrow_mut();
    if (*exclusive)
        (*exclusive)
            ->shapes.insert_or_assign(
                layout, WindowShapeState{.shape = signal, .changed = false, .worked_out_ms = now, .cost_ms = cost});
    return signal;
}

void note_shape_change(ModernHostState& state, std::uint32_t object) {
    if (state.shapes.empty())
        return;
    const wal::engine::GuiRecord* record = wal::engine::gui_record(state.engine, object);
    if (!record || !record->layout)
        return;
    // A layout without an entry needs no mark: its outline is painted afresh when
    // window_shape_signal first makes one.
    if (const auto found = state.shapes.find(*record->layout); found != state.shapes.end())
        found->second.changed = true;
}

void refresh_window_shapes() {
    std::vector<std::pair<reactive::Signal<QRegion>, QRegion>> worked_out;
    (void)with_host_state([&worked_out](ModernHostState& state) {
        const double now = state.engine.now_ms;
        for (auto& [layout, entry] : state.shapes) {
            const double gap = std::max(MIN_SHAPE_GAP_MS, SHAPE_COST_FACTOR * entry.cost_ms);
            // An entry still inside its gap keeps its mark, so a later tick picks it up even if
            // nothing changes again.
            if (!entry.changed || now - entry.worked_out_ms < gap)
                continue;
            auto [shape, cost] = timed_shape(state.engine, layout);
            entry.changed = false;
            entry.worked_out_ms = now;
            entry.cost_ms = cost;
            worked_out.emplace_back(entry.shape, std::move(shape));
        }
    });
    reactive::untrack([&worked_out] {
        // Setting a signal can wake readers that borrow the host's state themselves, so it waits
        // until with_host_state has returned. An equal outline is not set, which spares the window
        // a needless update.
        for (auto& [signal, shape] : worked_out)
            if (signal.is_alive() && signal.get_untracked() != shape)
                signal.set(std::move(shape));
    });
}

}  // namespace tolvex::pages::modern
