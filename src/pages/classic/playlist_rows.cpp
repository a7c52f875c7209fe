/*
 * Shows a queue of any length through a fixed set of row elements. Each row adds its slot number
 * to the shared first_row signal to find its queue index, so scrolling changes one number and the
 * rows' memos fetch other tracks. The wheel and the scroll bar both write first_row within the
 * limit from max_first_row, and an effect in make_playlist_state pulls it back when that limit
 * shrinks. Presses turn the slot into a queue index and pass through press_selection, whose result
 * goes back to the shared selection and anchor.
 */
#include "pages/classic/playlist_rows.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/effect.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/gestures.h"
#include "pages/classic/classic_slider.h"
#include "pages/classic/classic_sprites.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"
#include "player/store/player_store.h"
#include "settings/settings_store.h"
#include "shell/drag_strip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace tolvex::pages::classic {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;
using fw::ui::Style;

// The test comes before the subtraction because the values are unsigned: 5 tracks in 13 slots
// would wrap to a huge number instead of giving 0.
std::uint64_t max_first_row(std::uint64_t queue_count, std::uint64_t visible_rows) {
    return queue_count > visible_rows ? queue_count - visible_rows : 0;
}

// The order of steps matters. visible_rows starts empty because it needs the rows memo, and it
// must be filled in before the effect is created, since the effect captures a copy of the state
// and would otherwise keep the empty memo.
PlaylistState make_playlist_state() {
    PlaylistState state{
        .first_row = reactive::create_signal(std::uint64_t(0)),
        .selection = reactive::create_signal(player::QueueSelection()),
        .anchor = std::make_shared<std::optional<std::uint64_t>>(),
        .open_menu = reactive::create_signal(NO_MENU),
        .queue_count = reactive::create_memo([] { return player::queue_len(); }),
        .rows = reactive::create_memo([] {
            return settings::use_settings_ctx().with(
                [](const settings::Settings& s) { return s.winamp.playlist_rows; });
        }),
        .visible_rows = {},
    };
    const auto rows = state.rows;
    state.visible_rows = reactive::create_memo([rows] {
        // Counts the whole 13 pixel rows in the list's height, dropping a part row: an option of 4
        // gives 29 × 4 + 58 = 174 pixels and 13 slots. The option is widened first so that the
        // product can't wrap at 32 bits.
        const std::uint64_t height = 29 * std::uint64_t(rows.get()) + 58;
        return std::max<std::uint32_t>(1, std::uint32_t(height / 13));
    });
    (void)reactive::create_effect([state] {
        // Runs again when the queue length or the slot count changes. The top row is read
        // untracked, so neither scrolling nor the write below triggers it. With 20 slots and the
        // top row at 60, cutting the queue from 100 tracks to 50 moves the top row to 30.
        const std::uint64_t last = max_first_row(state.queue_count.get(), state.visible_rows.get());
        if (state.first_row.get_untracked() > last)
            state.first_row.set(last);
    });
    return state;
}

// Parts of a second are dropped, not rounded: 245'999 ms gives "4:05", 3'599'999 ms is still
// "59:59" and 3'723'000 ms gives "1:02:03".
std::string duration_text(std::uint64_t ms) {
    char out[64];
    if (ms > 3'599'999)
        std::snprintf(out, sizeof out, "%llu:%02llu:%02llu", static_cast<unsigned long long>(ms / 3'600'000),
                      static_cast<unsigned long long>(ms / 60'000 % 60),
                      static_cast<unsigned long long>(ms / 1000 % 60));
    else
        std::snprintf(out, sizeof out, "%llu:%02llu", static_cast<unsigned long long>(ms / 60'000),
                      static_cast<unsigned long long>(ms / 1000 % 60));
    return out;
}

// The number is used as given, so the caller passes a position counted from 1. No track gives an
// empty text, and an empty artist drops the dash as well.
std::string row_label_text(const std::optional<Track>& track, std::uint64_t number) {
    if (!track)
        return {};
    std::string label = std::to_string(number) + ". ";
    if (!track->artist.empty())
        label += track->artist + " \u2014 ";
    return label + track->title;
}

std::uint64_t wheel_first_row(std::uint64_t first_row, std::uint64_t max_first, float delta,
                              fw::ui::WheelEvent::Mode mode, float scale) {
    // A pixel delta is divided by the scaled row height, so 52 pixels at scale 2 are 2 rows; in
    // the other modes the delta already counts as rows.
    const float rows = mode == fw::ui::WheelEvent::Mode::Pixels ? delta / (13.0f * scale) : delta;
    const float moved = std::round(rows);
    // NaN must be caught here, as it would fail both comparisons below and reach the integer
    // conversion. The top row then stays put, apart from the upper limit.
    if (std::isnan(moved))
        return std::min(first_row, max_first);
    // The sum is made in double so that a negative move can't wrap the unsigned index. Both ends
    // are tested before converting back, which also keeps huge or infinite moves out of the
    // conversion.
    const double next = double(moved) + double(first_row);
    if (next <= 0)
        return 0;
    return std::min<std::uint64_t>(max_first, next >= double(max_first) ? max_first : std::uint64_t(next));
}

// Works out the new selection and anchor without touching shared state; the row's press handler
// stores both. Shift with an anchor wins over Ctrl and Meta and replaces the selection with the
// range, in either direction: from anchor 3, a press on 6 selects 3 to 6, and a further one on 1
// selects 1 to 3.
SelectionStep press_selection(const player::QueueSelection& selection, std::optional<std::uint64_t> anchor,
                              std::uint64_t i, fw::ui::Modifiers modifiers) {
    SelectionStep step{selection, anchor};
    if (modifiers.shift && anchor) {
        step.selection.clear();
        for (std::uint64_t k = std::min(*anchor, i); k <= std::max(*anchor, i); ++k)
            step.selection.insert(k);
        return step;
    }
    if (modifiers.ctrl || modifiers.meta) {
        // erase returns how many it removed, so 0 means the row was not selected and is added.
        if (!step.selection.erase(i))
            step.selection.insert(i);
    } else {
        step.selection = {i};
    }
    // A Shift press leaves the anchor where it was, so the next range starts from the same row.
    if (!modifiers.shift)
        step.anchor = i;
    return step;
}

// Positions past the end of the queue are skipped, since the selection may be older than the
// queue. The "+" means that some track in the queue has no known duration, selected or not. Tracks
// of 60'000 ms, 120'000 ms and unknown length with the first and third selected give "1:00/3:00+".
std::string selection_time_text(const player::QueueSelection& selection, const std::vector<Track>& queue) {
    std::uint64_t selected = 0;
    for (const std::uint64_t i : selection)
        if (i < queue.size() && queue[i].duration_ms)
            selected += *queue[i].duration_ms;
    std::uint64_t total = 0;
    bool all_known = true;
    for (const Track& t : queue) {
        if (t.duration_ms)
            total += *t.duration_ms;
        else
            all_known = false;
    }
    return duration_text(selected) + "/" + duration_text(total) + (all_known ? "" : "+");
}

// The limit counts bytes, not characters. A missing, empty or too long name, or one with a control
// character, gives no name, and the row then sets no font family.
std::optional<std::string> usable_font_name(const std::optional<std::string>& name) {
    if (!name || name->empty() || name->size() > MAX_SKIN_FONT_NAME_BYTES)
        return std::nullopt;
    // The cast matters where char is signed: bytes of non-ASCII UTF-8 letters would be negative
    // there and count as control characters.
    if (std::any_of(name->begin(), name->end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return std::nullopt;
    return name;
}

namespace {

// Only the low 24 bits count; anything in the top byte is dropped.
fw::ui::ColourValue skin_colour(std::uint32_t rgb) {
    return fw::ui::ColourValue(fw::ui::Rgba::from_rgb(rgb & 0xffffff));
}

Element row_slot(const ClassicWindowInputs& in, const PlaylistState& state, std::uint32_t u) {
    const float s = in.scale;
    const auto first_row = state.first_row;
    // Depends on both the top row and the queue, so the slot follows scrolling and queue edits
    // without being rebuilt. The track is copied out, and an index past the end gives no track,
    // which hides the row.
    const auto track = reactive::create_memo([first_row, u]() -> std::optional<Track> {
        const std::uint64_t index = first_row.get() + u;
        return player::use_player().queue.with([index](const std::vector<Track>& queue) -> std::optional<Track> {
            if (index >= queue.size())
                return std::nullopt;
            return queue[index];
        });
    });
    const auto label =
        reactive::create_memo([track, first_row, u] { return row_label_text(track.get(), first_row.get() + u + 1); });
    // Compares queue positions, so two copies of one track in the queue are not both marked. With
    // nothing current, no row is.
    const auto is_current = reactive::create_memo([first_row, u] {
        const auto current = player::read_current_queue_index();
        return current && *current == first_row.get() + u;
    });
    const auto skin = in.skin;
    const fw::ui::Source<fw::ui::ColourValue> text_colour(
        [skin, is_current] { return skin_colour(is_current.get() ? skin->playlist_current : skin->playlist_normal); });
    const auto selection = state.selection;
    Element row = fw::ui::box(Style()
                                  .absolute()
                                  .left(0)
                                  .top(13.0f * float(u) * s)
                                  .width(fw::ui::percent(100))
                                  .height(13 * s)
                                  .row()
                                  .align_items(fw::ui::layout::Align::Center)
                                  .padding_x(fw::ui::Len(2 * s))
                                  .display_none(fw::ui::Source<bool>([track] { return !track.get().has_value(); }))
                                  .background(fw::ui::Source<fw::ui::ColourValue>([skin, selection, first_row, u] {
                                      // Reads the selection and the top row, so the highlight
                                      // stays with the queue position, not with the slot, when the
                                      // list scrolls.
                                      return selection.get().contains(first_row.get() + u)
                                                 ? skin_colour(skin->playlist_selected_bg)
                                                 : fw::ui::ColourValue();
                                  })))
                      .role(fw::ui::Role::Button)
                      .label(fw::ui::Source<std::string>([label] { return label.get(); }))
                      .test_id("classic-playlist-row-" + std::to_string(u));
    // The skin's playlist text at the window's scale s: a skin's pixel size, not a step of the type scale.
    Style label_style = Style().flex(1, 1, fw::ui::Len(0)).one_line().font_size(9 * 0.9f * s).colour(text_colour);
    if (const auto family = usable_font_name(skin->playlist_font))
        label_style.font_family(*family);
    row.child(fw::ui::text(fw::ui::Source<std::string>([label] { return label.get(); }))
                  .style(label_style)
                  .test_id("classic-playlist-label-" + std::to_string(u)));
    row.child(fw::ui::text(fw::ui::Source<std::string>([track] {
                  const auto t = track.get();
                  // An unknown duration shows as empty text, not as 0:00.
                  return t && t->duration_ms ? duration_text(*t->duration_ms) : std::string();
              }))
                  .style(Style().font_size(9 * 0.9f * s).colour(text_colour))
                  .test_id("classic-playlist-duration-" + std::to_string(u)));
    const auto anchor = state.anchor;
    // Every row holds the same anchor pointer, so a Shift press on one row can extend from a press
    // on another. The index is worked out at press time because the slot may have scrolled to
    // another track since it was built.
    row.apply(fw::ui::on_press([first_row, u, selection, anchor](const fw::ui::PressEvent& event) {
        const std::uint64_t i = first_row.get_untracked() + u;
        // The first press of a double press has already changed the selection; the later ones only
        // play and leave it alone.
        if (event.click_count > 1) {
            player::play_index(i);
            return;
        }
        SelectionStep step = press_selection(selection.get_untracked(), *anchor, i, event.modifiers);
        *anchor = step.anchor;
        selection.set(std::move(step.selection));
    }));
    return row;
}

}  // namespace

Element playlist_rows_view(const ClassicWindowInputs& in, float height, std::uint32_t slot_count,
                           const PlaylistState& state) {
    // The 58 is the 20 pixels above the list plus the 38 pixel bottom strip that
    // playlist_frame_tiles draws.
    const float s = in.scale;
    Element list =
        fw::ui::box(
            Style().absolute().left(12 * s).top(20 * s).width(244 * s).height((height - 58) * s).overflow_hidden())
            .test_id("classic-playlist-rows");
    shell::mark_window_drag(list, shell::WindowDrag::KeepsPresses);
    // The limit is taken at the time of the event, so the wheel works with the current queue
    // length though the view is built once.
    list.on<fw::ui::WheelEvent>([state, s](const fw::ui::WheelEvent& event) {
        const std::uint64_t first = state.first_row.get_untracked();
        const std::uint64_t last = max_first_row(state.queue_count.get_untracked(), state.visible_rows.get_untracked());
        state.first_row.set(wheel_first_row(first, last, event.dy, event.mode, s));
    });
    for (std::uint32_t u = 0; u < slot_count; ++u)
        list.child(row_slot(in, state, u));
    return list;
}

// The way back from the slider's value: with 100 tracks and 20 slots, 0.5 gives round(0.5 × 80) =
// row 40.
void scroll_to_fraction(const PlaylistState& state, float fraction) {
    const std::uint64_t m = max_first_row(state.queue_count.get_untracked(), state.visible_rows.get_untracked());
    // NaN is turned into 0 first, since clamp would let it through to the rounding.
    const double c = std::isnan(fraction) ? 0.0 : std::clamp(double(fraction), 0.0, 1.0);
    state.first_row.set(std::min<std::uint64_t>(m, std::uint64_t(std::llround(c * double(m)))));
}

Element playlist_scroll_bar(const ClassicWindowInputs& in, float height, const PlaylistState& state) {
    const SliderValue value{[state]() -> float {
                                const std::uint64_t count = state.queue_count.get();
                                const std::uint64_t visible = state.visible_rows.get();
                                // When everything fits, the thumb rests at the top. The early
                                // return also keeps the divisor below from being zero or wrapping.
                                if (visible >= count)
                                    return 0.0f;
                                return float(state.first_row.get()) / float(count - visible);
                            },
                            [state](float c) { scroll_to_fraction(state, c); }};
    const auto skin = in.skin;
    return classic_slider(
               value, [skin] { return skin_sprite(*skin, "pl_scroll"); }, skin_sprite(*skin, "pl_scroll_p"), in.scale,
               {260, 20, 8, height - 58}, ThumbSize{.width = 8, .height = 18, .top = 0, .left = 0},
               fw::i18n::tr("winamp.scroll"), SliderAxis::Vertical)
        .test_id("classic-playlist-scroll");
}

// Repeats the side pictures down the frame and puts the two bottom corners under them (125 + 150 =
// 275 pixels wide). The layer takes no pointer events, so it can lie over other elements without
// catching their presses.
Element playlist_frame_tiles(const ClassicWindowInputs& in, float height) {
    const float s = in.scale;
    Element overlay = style_inset_zero(fw::ui::box(Style().pointer_events(fw::ui::PointerEvents::None)))
                          .test_id("classic-playlist-tiles");
    const float bottom = height - 38;
    const auto left = skin_sprite(*in.skin, "pl_left");
    const auto right = skin_sprite(*in.skin, "pl_right");
    for (float o = 20; o < bottom; o += 29) {
        // The last tile gets only what is left above the bottom strip. At height 200 the strip
        // starts at 162, so the tiles start at 20, 49, 78, 107 and 136, and the last is 26 high.
        const float h = std::min(bottom - o, 29.0f);
        // The outer box clips and the inner one keeps the full 29 pixels, so a short last tile is
        // cut off, not squashed.
        Element l = fw::ui::box(skin_place(s, {0, o, 12, h}).overflow_hidden());
        if (left)
            l.child(fw::ui::box(skin_place(s, {0, 0, 12, 29})).child(new_element(*left)));
        Element r = fw::ui::box(skin_place(s, {255, o, 20, h}).overflow_hidden());
        if (right)
            r.child(fw::ui::box(skin_place(s, {0, 0, 20, 29})).child(new_element(*right)));
        overlay.child(l).child(r);
    }
    overlay.child(positioned_sprite(fw::ui::box(), skin_sprite(*in.skin, "pl_bl"), s, {0, bottom, 125, 38}));
    overlay.child(positioned_sprite(fw::ui::box(), skin_sprite(*in.skin, "pl_br"), s, {125, bottom, 150, 38}));
    return overlay;
}

}  // namespace tolvex::pages::classic
