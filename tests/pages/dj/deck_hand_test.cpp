// The hand on the deck: strict hit tests with the tonearm first, the arm's drag limits, needle drops
// (seek, motor, play; off the record nothing), the scratch maths, and the catch-up seek on release.

#include "pages/dj/deck_hand.h"

#include "deck/deck_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tolvex::pages::dj {
namespace {

using deck::ArmPhase;
using deck::DeckGeometry;
using deck::DeckState;
using player::PlaybackStatus;

// Round numbers: with the arm at angle 0 the needle is exactly at (250, 100).
DeckGeometry round_geometry(float centre_x, float centre_y, float radius) {
    DeckGeometry g;
    g.deck_x = 0;
    g.deck_y = 0;
    g.deck_w = 175;
    g.deck_h = 100;
    g.centre_x = centre_x;
    g.centre_y = centre_y;
    g.radius = radius;
    g.pivot_x = 200;
    g.pivot_y = 100;
    g.arm_length = 50;
    return g;
}

// Keeps the geometry in a signal, so a test can move the record under a needle that stays where it
// is, and drives the hand through press, move and release as a pointer would.
class DeckHand : public deck::testing::DeckTest {
protected:
    void SetUp() override {
        DeckTest::SetUp();
        framework::reactive::with_owner(m_page, [this] {
            m_fixed = framework::reactive::create_signal(round_geometry(100, 300, 80));
            // The memo captures the signal handle by value, so it goes on following m_fixed after
            // this lambda has returned.
            m_hands = {framework::reactive::create_memo([fixed = m_fixed] { return fixed.get(); }), m_frames.state,
                       framework::reactive::create_signal(DeckDrag::None)};
        });
    }
    void use_geometry(DeckGeometry g) {
        m_fixed.set(g);
        run();
    }
    // Starts from the current deck state, so fields other than the arm's angle and phase keep
    // their values.
    void set_arm(float angle, ArmPhase phase = ArmPhase::Rest) {
        DeckState s = deck();
        s.arm_angle = angle;
        s.arm_phase = phase;
        set_deck(s);
    }
    DeckDrag drag() const { return m_hands.drag.get_untracked(); }
    void press(float x, float y, double t = 0) { press_deck(m_hands, {x, y, t}); }
    // The same call serves both drags: what it moves, the record or the tonearm, depends on what
    // the press took. Times are in milliseconds.
    void move(float x, float y, double t) { scratch_drag(m_hands, {x, y, t}); }
    // A pointer on the record at `angle` about its centre.
    void press_at_angle(float angle, double t) {
        // Half the radius keeps the pointer well inside the record, whose edge does not count as a
        // hit. Only the angle matters to the scratch.
        const DeckGeometry g = m_hands.geometry.get_untracked();
        press(g.centre_x + 0.5f * g.radius * std::cos(angle), g.centre_y + 0.5f * g.radius * std::sin(angle), t);
    }
    void move_to_angle(float angle, double t) {
        const DeckGeometry g = m_hands.geometry.get_untracked();
        move(g.centre_x + 0.5f * g.radius * std::cos(angle), g.centre_y + 0.5f * g.radius * std::sin(angle), t);
    }

    framework::reactive::Signal<DeckGeometry> m_fixed;
    DeckHands m_hands;
};

TEST_F(DeckHand, hit_tests_are_strict_and_the_tonearm_wins) {
    set_arm(0.0f);  // the needle at (250, 100); the head reaches 9 px
    struct Case {
        float x, y;
        DeckDrag expected;
    };
    // Both limits are exclusive. The needle is at x = 250, so 259 is exactly 9 px away and misses
    // while 258.9 hits; the record's edge is at 100 + 80 = 180, so 180 misses and 179.9 hits.
    const Case cases[] = {
        {259.0f, 100.0f, DeckDrag::None},   {258.9f, 100.0f, DeckDrag::Tonearm}, {180.0f, 300.0f, DeckDrag::None},
        {179.9f, 300.0f, DeckDrag::Record}, {400.0f, 400.0f, DeckDrag::None},
    };
    for (const Case& c : cases) {
        press(c.x, c.y);
        EXPECT_EQ(drag(), c.expected) << c.x << "," << c.y;
        release_deck(m_hands);
        EXPECT_EQ(drag(), DeckDrag::None);
    }
    // The needle over the record: a press there takes the tonearm.
    use_geometry(round_geometry(250, 110, 80));
    // The needle is 10 px from the centre of a record of radius 80, so this point passes both hit
    // tests and their order decides.
    press(250, 100);
    EXPECT_EQ(drag(), DeckDrag::Tonearm);
    EXPECT_EQ(deck().arm_phase, ArmPhase::Held);
}

TEST_F(DeckHand, the_arm_drag_stops_at_rest_and_at_the_inner_groove) {
    use_geometry(deck::deck_geometry_for(1200, 800));
    const DeckGeometry g = m_hands.geometry.get_untracked();
    const deck::Point needle = deck::needle_position(g, deck::ARM_REST_ANGLE);
    // Relies on a new deck having its arm at the rest angle; otherwise the press would miss the
    // head.
    press(needle.x, needle.y);
    ASSERT_EQ(drag(), DeckDrag::Tonearm);
    const float inner = deck::inner_groove_angle(g);
    // Larger angles lead towards the spindle. Without this gap between the two limits the checks
    // below could not tell one from the other.
    ASSERT_GT(inner, deck::ARM_REST_ANGLE);
    move(g.pivot_x - 500, g.pivot_y + 10, 10);  // far past the inner groove, towards the spindle
    // Exact equality holds because the drag stores the limit itself when the pointer is past it.
    EXPECT_EQ(deck().arm_angle, inner);
    move(g.pivot_x + 500, g.pivot_y + 10, 20);  // far past the rest, off the deck
    EXPECT_EQ(deck().arm_angle, deck::ARM_REST_ANGLE);
    EXPECT_EQ(deck().arm_phase, ArmPhase::Held);
}

TEST_F(DeckHand, needle_drops) {
    set_status(PlaybackStatus::Paused);
    struct Case {
        const char* name;
        DeckGeometry geometry;  // the needle stays at (250, 100)
        std::optional<std::uint64_t> duration;
        std::vector<std::string> commands;
        bool on_record;
    };
    const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
    // The needle's distance from the centre decides the result. With R = 100, a centre at y = 202
    // is 102 px away and still counts as on the record, while 202.01 does not. At y = 120 it is 20
    // px, inside 40, which gives the full duration. The largest duration must come back unchanged,
    // though rounding in floating point would lift it to 2^64, beyond the integer's range.
    const Case cases[] = {
        {"at exactly 1.02 R: the start", round_geometry(250, 202, 100), 180'000, {"seek 0", "play"}, true},
        {"just past 1.02 R: back to rest", round_geometry(250, 202.01f, 100), 180'000, {}, false},
        {"inside 0.4 R: the end", round_geometry(250, 120, 100), 180'000, {"seek 180000", "play"}, true},
        {"no duration: play only", round_geometry(250, 120, 100), std::nullopt, {"play"}, true},
        {"a huge duration saturates",
         round_geometry(250, 120, 100),
         huge,
         {"seek " + std::to_string(huge), "play"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_geometry(c.geometry);
        store().duration_ms.set(c.duration);
        DeckState s;
        // Angle 0 puts the needle at (250, 100), where the press below lands. No move follows, so
        // the drop is judged at exactly this place.
        s.arm_angle = 0.0f;
        s.running = false;
        set_deck(s);
        (void)commands();
        press(250, 100);
        // An ASSERT, because releasing without holding the tonearm would say nothing about a drop.
        ASSERT_EQ(drag(), DeckDrag::Tonearm);
        release_deck(m_hands);
        EXPECT_EQ(commands(), c.commands);
        EXPECT_EQ(deck().arm_phase, c.on_record ? ArmPhase::OnRecord : ArmPhase::Rest);
        EXPECT_EQ(deck().running, c.on_record);
    }
}

TEST_F(DeckHand, scratch_maths) {
    const float pi = deck::PI;
    // Across ±pi: a small step forward, not a turn backwards.
    press_at_angle(pi - 0.05f, 1000);
    ASSERT_EQ(drag(), DeckDrag::Record);
    const double start = deck().scratch->position_ms;
    move_to_angle(-pi + 0.05f, 1100);
    // The raw difference is 0.1 - 2 pi, so a full turn is added back to compare it with the 0.1
    // rad the hand really moved.
    const float delta = deck().scratch->last_angle - (pi - 0.05f) + deck::TWO_PI;
    EXPECT_NEAR(delta, 0.1f, 1e-4f);
    EXPECT_NEAR(deck().scratch->position_ms - start, 0.1 / deck::NOMINAL_RAD_PER_S * 1000.0, 0.05);
    release_deck(m_hands);

    // Equal time stamps divide by 0.004 s.
    press_at_angle(0.0f, 2000);
    move_to_angle(0.001f, 2000);
    // 0.001 rad over 0.004 s is 0.25 rad/s, taken relative to the nominal speed. A new measurement
    // weighs 0.6 and the previous hand speed, here 0, weighs 0.4.
    EXPECT_NEAR(deck().scratch->hand_speed, 0.001f / 0.004f / deck::NOMINAL_RAD_PER_S * 0.6f, 1e-4f);
    release_deck(m_hands);

    // The first speed is at most 3.6.
    press_at_angle(0.0f, 3000);
    move_to_angle(2.0f, 3001);
    EXPECT_FLOAT_EQ(deck().scratch->hand_speed, 3.6f);
    release_deck(m_hands);
    // On release the platter takes over the hand's last speed, and the scratch state is dropped.
    EXPECT_FLOAT_EQ(deck().platter_speed, 3.6f);
    EXPECT_FALSE(deck().scratch.has_value());

    // No movement after a hand speed of 1: 0.4, and the platter lags by 0.016 s of it.
    press_at_angle(0.5f, 4000);
    DeckState s = deck();
    // The press above has to come first: scratch is an optional that holds a value only while the
    // record is held.
    s.scratch->hand_speed = 1.0f;
    s.platter_angle = 1.0f;
    set_deck(s);
    move_to_angle(0.5f, 4016);
    EXPECT_FLOAT_EQ(deck().scratch->hand_speed, 0.4f);
    // The lag uses the new hand speed, 0.4 * 1 + 0.6 * 0 = 0.4, and not the 1 from before the
    // move.
    EXPECT_FLOAT_EQ(deck().platter_angle, 1.0f - 0.4f * deck::NOMINAL_RAD_PER_S * 0.016f);
}

TEST_F(DeckHand, releasing_the_record_catches_a_web_item_up) {
    struct Case {
        const char* source;
        bool native;
        std::uint64_t past_ms;
        std::vector<std::string> commands;
    };
    // The limit is exclusive: an item 121 ms past the held position is sent back to it, one 120 ms
    // past is left alone. A native item gets no seek even at 5000 ms.
    const Case cases[] = {
        {"youtube", false, 121, {"seek 10000"}},
        {"youtube", false, 120, {}},
        {"local", true, 5000, {}},
    };
    for (const Case& c : cases) {
        replace_queue_with_source(c.source);
        set_native(c.native);
        set_status(PlaybackStatus::Playing);
        // Set before the press, which takes the scratch position from it. The later change stands
        // for playback running on under a still hand.
        store().position_ms.set(10'000);
        press_at_angle(0.0f, 0);
        store().position_ms.set(10'000 + c.past_ms);
        (void)commands();
        release_deck(m_hands);
        EXPECT_EQ(commands(), c.commands) << c.source << c.past_ms;
    }
}

}  // namespace
}  // namespace tolvex::pages::dj
