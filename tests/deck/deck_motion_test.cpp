// The frame step on the fake clock: motor easing, run-down and the deck's own pause, a pause from
// elsewhere, repeated play requests, the tonearm's swing and follow, the rate handed on, the geometry
// and the 16 ms task that ends with its page.

#include "deck/deck_motion.h"

#include "deck_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tolvex::deck {
namespace {

using player::PlaybackStatus;
using testing::DeckTest;

// The step length in seconds that matches the 16 ms default of step(). The expected values below
// are worked out from it, so the two have to change together.
constexpr float DT = 0.016f;

class DeckMotion : public DeckTest {};

// Each row turns a fresh DeckState into a starting state, runs one 16 ms step and checks the state
// and the commands that came out. The rows share one player and one clock, which runs on from row
// to row, so times are taken with now_ms() inside the lambdas and not when the table is built.
TEST_F(DeckMotion, frame_step_table) {
    struct Case {
        const char* name;
        // Called before the clock advances: a time relative to the step has to be written as
        // now_ms() + 16 minus the wanted age.
        std::function<DeckState(DeckState)> before;
        PlaybackStatus status;
        bool native;
        // Called after the step, so now_ms() here is the time the step itself saw.
        std::function<void(const DeckState&, const std::vector<std::string>&)> check;
    };
    // The angle the arm heads for with the track at its start. The canvas stays 1200 by 800, so
    // one value serves all rows.
    const float on_groove = groove_angle(geometry(), 0.0f);
    const Case cases[] = {
        {"spin-up at 7/s",
         [](DeckState s) {
             s.running = true;
             return s;
         },
         PlaybackStatus::Paused, true,
         [](const DeckState& s, const auto&) { EXPECT_FLOAT_EQ(s.platter_speed, 7.0f * DT); }},
        {"run-down at 2.2/s, no pause while turning",
         [on_groove](DeckState s) {
             // The motor is off, so the speed falls to 1 - 0.0352 = 0.9648 and the deck still
             // counts as turning. The last status equals the current one, so the step sees no
             // change of status.
             s.platter_speed = 1.0f;
             s.arm_phase = ArmPhase::OnRecord;
             s.arm_angle = on_groove;
             s.last_status = PlaybackStatus::Playing;
             return s;
         },
         PlaybackStatus::Playing, true,
         [](const DeckState& s, const auto& commands) {
             EXPECT_FLOAT_EQ(s.platter_speed, 1.0f - 2.2f * DT);
             EXPECT_TRUE(commands.empty());
         }},
        {"stopped platter on the record pauses",
         [on_groove](DeckState s) {
             s.platter_speed = 0.0102f;  // 0.0098 after the step: snaps to 0
             s.arm_phase = ArmPhase::OnRecord;
             s.arm_angle = on_groove;
             s.last_status = PlaybackStatus::Playing;
             return s;
         },
         PlaybackStatus::Playing, true,
         [this](const DeckState& s, const auto& commands) {
             // Easing alone shrinks the speed without reaching 0, so the exact comparison shows
             // the snap, and the pause goes out in that same step.
             EXPECT_EQ(s.platter_speed, 0.0f);
             EXPECT_EQ(commands, std::vector<std::string>{"pause"});
             EXPECT_EQ(s.last_pause_ms, now_ms());
         }},
        {"stopped platter with the arm not yet on the record does not pause",
         [](DeckState s) {
             s.platter_speed = 0.0f;
             // The arm's phase holds the pause back. Its angle stays at rest, too far from the
             // groove to land within this one step.
             s.arm_phase = ArmPhase::SwingingIn;
             s.last_status = PlaybackStatus::Playing;
             return s;
         },
         PlaybackStatus::Playing, true, [](const DeckState&, const auto& commands) { EXPECT_TRUE(commands.empty()); }},
        {"a pause from elsewhere stops the motor",
         [this](DeckState s) {
             s.running = true;
             s.last_status = PlaybackStatus::Playing;
             // At the step the deck's last pause is 801 ms old, so the change from Playing to
             // Paused is taken as somebody else's.
             s.last_pause_ms = now_ms() + 16 - 801;
             return s;
         },
         PlaybackStatus::Paused, true, [](const DeckState& s, const auto&) { EXPECT_FALSE(s.running); }},
        {"the deck's own pause within 800 ms keeps the motor",
         [this](DeckState s) {
             s.running = true;
             s.last_status = PlaybackStatus::Playing;
             // Exactly 800 ms old at the step: the limit itself still counts as the deck's own
             // pause.
             s.last_pause_ms = now_ms() + 16 - 800;
             return s;
         },
         PlaybackStatus::Paused, true, [](const DeckState& s, const auto&) { EXPECT_TRUE(s.running); }},
        {"no play within 400 ms of the deck's pause",
         [this, on_groove](DeckState s) {
             s.running = true;
             s.platter_speed = 1.0f;
             s.arm_phase = ArmPhase::OnRecord;
             s.arm_angle = on_groove;
             s.last_status = PlaybackStatus::Paused;
             // Exactly 400 ms old at the step, with all else ready for a play: motor on, full
             // speed, arm on the record.
             s.last_pause_ms = now_ms() + 16 - 400;
             return s;
         },
         PlaybackStatus::Paused, true, [](const DeckState&, const auto& commands) { EXPECT_TRUE(commands.empty()); }},
        {"play from 400 ms after the deck's pause",
         [this, on_groove](DeckState s) {
             s.running = true;
             s.platter_speed = 1.0f;
             s.arm_phase = ArmPhase::OnRecord;
             s.arm_angle = on_groove;
             s.last_status = PlaybackStatus::Paused;
             // The same state one millisecond later, 401 ms after the pause, is the first that
             // asks for play; 400 is still too early.
             s.last_pause_ms = now_ms() + 16 - 401;
             return s;
         },
         PlaybackStatus::Paused, true,
         [](const DeckState&, const auto& commands) { EXPECT_EQ(commands, std::vector<std::string>{"play"}); }},
        {"the arm swings in at 4.5/s while playing", [](DeckState s) { return s; }, PlaybackStatus::Playing, true,
         [on_groove](const DeckState& s, const auto&) {
             // Leaving the rest and the first part of the swing happen in one step, which covers
             // 4.5 * 0.016 = 0.072 of the way. The motor comes on although the starting state did
             // not set it.
             EXPECT_EQ(s.arm_phase, ArmPhase::SwingingIn);
             EXPECT_TRUE(s.running);
             EXPECT_FLOAT_EQ(s.arm_angle, ARM_REST_ANGLE + (on_groove - ARM_REST_ANGLE) * 4.5f * DT);
         }},
        {"the arm lands within 0.01 rad",
         [on_groove](DeckState s) {
             s.arm_phase = ArmPhase::SwingingIn;
             // The swing leaves 0.0105 * (1 - 0.072) = 0.0097, just under 0.01, so landing is
             // judged after the move and not before it.
             s.arm_angle = on_groove + 0.0105f;
             return s;
         },
         PlaybackStatus::Playing, true,
         [](const DeckState& s, const auto&) { EXPECT_EQ(s.arm_phase, ArmPhase::OnRecord); }},
        {"the arm on the record follows at 10/s",
         [on_groove](DeckState s) {
             s.arm_phase = ArmPhase::OnRecord;
             // One step closes 0.16 of the gap and leaves 0.084.
             s.arm_angle = on_groove + 0.1f;
             return s;
         },
         PlaybackStatus::Playing, true,
         [on_groove](const DeckState& s, const auto&) {
             EXPECT_NEAR(s.arm_angle, on_groove + 0.1f * (1.0f - 10.0f * DT), 1e-6f);
         }},
        {"45 at +0.08 hands 1.458 on the record",
         [on_groove](DeckState s) {
             // 45 over 33 1/3 is 1.35, and 1.35 * 1.08 = 1.458. The platter is already at full
             // speed, so easing does not change the result.
             s.running = true;
             s.rpm45 = true;
             s.pitch = 0.08f;
             s.platter_speed = 1.0f;
             s.arm_phase = ArmPhase::OnRecord;
             s.arm_angle = on_groove;
             s.last_status = PlaybackStatus::Playing;
             return s;
         },
         PlaybackStatus::Playing, true,
         [](const DeckState& s, const auto&) {
             EXPECT_FLOAT_EQ(s.sent_rate, 1.458f);
             EXPECT_FLOAT_EQ(audio::current_deck_params().rate, 1.458f);
         }},
        {"45 at +0.08 hands 1.0 off the record",
         [](DeckState s) {
             s.running = true;
             s.rpm45 = true;
             s.pitch = 0.08f;
             s.platter_speed = 1.0f;
             // Starting from 0.5 proves that this step set the 1.0. The same speed and pitch with
             // the arm down would give 1.458.
             s.sent_rate = 0.5f;
             s.arm_phase = ArmPhase::Rest;
             return s;
         },
         PlaybackStatus::Paused, true,
         [](const DeckState& s, const auto&) {
             EXPECT_EQ(s.sent_rate, 1.0f);
             EXPECT_EQ(audio::current_deck_params().rate, 1.0f);
         }},
        {"a rate change of 0.004 is not handed on",
         [on_groove](DeckState s) {
             s.running = true;
             s.platter_speed = 1.0f;
             // Off by 0.003 from the 1.0 the deck would send. The stored rate stays at what was
             // last sent, so small changes are measured against that and can add up to a new send.
             s.sent_rate = 1.003f;
             s.arm_phase = ArmPhase::OnRecord;
             s.arm_angle = on_groove;
             s.last_status = PlaybackStatus::Playing;
             return s;
         },
         PlaybackStatus::Playing, true, [](const DeckState& s, const auto&) { EXPECT_EQ(s.sent_rate, 1.003f); }},
        {"a rate change past 0.004 is handed on",
         [on_groove](DeckState s) {
             s.running = true;
             s.platter_speed = 1.0f;
             s.sent_rate = 1.005f;
             s.arm_phase = ArmPhase::OnRecord;
             s.arm_angle = on_groove;
             s.last_status = PlaybackStatus::Playing;
             return s;
         },
         PlaybackStatus::Playing, true, [](const DeckState& s, const auto&) { EXPECT_EQ(s.sent_rate, 1.0f); }},
    };
    // The parameters are reset for each row so that a rate handed on by the row before cannot
    // satisfy a check. The queue is emptied after the status is set, which leaves the check with
    // the commands of this step.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio::push_deck_params({});
        set_status(c.status);
        set_native(c.native);
        (void)commands();
        set_deck(c.before(DeckState{}));
        step();
        c.check(deck(), commands());
    }
}

// Without the cap the easing factor would be 7 * 5 = 35 and the speed would shoot from 0 to 35,
// far past its target of 1. Capped at 0.1 s it reaches 0.7.
TEST_F(DeckMotion, a_long_stall_counts_as_a_tenth_of_a_second) {
    DeckState s;
    s.running = true;
    set_deck(s);
    step(5000);
    EXPECT_FLOAT_EQ(deck().platter_speed, 7.0f * 0.1f);
    // The angle moves by the speed after easing, 0.7, not by the 0 the step began with.
    EXPECT_FLOAT_EQ(deck().platter_angle, 0.7f * NOMINAL_RAD_PER_S * 0.1f);
}

TEST_F(DeckMotion, backspin_eases_at_1_6_and_the_angle_stays_within_a_turn) {
    DeckState s;
    s.running = true;
    s.platter_speed = -4.0f;
    s.backspin_left = 0.6f;
    set_deck(s);
    step();
    // The target is still 1, five away from -4, but the rate is 1.6 instead of 7 while backspin
    // time is left: the speed becomes -3.872.
    EXPECT_FLOAT_EQ(deck().platter_speed, -4.0f + 5.0f * 1.6f * DT);
    EXPECT_FLOAT_EQ(deck().backspin_left, 0.6f - DT);
    // 0.6 s is 37.5 steps, so plain subtraction would end below 0; the exact 0 afterwards shows
    // that the time left is clamped. The 3.2 s also take the platter from turning backwards to
    // turning forwards, hence the absolute value of the angle.
    for (int i = 0; i < 200; ++i)
        step();
    EXPECT_EQ(deck().backspin_left, 0.0f);
    EXPECT_LT(std::abs(deck().platter_angle), TWO_PI);
}

TEST_F(DeckMotion, scratch_catch_up_seeks_only_web_items) {
    // A web item, the hand held still 300 ms behind the player: seek back, at most every 160 ms.
    replace_queue_with_source("youtube");
    set_native(false);
    set_status(PlaybackStatus::Playing);
    store().position_ms.set(10'000);
    DeckState s;
    s.last_status = PlaybackStatus::Playing;
    s.arm_phase = ArmPhase::OnRecord;
    s.scratch =
        Scratch{.last_move_ms = now_ms(), .position_ms = 9'700.0, .last_seek_ms = 0, .last_angle = 0, .hand_speed = 0};
    set_deck(s);
    (void)commands();
    step();
    EXPECT_EQ(commands(), std::vector<std::string>{"seek 9700"});
    // 16 ms after the first seek is well inside the 160 ms spacing, although the gap of 300 ms is
    // still there.
    step();
    EXPECT_TRUE(commands().empty());
    // The same on a native item: never.
    set_native(true);
    s = deck();
    // Clearing the time of the last seek rules out the spacing as the reason for silence. The
    // queue item is unchanged; the known stream info is what makes it native here.
    s.scratch->last_seek_ms = 0;
    set_deck(s);
    step();
    EXPECT_TRUE(commands().empty());
}

TEST_F(DeckMotion, the_hand_speed_decays_once_no_move_came_for_60_ms) {
    DeckState s;
    s.scratch =
        Scratch{.last_move_ms = now_ms(), .position_ms = 0, .last_seek_ms = 0, .last_angle = 0, .hand_speed = 1.0f};
    set_deck(s);
    // Exactly 60 ms after the last move still keeps the full speed; the next step, at 76 ms,
    // multiplies it by 0.6. The platter takes the hand's speed directly, without easing.
    step(60);
    EXPECT_EQ(deck().scratch->hand_speed, 1.0f);
    step(16);
    EXPECT_FLOAT_EQ(deck().scratch->hand_speed, 0.6f);
    EXPECT_FLOAT_EQ(deck().platter_speed, 0.6f);
}

TEST_F(DeckMotion, geometry_of_a_canvas) {
    // A canvas without size still gets a deck width of 10, which keeps the sizes above zero.
    const DeckGeometry empty = deck_geometry_for(0, 0);
    EXPECT_NEAR(empty.deck_h, 10.0f / 2.47f, 1e-5f);
    EXPECT_GT(empty.deck_w, 0.0f);
    // side_x is the middle of the side part, so this is its left edge.
    EXPECT_NEAR(empty.side_x - 0.5f * empty.side_w, 24.0f, 1e-5f);
    const DeckGeometry g = deck_geometry_for(1200, 800);
    // 1128 is the canvas width less 72; the width, not the height, sets the size here.
    EXPECT_NEAR(g.deck_h, 1128.0f / 2.47f, 1e-3f);
    EXPECT_NEAR(g.radius, 0.355f * g.deck_h, 1e-4f);
    // The groove at progress 0 is 0.93 R from the centre, at the end 0.40 R.
    for (const auto& [progress, r] : {std::pair{0.0f, 0.93f}, std::pair{1.0f, 0.40f}, std::pair{2.0f, 0.40f}}) {
        // Going from progress to angle to needle point and back to a distance checks that the two
        // functions agree. Progress 2 is held at the end of the groove.
        const Point needle = needle_position(g, groove_angle(g, progress));
        EXPECT_NEAR(std::hypot(needle.x - g.centre_x, needle.y - g.centre_y), r * g.radius, 0.01f);
    }
}

TEST_F(DeckMotion, the_task_steps_every_16_ms_and_ends_with_its_page) {
    // Started under the page's owner, so that disposing the page ends the task along with the
    // signals it writes.
    framework::reactive::with_owner(m_page, [this] { run_deck_frames(m_frames); });
    DeckState s;
    s.running = true;
    set_deck(s);
    run();
    // 15 ms must not step yet and one more must, which pins the period from both sides.
    advance(std::chrono::milliseconds(15));
    run();
    EXPECT_EQ(deck().platter_speed, 0.0f);
    advance(std::chrono::milliseconds(1));
    run();
    EXPECT_GT(deck().platter_speed, 0.0f);
    // The 100 ms that follow would hold several frames, so a task outliving its page would reach
    // for disposed signals. TearDown disposes the page a second time.
    m_page.dispose();
    advance(std::chrono::milliseconds(100));
    run();
    EXPECT_FALSE(m_frames.state.is_alive());
}

// Converting a NaN or an out-of-range double to an integer is undefined in C++, so these inputs
// need handling before the cast: negative and NaN give 0, too large gives the maximum, and
// fractions are cut, not rounded.
TEST_F(DeckMotion, saturating_positions) {
    EXPECT_EQ(saturating_ms(-5.0), 0u);
    EXPECT_EQ(saturating_ms(std::nan("")), 0u);
    EXPECT_EQ(saturating_ms(1234.9), 1234u);
    EXPECT_EQ(saturating_ms(1e30), std::numeric_limits<std::uint64_t>::max());
}

}  // namespace
}  // namespace tolvex::deck
