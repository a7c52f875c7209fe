/*
 * Turns presses and drags on the deck's controls into edits of the DeckState held in a signal, and
 * turns the stored numbers back into texts, angles, sizes and places. Handlers that alter the
 * record go through change(), which edits a copy and sets it back. A knob drag needs
 * begin_knob_drag first, because the drag handlers measure from the value it stored. The layout
 * functions build on the same size helpers, so knob_column_box and deck_body_height agree on where
 * the knobs end.
 */
#include "pages/dj/deck_controls.h"

#include "framework/reactive/batch.h"
#include "kit/controls/design_scale.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tolvex::pages::dj {

namespace {

namespace rx = framework::reactive;
using deck::ArmPhase;
using deck::DeckState;

// One pixel of drag moves the filter by 2 / 160 = 0.0125, so this dead zone is about 3 px either
// side of the centre.
constexpr float FILTER_SNAP = 0.04f;
constexpr float ECHO_SNAP = 0.03f;
constexpr float PITCH_SNAP = 0.004f;
constexpr std::uint64_t BACKSPIN_JUMP_MS = 3000;

// The reads are untracked, so a handler run inside a reactive computation does not subscribe it to
// the record that it is about to write. `f` edits a copy, and the signal is set once, after all of
// its edits.
template <class F>
void change(const deck::DeckSignal& state, F&& f) {
    rx::untrack([&] {
        DeckState s = state.get_untracked();
        f(s);
        state.set(std::move(s));
    });
}

float knob_value(const framework::reactive::Signal<float>& start, KnobRange range, float dy) {
    // Dividing by the negative sweep makes an upward drag raise the value: from 0 in a -1 to 1
    // range, dy = -40 gives 0 + 2 * 0.25 = 0.5. `start` stays untouched during the drag, so
    // neither snapping nor clamping builds up between moves.
    const float v = start.get_untracked() + (range.max - range.min) * (dy / -KNOB_SWEEP_PX);
    return std::clamp(v, range.min, range.max);
}

// A whole number, halves to the even neighbour (the default rounding mode).
long whole(float value) {
    return std::lrint(value);
}

}  // namespace

void toggle_deck_running(const deck::DeckSignal& state) {
    change(state, [](DeckState& s) {
        // The arm swings in only when the deck is being started, the arm is at rest and there is a
        // track. Without a track the platter runs and the arm stays put. This must be tested
        // before `running` is flipped.
        if (!s.running && s.arm_phase == ArmPhase::Rest && player::current_track_untracked())
            s.arm_phase = ArmPhase::SwingingIn;
        s.running = !s.running;
    });
}

void select_rpm33(const deck::DeckSignal& state) {
    change(state, [](DeckState& s) { s.rpm45 = false; });
}

void select_rpm45(const deck::DeckSignal& state) {
    change(state, [](DeckState& s) { s.rpm45 = true; });
}

void start_backspin(const deck::DeckSignal& state, deck::DeckSupport support) {
    change(state, [&](DeckState& s) {
        s.platter_speed = support.native ? -4.0f : 0.0f;
        s.backspin_left = 0.6f;
    });
    if (support.native)
        return;
    rx::untrack([] {
        const std::uint64_t position = player::read_position_ms();
        // The position is unsigned, so subtracting near the start would wrap to a huge number:
        // 2000 ms goes to 0, 10000 ms to 7000.
        player::seek_to(position < BACKSPIN_JUMP_MS ? 0 : position - BACKSPIN_JUMP_MS);
    });
}

void set_pitch_from_pointer(const deck::DeckSignal& state, float y, float track_height) {
    // A track without height counts as its middle, which gives pitch 0 instead of a division by
    // zero.
    const float u = std::clamp(track_height > 0.0f ? y / track_height : 0.5f, 0.0f, 1.0f);
    // The top of the track is the fastest: y = 25 on a 100 px track gives u = 0.25 and a pitch of
    // +0.04.
    float p = (0.5f - u) * 2.0f * PITCH_RANGE;
    if (std::abs(p) < PITCH_SNAP)
        p = 0.0f;
    change(state, [p](DeckState& s) { s.pitch = p; });
}

void begin_knob_drag(const deck::DeckSignal& state, KnobField field, const framework::reactive::Signal<float>& start) {
    rx::untrack([&] {
        const DeckState s = state.get_untracked();
        // One start signal serves both knobs, so `field` must match the drag handler called
        // afterwards.
        start.set(field == KnobField::Filter ? s.filter : s.echo);
    });
}

void knob_drag_two_sided(const deck::DeckSignal& state, const framework::reactive::Signal<float>& start,
                         KnobRange range, float dy) {
    float v = rx::untrack([&] { return knob_value(start, range, dy); });
    // The snap stores an exact 0, so the knob can be returned to the centre by hand. filter_text
    // uses the same threshold for its open text.
    if (std::abs(v) < FILTER_SNAP)
        v = 0.0f;
    change(state, [v](DeckState& s) { s.filter = v; });
}

void knob_drag_one_sided(const deck::DeckSignal& state, const framework::reactive::Signal<float>& start,
                         KnobRange range, float dy) {
    float v = rx::untrack([&] { return knob_value(start, range, dy); });
    if (v < ECHO_SNAP)
        v = 0.0f;
    change(state, [v](DeckState& s) { s.echo = v; });
}

std::string pitch_text(float pitch) {
    // Example: 0.0523 becomes 5.23 percent, then 52 tenths, then "+5.2%". The sign is printed on
    // its own because -4 tenths / 10 is 0, which would lose the minus.
    const float percent = 100.0f * pitch;
    // One decimal, halves to even: the tenths as a whole number.
    const long tenths = whole(percent * 10.0f);
    char text[32];
    std::snprintf(text, sizeof text, "%c%ld.%ld%%", percent >= 0.0f ? '+' : '-', std::labs(tenths) / 10,
                  std::labs(tenths) % 10);
    return text;
}

std::string filter_text(float filter, const std::string& open_text) {
    if (std::abs(filter) < FILTER_SNAP)
        return open_text;
    const long percent = whole(filter < 0.0f ? -100.0f * filter : 100.0f * filter);
    return (filter < 0.0f ? "LP " : "HP ") + std::to_string(percent) + "%";
}

std::string echo_text(float echo, const std::string& off_text) {
    if (echo < ECHO_SNAP)
        return off_text;
    return std::to_string(whole(100.0f * echo)) + "%";
}

float pitch_thumb_top(float pitch, float track_height) {
    // 0.16 is twice PITCH_RANGE, so +0.08 puts the thumb at 0 and -0.08 at the track's height less
    // the thumb's. The two must change together.
    return (track_height - PITCH_THUMB_PX) * (0.5f - pitch / 0.16f);
}

float knob_pointer_angle(float value, KnobRange range) {
    // The dial sweeps 270 degrees: min points to -0.75 pi, the middle to 0 and max to +0.75 pi.
    // The range must not be empty.
    return ((value - range.min) / (range.max - range.min) * 1.5f - 0.75f) * deck::PI;
}

float deck_button_height(float d) {
    return std::max(0.085f * d, 34.0f);
}

float deck_wide_button_width(float d) {
    return std::max(0.2f * d, 88.0f);
}

float deck_dial_size(float d) {
    return std::clamp(0.12f * d, 44.0f, 64.0f);
}

float pitch_track_height(float d) {
    return 0.46f * d;
}

namespace {

// The widest value text of a knob at 11 px in any language the program ships (Portuguese "Desligado"),
// with a little air.
constexpr float KNOB_TEXT_ROOM_PX = 56.0f;
constexpr float CONTROL_GAP_PX = 8.0f;
// The tonearm's pivot disc reaches 0.065 d right of the pivot, which sits 0.98 d in.
constexpr float PIVOT_CLEAR = 0.98f + 0.065f;
// The lines of a knob's 10 px name and 11 px value as the text layout sets them.
constexpr float KNOB_NAME_LINE_PX = 13.0f;
constexpr float KNOB_VALUE_LINE_PX = 14.0f;

}  // namespace

float knob_group_width(float d) {
    // The dial outgrows the text room once d passes about 467.
    return std::max(deck_dial_size(d), KNOB_TEXT_ROOM_PX);
}

KnobColumnBox knob_column_box(const deck::DeckGeometry& geometry) {
    const float x = geometry.deck_x;
    const float d = geometry.deck_h;
    // As wide as what it holds: its children are centred, so this changes nothing where it fits.
    const float width = std::max(2.0f * knob_group_width(d) + KNOB_ROW_GAP_PX, deck_wide_button_width(d));
    const float centre = x + 1.38f * d;
    const float pitch_left = x + geometry.deck_w - 0.13f * d - 24.0f;
    KnobColumnBox box{centre - width / 2, geometry.deck_y + 0.4f * d, width};
    const float right_limit = pitch_left - CONTROL_GAP_PX;
    // First choice: the centred place, if it ends clear of the pitch column.
    if (box.left + width <= right_limit)
        return box;
    box.left = right_limit - width;
    if (box.left >= x + PIVOT_CLEAR * d + CONTROL_GAP_PX)
        return box;
    // Below the deck the column returns to its usual centre, pulled left only where it would pass
    // the deck's right edge.
    box.left = std::min(centre - width / 2, x + geometry.deck_w - width);
    box.top = geometry.deck_y + d + 2.0f * CONTROL_GAP_PX;
    return box;
}

float deck_body_height(const deck::DeckGeometry& geometry) {
    const float d = geometry.deck_h;
    const KnobColumnBox column = knob_column_box(geometry);
    // The column's top tells which place was chosen: beside the arm it is 0.4 d down, below the
    // deck it is past d.
    if (column.top < geometry.deck_y + d)
        return d;
    // The knob groups (dial, name and value, a small step apart), the column's gap, BACKSPIN, and the body's
    // margin.
    const float knobs =
        deck_dial_size(d) + KNOB_GROUP_GAP_PX + KNOB_NAME_LINE_PX + KNOB_GROUP_GAP_PX + KNOB_VALUE_LINE_PX;
    const float end = column.top + knobs + KNOB_COLUMN_GAP_PX + deck_button_height(d) + deck_body_margin(d);
    return std::max(d, end - geometry.deck_y);
}

}  // namespace tolvex::pages::dj
