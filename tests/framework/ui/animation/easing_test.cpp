// Easings: the named CSS curves and custom Bézier curves against values from an independent
// high-precision solve, and the four step positions at and around their jumps.

#include "framework/ui/animation/easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <string_view>

namespace framework::ui::animation {
namespace {

// One row of the curve table. The entries of expected line up by index with the at array in the
// test below, so a changed sample point must be changed in both places.
struct CurveCase {
    std::string_view name;
    Easing easing;
    double expected[5];  // at 0.1, 0.25, 0.5, 0.75, 0.9
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures. It has
// to stay in the namespace of CurveCase, or the printer falls back to its generic output.
void PrintTo(const CurveCase& c, std::ostream* os) {
    *os << c.name;
}

// The names become part of the test names, so they must be unique and hold just letters, digits
// and underscores. In the overshooting row a y control of 1.56 lifts the curve to about 1.087 at
// 0.5: progress is clamped, the result is not.
const CurveCase CURVE_CASES[] = {
    {"linear", Easing::linear(), {0.1, 0.25, 0.5, 0.75, 0.9}},
    {"ease", Easing::ease(), {0.094796306, 0.408510591, 0.802403388, 0.960458978, 0.994316477}},
    {"ease_in", Easing::ease_in(), {0.01702661, 0.093464651, 0.315356813, 0.621861869, 0.839427846}},
    {"ease_out", Easing::ease_out(), {0.160572154, 0.378138131, 0.684643187, 0.906535349, 0.98297339}},
    {"ease_in_out", Easing::ease_in_out(), {0.019722454, 0.129161931, 0.5, 0.870838069, 0.980277546}},
    {"fast_out_curve_0_22_1_0_36_1",
     Easing::cubic_bezier(0.22F, 1.0F, 0.36F, 1.0F),
     {0.401096896, 0.764864719, 0.961382548, 0.996894217, 0.999839526}},
    {"overshooting_curve_goes_past_1",
     Easing::cubic_bezier(0.34F, 1.56F, 0.64F, 1.0F),
     {0.403933042, 0.816289199, 1.08740067, 1.05964686, 1.012615579}},
};

class Curves : public ::testing::TestWithParam<CurveCase> {};

TEST_P(Curves, match_the_reference_solve_and_pin_both_ends) {
    const CurveCase& c = GetParam();
    const double at[] = {0.1, 0.25, 0.5, 0.75, 0.9};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(c.easing.apply(at[i]), c.expected[i], 2e-6) << "at " << at[i];
    // The ends are compared exactly, unlike the samples above: an animation must land on its end
    // value with no residue from the solve.
    EXPECT_EQ(c.easing.apply(0.0), 0.0);
    EXPECT_EQ(c.easing.apply(1.0), 1.0);
    EXPECT_EQ(c.easing.apply(-0.5), 0.0) << "progress is clamped";
    EXPECT_EQ(c.easing.apply(2.0), 1.0) << "progress is clamped";
}

INSTANTIATE_TEST_SUITE_P(Easing, Curves, ::testing::ValuesIn(CURVE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct StepCase {
    std::string_view name;
    Easing easing;
    double progress;
    double expected;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

// The rows follow from k = floor(progress * n). Jump-end gives k / n: 0.2499 * 4 = 0.9996, so
// level 0. Jump-start gives (k + 1) / n: 0.8 * 4 = 3.2, so 4 / 4 = 1. Jump-none gives k / (n - 1):
// 0.5 * 3 = 1.5, so 1 / 2. Jump-both gives (k + 1) / (n + 1): 0.1 * 3 = 0.3, so 1 / 4.
const StepCase STEP_CASES[] = {
    {"jump_end_starts_at_0", Easing::steps(4), 0.0, 0.0},
    {"jump_end_holds_before_the_first_jump", Easing::steps(4), 0.2499, 0.0},
    {"jump_end_jumps_at_a_quarter", Easing::steps(4), 0.25, 0.25},
    {"jump_end_holds_the_third_level", Easing::steps(4), 0.99, 0.75},
    {"jump_end_reaches_1_at_the_end", Easing::steps(4), 1.0, 1.0},
    {"jump_start_jumps_at_once", Easing::steps(4, StepPosition::JumpStart), 0.01, 0.25},
    {"jump_start_is_full_in_the_last_quarter", Easing::steps(4, StepPosition::JumpStart), 0.8, 1.0},
    {"jump_none_has_its_first_level_0", Easing::steps(3, StepPosition::JumpNone), 0.2, 0.0},
    {"jump_none_middle_level", Easing::steps(3, StepPosition::JumpNone), 0.5, 0.5},
    {"jump_none_reaches_1_in_the_last_third", Easing::steps(3, StepPosition::JumpNone), 0.7, 1.0},
    {"jump_both_has_n_plus_1_jumps", Easing::steps(3, StepPosition::JumpBoth), 0.1, 0.25},
    {"one_step_jump_end_holds_0", Easing::steps(1), 0.999, 0.0},
    {"zero_steps_count_as_one", Easing::steps(0), 0.5, 0.0},
};

class Steps : public ::testing::TestWithParam<StepCase> {};

TEST_P(Steps, give_the_css_level) {
    EXPECT_DOUBLE_EQ(GetParam().easing.apply(GetParam().progress), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Easing, Steps, ::testing::ValuesIn(STEP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Easing, describes_itself_in_css_text) {
    EXPECT_EQ(Easing::linear().describe(), "linear");
    // Whole numbers print without a fraction, and 0.22F prints in its short form rather than as
    // the longer decimal it widens to.
    EXPECT_EQ(Easing::cubic_bezier(0.22F, 1.0F, 0.36F, 1.0F).describe(), "cubic-bezier(0.22, 1, 0.36, 1)");
    EXPECT_EQ(Easing::steps(4).describe(), "steps(4, jump-end)");
}

TEST(Easing, clamps_bezier_x_controls_and_refuses_non_finite_ones) {
    // With x controls inside 0 to 1, x never runs backwards along the curve, so a progress value
    // maps to one y. Here -1 becomes 0 and 2 becomes 1.
    EXPECT_EQ(Easing::cubic_bezier(-1.0F, 0.0F, 2.0F, 1.0F), Easing::cubic_bezier(0.0F, 0.0F, 1.0F, 1.0F));
    EXPECT_EQ(Easing::cubic_bezier(NAN, 0.0F, 1.0F, 1.0F), Easing::linear());
}

}  // namespace
}  // namespace framework::ui::animation
