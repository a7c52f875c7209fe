#pragma once
// The turntable's state: one DeckState record per DJ page (every writer replaces the whole record), the
// hand's Scratch while it holds the record, the tonearm's phase, and where the turntable sits in its
// canvas (DeckGeometry, derived from the canvas size in single precision). Plain values and functions.
// Engine thread (the values themselves are plain).

#include "player/store/player_types.h"

#include <cstdint>
#include <optional>

namespace tolvex::deck {

// Speeds are factors of the platter's nominal 33.333 turns a minute.
inline constexpr float NOMINAL_RAD_PER_S = 3.4906235f;
inline constexpr float RPM45_FACTOR = 1.35f;
inline constexpr float TWO_PI = 6.2831855f;
inline constexpr float PI = 3.1415927f;
inline constexpr float ARM_REST_ANGLE = 1.6507964f;  // pi/2 + 0.08
inline constexpr float OUTER_GROOVE = 0.93f;         // of the record radius: the start of the track
inline constexpr float INNER_GROOVE = 0.40f;         // the end of the track
inline constexpr float RATE_STEP = 0.004f;           // smallest rate change handed on again

enum class ArmPhase : std::uint8_t { Rest = 0, SwingingIn = 1, OnRecord = 2, Held = 3 };

// The record under the hand; times in ms of the framework clock.
struct Scratch {
    double last_move_ms = 0;
    double position_ms = 0;
    double last_seek_ms = 0;
    float last_angle = 0;
    float hand_speed = 0;

    bool operator==(const Scratch&) const = default;
};

struct DeckState {
    std::optional<Scratch> scratch;
    double last_pause_ms = 0;
    float play_seconds = 0;
    float platter_angle = 0;
    float platter_speed = 0;
    float pitch = 0;
    float filter = 0;
    float echo = 0;
    float arm_angle = ARM_REST_ANGLE;
    float backspin_left = 0;
    float sent_rate = 1.0f;
    float sent_filter = 0;
    float sent_echo = 0;
    bool running = false;
    bool rpm45 = false;
    ArmPhase arm_phase = ArmPhase::Rest;
    std::optional<player::PlaybackStatus> last_status;

    bool operator==(const DeckState&) const = default;
};

// The state a page starts with: the motor on exactly when the player plays at that moment.
[[nodiscard]] DeckState initial_deck_state(player::PlaybackStatus status);

struct DeckGeometry {
    float deck_x = 0;
    float deck_y = 0;
    float deck_w = 0;
    float deck_h = 0;
    float centre_x = 0;
    float centre_y = 0;
    float radius = 0;
    float pivot_x = 0;
    float pivot_y = 0;
    float arm_length = 0;
    float side_x = 0;
    float side_y = 0;
    float side_w = 0;

    // Float equality field by field: a NaN field always counts as a change.
    bool operator==(const DeckGeometry&) const = default;
};

// The turntable in a canvas of `width` by `height` pixels; a 0 by 0 canvas still gives a small deck.
[[nodiscard]] DeckGeometry deck_geometry_for(float width, float height);

// The needle's angle about the pivot when it sits in the groove at `progress` (0 start, 1 end).
[[nodiscard]] float groove_angle(const DeckGeometry& geometry, float progress);
// The angle of the innermost groove (the end of the track), the arm's inner limit.
[[nodiscard]] float inner_groove_angle(const DeckGeometry& geometry);

struct Point {
    float x = 0;
    float y = 0;
};
// The needle at the tonearm's current angle.
[[nodiscard]] Point needle_position(const DeckGeometry& geometry, float arm_angle);

// Remainder of a division keeping the dividend's sign, in single precision (as fmodf).
[[nodiscard]] float wrap_turn(float angle);

// A position in ms as the player takes it: negative to 0, fractions dropped, past the range to its top.
[[nodiscard]] std::uint64_t saturating_ms(double position_ms);

}  // namespace tolvex::deck
