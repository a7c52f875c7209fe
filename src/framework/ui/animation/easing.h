#pragma once
// Easing: the timing function of a tween, as CSS defines them: cubic-bezier curves (linear, ease,
// ease-in, ease-out, ease-in-out are named ones), and steps(n, position).
// A curve maps progress 0..1 to eased progress; bezier curves may leave 0..1 between the ends.
// A plain value; any thread.

#include <cstdint>
#include <string>

namespace framework::ui::animation {

// Where the jumps of steps(n, ...) fall, as CSS names them.
enum class StepPosition : std::uint8_t { JumpStart, JumpEnd, JumpNone, JumpBoth };

class Easing {
public:
    enum class Kind : std::uint8_t { Linear, CubicBezier, Steps };

    // Linear by default.
    Easing() = default;

    static Easing linear() { return {}; }
    static Easing ease() { return cubic_bezier(0.25F, 0.1F, 0.25F, 1.0F); }
    static Easing ease_in() { return cubic_bezier(0.42F, 0.0F, 1.0F, 1.0F); }
    static Easing ease_out() { return cubic_bezier(0.0F, 0.0F, 0.58F, 1.0F); }
    static Easing ease_in_out() { return cubic_bezier(0.42F, 0.0F, 0.58F, 1.0F); }
    // x1 and x2 are clamped to 0..1 (CSS refuses other values; a clamped curve is the nearest valid
    // one); a non-finite control value gives linear.
    static Easing cubic_bezier(float x1, float y1, float x2, float y2);
    // n below 1 counts as 1 (below 2 for jump_none, which needs two levels).
    static Easing steps(std::uint32_t n, StepPosition position = StepPosition::JumpEnd);

    // The eased progress for progress p; p is clamped to 0..1 (a NaN counts as 0), so 0 gives 0 and 1
    // gives 1 for every curve.
    double apply(double p) const;

    Kind kind() const { return m_kind; }
    // The CSS text of the curve: "linear", "cubic-bezier(0.22, 1, 0.36, 1)", "steps(4, jump-end)".
    std::string describe() const;

    bool operator==(const Easing&) const = default;

private:
    double bezier_y_for_x(double x) const;

    Kind m_kind = Kind::Linear;
    float m_x1 = 0, m_y1 = 0, m_x2 = 1, m_y2 = 1;
    std::uint32_t m_steps = 1;
    StepPosition m_position = StepPosition::JumpEnd;
};

}  // namespace framework::ui::animation
