// The deck's controls: knob drags from the value at the press with their snaps and texts (ties to
// even), the pitch fader, dial angles, the buttons' sizes, BACKSPIN by item, START/STOP and 33/45.

#include "pages/dj/deck_controls.h"

#include "deck/deck_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::pages::dj {
namespace {

using deck::ArmPhase;
using deck::DeckState;

// Adds to the deck fixture the one value a knob drag keeps between calls: begin_knob_drag fills it
// at the press and the later drag calls read it.
class DeckControls : public deck::testing::DeckTest {
protected:
    void SetUp() override {
        DeckTest::SetUp();
        // Created with m_page as owner, so the signal belongs to that reactive scope and not to
        // whatever owner happens to be current.
        framework::reactive::with_owner(m_page, [this] { m_start = framework::reactive::create_signal(0.0f); });
    }
    framework::reactive::Signal<float> m_start;
};

TEST_F(DeckControls, knob_drags_and_their_texts) {
    struct Case {
        KnobField field;
        float start;
        float dy;
        float value;
        const char* text;
    };
    // Upwards is negative dy and raises the value: the filter moves 1 per 80 px, the echo 1 per
    // 160 px. Filter -3 px is 0.0375 and snaps to 0, -4 px is 0.05 and stays; echo -4 px is 0.025
    // and snaps, -5 px is 0.03125 and stays. Filter 160 px would be -2 and is held at -1. Echo
    // 0.125 is 12.5%, a tie that goes to the even 12.
    const Case cases[] = {
        {KnobField::Filter, 0.0f, -3.0f, 0.0f, "Open"},      {KnobField::Filter, 0.0f, -4.0f, 0.05f, "HP 5%"},
        {KnobField::Filter, 0.0f, 160.0f, -1.0f, "LP 100%"}, {KnobField::Filter, 0.0f, -80.0f, 1.0f, "HP 100%"},
        {KnobField::Filter, 0.5f, 0.0f, 0.5f, "HP 50%"},     {KnobField::Echo, 0.0f, -4.0f, 0.0f, "Off"},
        {KnobField::Echo, 0.0f, -5.0f, 0.03125f, "3%"},      {KnobField::Echo, 0.0f, 40.0f, 0.0f, "Off"},
        {KnobField::Echo, 0.0f, -160.0f, 1.0f, "100%"},      {KnobField::Echo, 0.0f, -20.0f, 0.125f, "12%"},
    };
    for (const Case& c : cases) {
        DeckState s;
        s.filter = c.field == KnobField::Filter ? c.start : 0.0f;
        s.echo = c.field == KnobField::Echo ? c.start : 0.0f;
        set_deck(s);
        // Must come after set_deck, because the press copies the field's current value into
        // m_start; the case that starts at 0.5 and does not move depends on it.
        begin_knob_drag(m_frames.state, c.field, m_start);
        // A drag computes from the value at the press, never from the move before.
        if (c.field == KnobField::Filter) {
            // From 0 this first move takes the filter to about -0.46. If the next move were added
            // to that, -4 px would end near -0.41 and not at 0.05.
            knob_drag_two_sided(m_frames.state, m_start, FILTER_RANGE, 37.0f);
            knob_drag_two_sided(m_frames.state, m_start, FILTER_RANGE, c.dy);
        } else {
            knob_drag_one_sided(m_frames.state, m_start, ECHO_RANGE, 37.0f);
            knob_drag_one_sided(m_frames.state, m_start, ECHO_RANGE, c.dy);
        }
        const float value = c.field == KnobField::Filter ? deck().filter : deck().echo;
        EXPECT_FLOAT_EQ(value, c.value) << c.text;
        EXPECT_EQ(c.field == KnobField::Filter ? filter_text(value, "Open") : echo_text(value, "Off"), c.text);
    }
}

TEST_F(DeckControls, pitch_fader_and_texts) {
    const float t = 200.0f;
    struct Case {
        float y;
        float pitch;
        const char* text;
        float thumb;
    };
    // Pitch runs from 0.08 at the top to -0.08 at the bottom, and a pointer beyond either end is
    // held there. The thumb's top travels t - 18 = 182 px. At y = 50, a quarter down, pitch is
    // 0.08 - 0.25 * 0.16 = 0.04 and the thumb is at 45.5. Four pixels either side of the middle
    // would be 0.0032 and snap to 0.
    const Case cases[] = {
        {-30.0f, 0.08f, "+8.0%", 0.0f},
        {0.0f, 0.08f, "+8.0%", 0.0f},
        {t, -0.08f, "-8.0%", t - 18.0f},
        {t + 50, -0.08f, "-8.0%", t - 18.0f},
        {t / 2 + 0.02f * t, 0.0f, "+0.0%", (t - 18.0f) / 2},
        {t / 2 - 0.02f * t, 0.0f, "+0.0%", (t - 18.0f) / 2},
        {t / 2 - 0.25f * t, 0.04f, "+4.0%", (t - 18.0f) / 4},
    };
    for (const Case& c : cases) {
        set_pitch_from_pointer(m_frames.state, c.y, t);
        EXPECT_FLOAT_EQ(deck().pitch, c.pitch) << c.y;
        EXPECT_EQ(pitch_text(deck().pitch), c.text);
        EXPECT_FLOAT_EQ(pitch_thumb_top(deck().pitch, t), c.thumb);
    }
    EXPECT_EQ(pitch_text(0.035f), "+3.5%");
    EXPECT_EQ(pitch_text(-0.025f), "-2.5%");
}

TEST_F(DeckControls, dial_angles_and_sizes) {
    const float degrees = 57.29578f;
    // The pointer sweeps 270 degrees over the whole range, so the two-sided filter is upright at 0
    // while the one-sided echo is upright at 0.5.
    EXPECT_FLOAT_EQ(knob_pointer_angle(-1.0f, FILTER_RANGE) * degrees, -135.0f);
    EXPECT_FLOAT_EQ(knob_pointer_angle(0.0f, FILTER_RANGE) * degrees, 0.0f);
    EXPECT_FLOAT_EQ(knob_pointer_angle(1.0f, FILTER_RANGE) * degrees, 135.0f);
    EXPECT_FLOAT_EQ(knob_pointer_angle(0.0f, ECHO_RANGE) * degrees, -135.0f);
    // An absolute tolerance, since EXPECT_FLOAT_EQ allows only a few units in the last place and
    // next to zero that is less than ordinary rounding error.
    EXPECT_NEAR(knob_pointer_angle(0.5f, ECHO_RANGE) * degrees, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(deck_button_height(200), 34.0f);
    EXPECT_FLOAT_EQ(deck_wide_button_width(200), 88.0f);
    EXPECT_FLOAT_EQ(deck_button_height(1000), 85.0f);
    EXPECT_FLOAT_EQ(deck_wide_button_width(1000), 200.0f);
    EXPECT_FLOAT_EQ(deck_dial_size(300), 44.0f);
    EXPECT_FLOAT_EQ(deck_dial_size(600), 64.0f);
    EXPECT_FLOAT_EQ(effects_opacity({true, false, false}), 0.35f);
    EXPECT_FLOAT_EQ(speed_opacity({}), 0.4f);
}

TEST_F(DeckControls, backspin_by_item) {
    struct Case {
        bool native;
        std::uint64_t position;
        float speed;
        std::vector<std::string> commands;
    };
    // A native item spins the platter backwards and sends no command. Any other item is sent 3000
    // ms back: 10000 becomes 7000, and 2500 stops at 0, where a plain unsigned subtraction would
    // wrap to a huge position.
    const Case cases[] = {
        {true, 10'000, -4.0f, {}},
        {false, 10'000, 0.0f, {"seek 7000"}},
        {false, 2'500, 0.0f, {"seek 0"}},
    };
    set_status(player::PlaybackStatus::Playing);
    for (const Case& c : cases) {
        store().position_ms.set(c.position);
        DeckState s;
        // Starting at 1 makes both expected speeds, -4 and 0, a change that the backspin itself
        // has to cause.
        s.platter_speed = 1.0f;
        s.pitch = 0.05f;
        set_deck(s);
        (void)commands();
        start_backspin(m_frames.state, {true, c.native, c.native});
        EXPECT_EQ(deck().platter_speed, c.speed);
        EXPECT_FLOAT_EQ(deck().backspin_left, 0.6f);
        EXPECT_FLOAT_EQ(deck().pitch, 0.05f);
        EXPECT_EQ(commands(), c.commands);
    }
}

TEST_F(DeckControls, start_stop_and_speeds) {
    // With a current track the arm leaves its rest; STOP never touches the arm.
    toggle_deck_running(m_frames.state);
    EXPECT_TRUE(deck().running);
    EXPECT_EQ(deck().arm_phase, ArmPhase::SwingingIn);
    toggle_deck_running(m_frames.state);
    EXPECT_FALSE(deck().running);
    EXPECT_EQ(deck().arm_phase, ArmPhase::SwingingIn);
    // Without one it stays at rest.
    player::replace_queue({}, std::nullopt);
    // The arm was left swinging in by the presses above, so a fresh state is needed before Rest
    // can be expected.
    set_deck(DeckState{});
    toggle_deck_running(m_frames.state);
    EXPECT_TRUE(deck().running);
    EXPECT_EQ(deck().arm_phase, ArmPhase::Rest);

    // Pressed twice to show that the button selects 45 and does not toggle it.
    select_rpm45(m_frames.state);
    select_rpm45(m_frames.state);
    EXPECT_TRUE(deck().rpm45);
    select_rpm33(m_frames.state);
    EXPECT_FALSE(deck().rpm45);
}

}  // namespace
}  // namespace tolvex::pages::dj
