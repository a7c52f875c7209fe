/*
 * Builds the scrollbar of one scroll view and keeps the look that new bars are made from. The
 * offset and the metrics drive everything: thumb_geometry turns them into a thumb length and
 * position, and dragging the thumb or pressing the track runs the same ratio backwards to write a
 * new offset. Each change of the offset also goes through note_scroll, which shows the bar and
 * restarts its hide timer. The callbacks on the bar's elements hold the view's state weakly, so
 * the bar does not keep that state alive.
 */
#include "framework/ui/scroll/scrollbar.h"

#include "framework/core/fatal.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/thread_slot.h"
#include "framework/tasks/executor.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/gestures.h"
#include "framework/ui/scroll/scroll_state.h"
#include "framework/ui/style/utility_classes.h"

#include <algorithm>

namespace framework::ui {

namespace {

struct LookSlot {
    ScrollbarLook look;
};
const reactive::ThreadSlot<LookSlot> LOOK("the scrollbar look is kept on the engine thread");

Style parsed(const std::string& classes) {
    auto style = parse_utility_classes(classes);
    if (!style)
        core::fatal(style.error());
    return *style;
}

struct ThumbGeometry {
    float length = 0;
    float position = 0;
};

// Length is the visible share of the content; position is the scrolled share of the free track.
// With track and viewport 200 and content 1000 the share is 40, raised to a minimum of 48; offset
// 400 of a maximum 800 then gives position (200 - 48) * 0.5 = 76.
ThumbGeometry thumb_geometry(const ScrollMetrics& m, float offset, float min_thumb) {
    if (!m.overflows() || m.track <= 0)
        return {};
    // The minimum is itself capped to the track because std::clamp needs its lower bound not above
    // its upper one. On a 30 px track with a 48 px minimum the thumb is 30 px, which leaves no
    // free track.
    const float length = std::clamp(m.track * m.viewport / m.content, std::min(min_thumb, m.track), m.track);
    const float max = m.max_position();
    const float along = max > 0 ? std::clamp(offset, 0.0f, max) / max : 0.0f;
    return {length, (m.track - length) * along};
}

// Shows the bar now and hides it hide_after later, unless something else keeps it shown.
void note_scroll(const std::shared_ptr<ScrollViewState>& state, std::chrono::milliseconds hide_after) {
    state->recently_scrolled.set(true);
    // Cancelling the earlier call makes the delay run from the latest scroll; otherwise an old
    // timer would hide the bar in the middle of scrolling.
    if (state->hide_timer)
        tasks::cancel_call(*state->hide_timer);
    std::weak_ptr<ScrollViewState> weak = state;
    state->hide_timer = tasks::call_at(tasks::clock().now() + hide_after, [weak] {
        auto s = weak.lock();
        // The state may be gone when the timer fires, or still be held after its signal has died,
        // so both are checked before the write.
        if (!s || !s->recently_scrolled.is_alive())
            return;
        s->hide_timer.reset();
        s->recently_scrolled.set(false);
    });
}

}  // namespace

void set_scrollbar_look(ScrollbarLook look) {
    // The parsed styles are thrown away: parsing here makes a bad class stop the program at this
    // call and not when the first bar is built.
    parsed(look.track);
    parsed(look.thumb);
    parsed(look.horizontal_track);
    parsed(look.horizontal_thumb);
    LOOK.set(LookSlot{std::move(look)});
}

const ScrollbarLook& scrollbar_look() {
    if (!LOOK.is_set())
        LOOK.set(LookSlot{});
    return LOOK.get().look;
}

void attach_scrollbar(Element& view, const std::shared_ptr<ScrollViewState>& state) {
    // A copy, so a look set later does not reach into this bar.
    const ScrollbarLook look = scrollbar_look();
    const bool vertical = state->axis == ScrollAxis::Vertical;
    const reactive::Signal<float> offset = axis_offset(*state);
    const auto metrics = state->metrics;
    const float min_thumb = look.min_thumb_px;
    std::weak_ptr<ScrollViewState> weak = state;

    // Every move of the offset shows the bar for a while.
    reactive::with_owner(ElementStore::current().node(view.id()).owner, [&] {
        bool first = true;
        // The first run only reads the offset to subscribe to it, so a freshly built view does not
        // flash its bar. The work in note_scroll is untracked to keep the offset the effect's only
        // dependency.
        reactive::create_effect([weak, offset, first, hide_after = look.hide_after]() mutable {
            offset.get();
            if (std::exchange(first, false))
                return;
            reactive::untrack([&] {
                if (auto s = weak.lock())
                    note_scroll(s, hide_after);
            });
        });
    });

    const auto recently = state->recently_scrolled;
    const auto hovered = state->hovered;
    const auto dragging = state->dragging;
    Style thumb_style = parsed(vertical ? look.thumb : look.horizontal_thumb);
    Style position;
    // Scrolling alone changes just the translation, which compare_styles counts as paint and not
    // as layout; the length changes with the metrics.
    if (vertical)
        position.height([=] { return thumb_geometry(metrics.get(), offset.get(), min_thumb).length; }).translate_y([=] {
            return thumb_geometry(metrics.get(), offset.get(), min_thumb).position;
        });
    else
        position.width([=] { return thumb_geometry(metrics.get(), offset.get(), min_thumb).length; }).translate_x([=] {
            return thumb_geometry(metrics.get(), offset.get(), min_thumb).position;
        });
    Element thumb = box(thumb_style.extend(position)).class_name("scrollbar-thumb");
    auto drag_start = std::make_shared<float>(0);
    thumb.apply(on_drag({
        .start =
            [weak, offset, drag_start](const PanEvent&) {
                *drag_start = offset.get_untracked();
                if (auto s = weak.lock())
                    s->dragging.set(true);
            },
        .move =
            [weak, offset, drag_start, vertical, min_thumb](const PanEvent& event) {
                auto s = weak.lock();
                if (!s)
                    return;
                const ScrollMetrics m = s->metrics.get_untracked();
                const ThumbGeometry g = thumb_geometry(m, offset.get_untracked(), min_thumb);
                const float free = m.track - g.length;
                if (free <= 0)
                    return;
                // The thumb follows the pointer: a pixel of thumb is max/free pixels of content.
                const float moved = vertical ? event.translation_y : event.translation_x;
                // The target is computed from the offset at the drag's start, so clamping at an
                // end loses nothing when the pointer comes back. With a maximum of 800 and 152 px
                // free, 19 px of pointer movement scrolls 19 * 800 / 152 = 100 px.
                offset.set(std::clamp(*drag_start + moved * m.max_position() / free, 0.0f, m.max_position()));
            },
        .end =
            [weak](const PanEvent&) {
                if (auto s = weak.lock())
                    s->dragging.set(false);
            },
        .cancel =
            [weak](const PanEvent&) {
                if (auto s = weak.lock())
                    s->dragging.set(false);
            },
    }));

    Style track_style = parsed(vertical ? look.track : look.horizontal_track);
    track_style.z_index(1).display_none([=] { return !metrics.get().overflows(); }).opacity([=] {
        return recently.get() || hovered.get() || dragging.get() ? 1.0f : 0.0f;
    });
    Element track = box(track_style).class_name("scrollbar-track");
    track.on<HoverEvent>([weak](const HoverEvent& event) {
        if (auto s = weak.lock())
            s->hovered.set(event.entered);
    });
    // A press on the track (not on the thumb) brings the thumb's centre there.
    track.apply(on_press([weak, offset, vertical, min_thumb](const PressEvent& event) {
        auto s = weak.lock();
        if (!s)
            return;
        const ScrollMetrics m = s->metrics.get_untracked();
        const ThumbGeometry g = thumb_geometry(m, offset.get_untracked(), min_thumb);
        const float free = m.track - g.length;
        if (free <= 0)
            return;
        // Half the thumb is taken off to centre it on the press: at 100 with a 48 px thumb, 76 of
        // 152 free pixels is half way, so a maximum of 800 gives offset 400.
        const float at = (vertical ? event.y : event.x) - g.length / 2;
        offset.set(std::clamp(at / free, 0.0f, 1.0f) * m.max_position());
    }));
    track.child(thumb);
    ElementStore::current().node(track.id()).is_scroll_fixed = true;
    state->track = track.id();
    state->thumb = thumb.id();
    view.child(track);
}

}  // namespace framework::ui
