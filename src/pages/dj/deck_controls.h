#pragma once
// What the deck's hardware-style controls do and show: START/STOP, 33 and 45, BACKSPIN, the FILTER and
// ECHO knobs (160 px of vertical travel from the value at the press sweeps the range) and the PITCH
// fader (±8 %), with their value texts (ties to even), dial angles, thumb offset and sizes. The handlers
// only change the deck's record; the frame step turns it into motion and sound.
// Engine thread only.

#include "deck/deck_motion.h"
#include "deck/deck_params.h"
#include "framework/reactive/signal.h"
#include "kit/controls/design_scale.h"

#include <string>

namespace tolvex::pages::dj {

struct KnobRange {
    float min = 0;
    float max = 1;
};
inline constexpr KnobRange FILTER_RANGE{-1.0f, 1.0f};
inline constexpr KnobRange ECHO_RANGE{0.0f, 1.0f};

inline constexpr float KNOB_SWEEP_PX = 160.0f;
inline constexpr float PITCH_RANGE = 0.08f;
inline constexpr float PITCH_THUMB_PX = 18.0f;

void toggle_deck_running(const deck::DeckSignal& state);
void select_rpm33(const deck::DeckSignal& state);
void select_rpm45(const deck::DeckSignal& state);
// `support` is read untracked: native items spin back, others stop and jump 3 s back.
void start_backspin(const deck::DeckSignal& state, deck::DeckSupport support);
// y in the track's own coordinates.
void set_pitch_from_pointer(const deck::DeckSignal& state, float y, float track_height);

enum class KnobField : std::uint8_t { Filter, Echo };
void begin_knob_drag(const deck::DeckSignal& state, KnobField field, const framework::reactive::Signal<float>& start);
// dy: the pointer's vertical travel since the press, downwards positive.
void knob_drag_two_sided(const deck::DeckSignal& state, const framework::reactive::Signal<float>& start,
                         KnobRange range, float dy);
void knob_drag_one_sided(const deck::DeckSignal& state, const framework::reactive::Signal<float>& start,
                         KnobRange range, float dy);

// The texts and positions as pure functions of the values; the page binds them reactively.
[[nodiscard]] std::string pitch_text(float pitch);
[[nodiscard]] std::string filter_text(float filter, const std::string& open_text);
[[nodiscard]] std::string echo_text(float echo, const std::string& off_text);
[[nodiscard]] float pitch_thumb_top(float pitch, float track_height);
[[nodiscard]] float knob_pointer_angle(float value, KnobRange range);  // radians

// The body's spacing, which its elements use and deck_body_height adds up: the gap between a knob's dial,
// name and value, the gap between the two knobs and the one between the knob row and BACKSPIN.
inline constexpr float KNOB_GROUP_GAP_PX = kit::SPACE_SM_PX;
inline constexpr float KNOB_ROW_GAP_PX = kit::SPACE_XL_PX;
inline constexpr float KNOB_COLUMN_GAP_PX = kit::SPACE_XL_PX;

// Sizes of the body, from the deck's height d.
// The transport's margin from the body's left and bottom edges.
[[nodiscard]] inline float deck_body_margin(float d) {
    return 0.035f * d;
}
[[nodiscard]] float deck_button_height(float d);
[[nodiscard]] float deck_wide_button_width(float d);
[[nodiscard]] float deck_dial_size(float d);
[[nodiscard]] float pitch_track_height(float d);
// A knob group's width: its dial, or room for its widest value text in any language when that is wider, so
// the row keeps its width while a value changes.
[[nodiscard]] float knob_group_width(float d);

// Where the knob column goes. Its place is centred 1.38 d right of the deck's left edge, 0.4 d down;
// on a small deck that place reaches into the pitch column, so the column moves left up to 8 px from
// it, and when that would cover the tonearm's pivot it goes below the deck box instead (a narrow window
// leaves room below a deck that its width makes small).
struct KnobColumnBox {
    float left = 0;
    float top = 0;
    float width = 0;
};
[[nodiscard]] KnobColumnBox knob_column_box(const deck::DeckGeometry& geometry);
// The height of the deck's body as drawn: the deck's height, or, where the knob column goes below the
// deck box, down to the column's end, so the knobs and BACKSPIN stand on the body too.
[[nodiscard]] float deck_body_height(const deck::DeckGeometry& geometry);

[[nodiscard]] inline float effects_opacity(deck::DeckSupport support) {
    return support.effects ? 1.0f : 0.35f;
}
[[nodiscard]] inline float speed_opacity(deck::DeckSupport support) {
    return support.speed ? 1.0f : 0.4f;
}

}  // namespace tolvex::pages::dj
