/*
 * Advances the turntable one frame at a time and keeps it in step with the player. Each step takes
 * a copy of the deck state, first lets the player's status change the motor and arm, then moves
 * the platter, the arm and the playback in that order, and stores the copy back whole. The platter
 * speed worked out early in the step decides the later play, pause and rate hand-off, so the order
 * matters. Status is read once per step, so one step never both plays and pauses.
 */
#include "deck/deck_motion.h"

#include "deck/deck_params.h"
#include "framework/reactive/batch.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/interval.h"
#include "framework/tasks/spawn.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"

#include <algorithm>
#include <cmath>

namespace tolvex::deck {

namespace {

namespace tasks = framework::tasks;
namespace rx = framework::reactive;
using player::PlaybackStatus;

constexpr float MOTOR_EASE = 7.0f;
constexpr float RUN_DOWN_EASE = 2.2f;
constexpr float BACKSPIN_EASE = 1.6f;
constexpr float STILL_SPEED = 0.01f;
constexpr float HAND_DECAY = 0.6f;
constexpr double HAND_IDLE_MS = 60.0;
constexpr double CATCH_UP_SPACING_MS = 160.0;
constexpr double CATCH_UP_AHEAD_MS = 1500.0;
constexpr double CATCH_UP_BEHIND_MS = 120.0;
constexpr float CATCH_UP_SLOW = 0.07f;
constexpr float ARM_EASE_OFF = 4.5f;
constexpr float ARM_EASE_ON = 10.0f;
constexpr float ARM_ARRIVED = 0.01f;
constexpr float PLAY_RATE = 0.02f;
constexpr double PLAY_AFTER_PAUSE_MS = 400.0;
constexpr double OWN_PAUSE_MS = 800.0;

// Carries a change of the player's status over to the motor and arm. A resting arm starts swinging
// in whenever the player plays; a held arm is left to the hand.
void follow_player(DeckState& s, PlaybackStatus status, double now) {
    const bool hand_off = !s.scratch.has_value();
    if (status == PlaybackStatus::Playing) {
        if (s.last_status && *s.last_status != PlaybackStatus::Playing && hand_off)
            s.running = true;
        if (s.arm_phase == ArmPhase::Rest || s.arm_phase == ArmPhase::SwingingIn) {
            if (s.arm_phase == ArmPhase::Rest)
                s.running = true;
            s.arm_phase = ArmPhase::SwingingIn;
        }
    }
    // A pause within 800 ms of the deck's own is taken as the echo of that one and leaves the
    // motor alone; a later one came from elsewhere and stops it.
    if (s.last_status == PlaybackStatus::Playing && status == PlaybackStatus::Paused && hand_off &&
        now - s.last_pause_ms > OWN_PAUSE_MS)
        s.running = false;
}

void move_platter(DeckState& s, float dt, double now, bool has_item) {
    if (s.scratch) {
        Scratch& hand = *s.scratch;
        float speed = hand.hand_speed;
        // A hand that holds still sends no moves, so its last speed has to fade here: from 1.0 it
        // falls below the 0.07 threshold after six steps (0.6^6 is about 0.047).
        if (now - hand.last_move_ms > HAND_IDLE_MS)
            speed *= HAND_DECAY;
        hand.hand_speed = speed;
        s.platter_speed = speed;
        if (has_item && now - hand.last_seek_ms > CATCH_UP_SPACING_MS && !deck_support().native) {
            const double d = hand.position_ms - static_cast<double>(player::read_position_ms());
            // Seeks when the player lags the hand by over 1.5 s, or has run over 120 ms past a
            // hand that is almost still or turning back. With the hand at 10000 ms and the player
            // at 8400, d is 1600 and the player is sent to 10000.
            if (d > CATCH_UP_AHEAD_MS || (speed < CATCH_UP_SLOW && d < -CATCH_UP_BEHIND_MS)) {
                player::seek_to(saturating_ms(hand.position_ms));
                hand.last_seek_ms = now;
            }
        }
        return;
    }
    const float target = s.running ? 1.0f : 0.0f;
    const float ease = s.backspin_left > 0.0f ? BACKSPIN_EASE : (s.running ? MOTOR_EASE : RUN_DOWN_EASE);
    // Closes a share of the gap to the target: at 16 ms the motor closes 7 * 0.016, about 11
    // percent. The cap at 1 keeps a long step from overshooting.
    s.platter_speed += (target - s.platter_speed) * std::min(ease * dt, 1.0f);
    // Easing alone only creeps towards zero, and the pause test in advance_deck compares the speed
    // with exactly 0.
    if (!s.running && std::abs(s.platter_speed) < STILL_SPEED)
        s.platter_speed = 0.0f;
    s.backspin_left = std::max(s.backspin_left - dt, 0.0f);
}

float track_progress() {
    const auto duration = player::read_duration_ms();
    // An unknown or zero duration counts as the start of the track, which also avoids dividing by
    // zero.
    if (!duration || *duration == 0)
        return 0.0f;
    return static_cast<float>(player::read_position_ms()) / static_cast<float>(*duration);
}

}  // namespace

void advance_deck(DeckFrames& frames) {
    rx::untrack([&] {
        const double reading = tasks::clock().framework_ms();
        const double elapsed = reading - frames.previous_ms;
        frames.previous_ms = reading;

        const DeckGeometry geometry = frames.geometry.get_untracked();
        DeckState s = frames.state.get_untracked();
        const double now = tasks::clock().framework_ms();
        const PlaybackStatus status = player::read_playback_status();
        const bool has_item = player::current_track_untracked().has_value();
        // Limits a step to 0.1 s, so a stalled task does not make the deck leap when it resumes.
        const float dt = static_cast<float>(std::clamp(elapsed / 1000.0, 0.0, 0.1));

        follow_player(s, status, now);
        move_platter(s, dt, now, has_item);

        // At full platter speed with 45 rpm on and a pitch of 0.1 this gives 1.35 * 1.1 = 1.485; a
        // backward hand makes it negative.
        const float rate = (s.rpm45 ? RPM45_FACTOR : 1.0f) * (1.0f + s.pitch) * s.platter_speed;

        if (s.arm_phase != ArmPhase::Held) {
            const float target =
                s.arm_phase == ArmPhase::Rest ? ARM_REST_ANGLE : groove_angle(geometry, track_progress());
            const float k = s.arm_phase == ArmPhase::OnRecord ? ARM_EASE_ON : ARM_EASE_OFF;
            s.arm_angle += (target - s.arm_angle) * std::min(k * dt, 1.0f);
            // The swing ends just short of the target, and from then on the arm tracks the groove
            // with the quicker ease.
            if (s.arm_phase == ArmPhase::SwingingIn && std::abs(target - s.arm_angle) < ARM_ARRIVED)
                s.arm_phase = ArmPhase::OnRecord;
        }
        const bool on_record = s.arm_phase == ArmPhase::OnRecord;

        const bool hand_pushes = s.scratch && s.scratch->hand_speed > CATCH_UP_SLOW;
        // Playback starts only with the needle down and the platter turning, by motor or by a
        // forward push. The 400 ms wait keeps the deck from restarting right after its own pause.
        if (status != PlaybackStatus::Playing && has_item && on_record && std::abs(rate) > PLAY_RATE &&
            now - s.last_pause_ms > PLAY_AFTER_PAUSE_MS && (s.running || hand_pushes))
            player::play();

        // Lifting the arm pauses at once; a switched-off motor pauses only when the platter has
        // run down fully, so the slowing stays audible.
        if (status == PlaybackStatus::Playing &&
            (s.arm_phase == ArmPhase::Held || (!s.running && !s.scratch && on_record && s.platter_speed == 0.0f))) {
            player::pause();
            s.last_pause_ms = now;
        }

        // Off the record the platter's speed must not reach the sound, so the neutral rate is
        // handed on.
        const float hand_on = on_record ? rate : 1.0f;
        // The comparison is with the last rate sent, not the last frame's, so a slow drift still
        // goes out once it adds up to more than the step.
        if (std::abs(hand_on - s.sent_rate) > RATE_STEP || s.filter != s.sent_filter || s.echo != s.sent_echo)
            route_deck_params(s, hand_on, s.filter, s.echo);

        s.platter_angle = wrap_turn(s.platter_angle + rate * NOMINAL_RAD_PER_S * dt);
        if (status == PlaybackStatus::Playing)
            s.play_seconds += dt;
        s.last_status = status;
        frames.state.set(std::move(s));
    });
}

void run_deck_frames(DeckFrames frames) {
    tasks::spawn_local([frames]() mutable -> tasks::Task<void> {
        tasks::Interval ticker(DECK_FRAME_PERIOD);
        for (;;) {
            co_await ticker.tick();
            advance_deck(frames);
        }
    });
}

}  // namespace tolvex::deck
