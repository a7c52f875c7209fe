// Springs: the closed-form curves against a fine numerical integration of m·x'' + c·x' + k·x = 0 in all
// three damping regimes, and animated values springing on the fake clock within half a pixel of that
// curve at every frame, settling exactly on their target.

#include "framework/ui/animation/spring.h"

#include "animation_fixture.h"
#include "framework/ui/animation/animated_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace framework::ui::animation {
namespace {

using namespace std::chrono_literals;

using testing_support::AnimationTest;

// Fourth-order Runge-Kutta with a 10 µs step: independent of the closed forms, and far more precise
// than the half pixel the animation must keep.
class ReferenceSpring {
public:
    // The position x0 is the displacement from the rest point, not a place on screen: the force
    // pulls towards 0. Callers add the target themselves.
    ReferenceSpring(const Spring& spring, double x0, double v0) : m_spring(spring), m_x(x0), m_v(v0) {}

    // Integrates up to time t (seconds), which must not go backwards.
    void run_to(double t) {
        // The half-step slack keeps rounding in m_t from causing a tiny extra step. A remainder
        // under 5 µs is left for the next call, since m_t records the time really reached. The min
        // shortens a last step: with 7 µs to go, it steps 7 µs.
        while (m_t + STEP / 2 < t) {
            step(std::min(STEP, t - m_t));
        }
    }
    double position() const { return m_x; }
    double velocity() const { return m_v; }

private:
    static constexpr double STEP = 1e-5;

    double accel(double x, double v) const { return -(m_spring.stiffness * x + m_spring.damping * v) / m_spring.mass; }
    // Samples the slope at the start, twice at the middle and once at the end, and weights them
    // 1:2:2:1. Position and velocity depend on each other, so all four pairs must be computed
    // before m_x or m_v is written.
    void step(double h) {
        const double k1x = m_v, k1v = accel(m_x, m_v);
        const double k2x = m_v + h / 2 * k1v, k2v = accel(m_x + h / 2 * k1x, m_v + h / 2 * k1v);
        const double k3x = m_v + h / 2 * k2v, k3v = accel(m_x + h / 2 * k2x, m_v + h / 2 * k2v);
        const double k4x = m_v + h * k3v, k4v = accel(m_x + h * k3x, m_v + h * k3v);
        m_x += h / 6 * (k1x + 2 * k2x + 2 * k3x + k4x);
        m_v += h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
        m_t += h;
    }

    Spring m_spring;
    double m_x;
    double m_v;
    double m_t = 0;
};

struct SpringCase {
    std::string_view name;
    Spring spring;
    DampingKind kind;
};

void PrintTo(const SpringCase& c, std::ostream* os) {
    *os << c.name;
}

// The regime follows from comparing damping² with 4 * stiffness * mass. For critical_100_20 both
// are 400, and a small change to either number would leave that regime. The heavy case has 900
// against 4 * 50 * 2 = 400, so it is overdamped; the first row has about 662 against 895, so it is
// underdamped.
const SpringCase SPRING_CASES[] = {
    {"artwork_flight_223_80057_25_731142", {223.80057, 25.731142, 1.0}, DampingKind::Under},
    {"row_displacement_815_67_49_12", {815.67, 49.12, 1.0}, DampingKind::Under},
    {"pop_584_00037_28_999321", {584.00037, 28.999321, 1.0}, DampingKind::Under},
    {"critical_100_20", {100.0, 20.0, 1.0}, DampingKind::Critical},
    {"over_100_40", {100.0, 40.0, 1.0}, DampingKind::Over},
    {"heavy_over_50_30_mass_2", {50.0, 30.0, 2.0}, DampingKind::Over},
};

class SpringCurves : public ::testing::TestWithParam<SpringCase> {};

TEST_P(SpringCurves, follow_the_integrated_motion) {
    const SpringCase& c = GetParam();
    const double x0 = 110.0;
    const double v0 = -300.0;
    const SpringCurve curve(c.spring, x0, v0);
    EXPECT_EQ(curve.kind(), c.kind);
    ReferenceSpring reference(c.spring, x0, v0);
    // Time rises through the loop, so one reference is carried along instead of being integrated
    // from 0 for every sample. Counting in whole milliseconds avoids summing rounding errors.
    for (int ms = 0; ms <= 2000; ms += 5) {
        const double t = ms / 1000.0;
        reference.run_to(t);
        // An ASSERT stops at the first mismatch; once the curves part, the rest of the 401 samples
        // would mostly repeat the failure.
        ASSERT_NEAR(curve.position(t), reference.position(), 1e-6) << "at " << ms << " ms";
        ASSERT_NEAR(curve.velocity(t), reference.velocity(), 1e-5) << "at " << ms << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(Spring, SpringCurves, ::testing::ValuesIn(SPRING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class SpringingValue : public AnimationTest, public ::testing::WithParamInterface<SpringCase> {};

TEST_P(SpringingValue, stays_within_half_a_pixel_of_the_curve_at_every_frame_and_settles_on_target) {
    const Spring spring = GetParam().spring;
    for (const float target : {110.0F, -56.0F}) {
        auto value = create_animated_value(0.0F);
        const tasks::Instant start = clock.now();
        Completion done = value.spring(target, spring);
        // The value starts at 0, so its displacement from the target is -target: -110 for 110, and
        // 56 for -56. Adding the target back gives the expected value, at the start 110 - 110 = 0.
        ReferenceSpring reference(spring, -static_cast<double>(target), 0.0);
        double worst = 0.0;
        int frames = 0;
        // The frame limit keeps a spring that never settles from hanging the test; the outcome
        // check below then fails instead.
        while (!done.is_done() && frames < 600) {
            advance(AnimationClock::FRAME_INTERVAL);
            ++frames;
            // On the settling frame the value is put exactly on the target while the reference
            // still has a small remainder, so that frame is left out of the comparison.
            if (done.is_done())
                break;
            reference.run_to(seconds(clock.now() - start));
            worst = std::max(worst, std::abs(value.current() - (target + reference.position())));
        }
        EXPECT_LT(worst, 0.5) << "target " << target;
        EXPECT_GT(frames, 10) << "a spring moves over several frames";
        EXPECT_EQ(done.outcome(), AnimationOutcome::Finished);
        EXPECT_EQ(value.current(), target) << "a settled spring rests exactly on its target";
        const auto scheduled = animations.frames_scheduled();
        advance(1s);
        EXPECT_EQ(animations.frames_scheduled(), scheduled) << "no frame once the spring has settled";
    }
}

INSTANTIATE_TEST_SUITE_P(Spring, SpringingValue, ::testing::ValuesIn(SPRING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

using SpringTakeover = AnimationTest;

TEST_F(SpringTakeover, a_spring_taking_over_a_moving_value_keeps_its_speed) {
    const Spring spring{815.67, 49.12, 1.0};
    auto value = create_animated_value(0.0F);
    Completion first = value.spring(-56.0F, spring);
    advance(AnimationClock::FRAME_INTERVAL * 3);
    const float position = value.current();
    const float speed = value.velocity();
    // Without real speed at the takeover, the checks below could not tell a kept velocity from a
    // dropped one.
    ASSERT_LT(speed, -100.0F) << "the value is moving fast towards -56";

    Completion second = value.spring(0.0F, spring);
    EXPECT_EQ(first.outcome(), AnimationOutcome::Interrupted);
    // The new target is 0, so the value's position is also its displacement and needs no offset.
    ReferenceSpring reference(spring, position, speed);
    advance(AnimationClock::FRAME_INTERVAL);
    reference.run_to(seconds(AnimationClock::FRAME_INTERVAL));
    EXPECT_NEAR(value.current(), reference.position(), 0.01) << "continues with the speed it had";
    // The new target lies above, yet the value still goes down for a frame. Starting the second
    // spring from rest would move it up at once.
    EXPECT_LT(value.current(), position) << "still moving the old way for a moment";
    advance(2s);
    EXPECT_EQ(second.outcome(), AnimationOutcome::Finished);
    EXPECT_EQ(value.current(), 0.0F);
}

TEST_F(SpringTakeover, a_value_already_resting_on_the_target_finishes_at_once) {
    auto value = create_animated_value(5.0F);
    Completion done = value.spring(5.0F, Spring{223.80057, 25.731142, 1.0});
    EXPECT_EQ(done.outcome(), AnimationOutcome::Finished);
    EXPECT_EQ(animations.frames_scheduled(), 0U);
}

TEST_F(SpringTakeover, an_invalid_spring_settles_at_once_instead_of_diverging) {
    auto value = create_animated_value(0.0F);
    // Each spring breaks the motion differently: no stiffness means no pull to the target,
    // negative damping adds energy, zero mass divides by zero, and NaN spreads through every
    // result.
    for (const Spring bad :
         {Spring{0.0, 10.0, 1.0}, Spring{100.0, -1.0, 1.0}, Spring{100.0, 10.0, 0.0}, Spring{NAN, 10.0, 1.0}}) {
        EXPECT_EQ(value.spring(42.0F, bad).outcome(), AnimationOutcome::Finished);
        EXPECT_EQ(value.current(), 42.0F);
        // Moves the value away from 42 again. Otherwise the next spring would start on its target
        // and finish for that reason, whatever its parameters.
        value.set(0.0F);
    }
}

}  // namespace
}  // namespace framework::ui::animation
