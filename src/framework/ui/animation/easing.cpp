#include "framework/ui/animation/easing.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace framework::ui::animation {

namespace {

// The solve of x(t) = x stops when x is met this closely: far below what a frame can show, and what
// browsers use for the same solve.
constexpr double SOLVE_EPSILON = 1e-7;
constexpr int NEWTON_ITERATIONS = 8;
constexpr int BISECTION_ITERATIONS = 64;

// The shortest text that reads back as the same float.
std::string number_text(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// One coordinate of a cubic Bézier curve from (0, 0) to (1, 1) with control values p1 and p2, in
// polynomial form a·t³ + b·t² + c·t.
struct UnitCubic {
    double a, b, c;

    UnitCubic(double p1, double p2) {
        c = 3.0 * p1;
        b = 3.0 * (p2 - p1) - c;
        a = 1.0 - c - b;
    }
    double at(double t) const { return ((a * t + b) * t + c) * t; }
    double slope(double t) const { return (3.0 * a * t + 2.0 * b) * t + c; }
};

}  // namespace

Easing Easing::cubic_bezier(float x1, float y1, float x2, float y2) {
    Easing easing;
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return easing;
    easing.m_kind = Kind::CubicBezier;
    easing.m_x1 = std::clamp(x1, 0.0F, 1.0F);
    easing.m_y1 = y1;
    easing.m_x2 = std::clamp(x2, 0.0F, 1.0F);
    easing.m_y2 = y2;
    return easing;
}

Easing Easing::steps(std::uint32_t n, StepPosition position) {
    Easing easing;
    easing.m_kind = Kind::Steps;
    easing.m_position = position;
    easing.m_steps = std::max<std::uint32_t>(n, position == StepPosition::JumpNone ? 2 : 1);
    return easing;
}

double Easing::apply(double p) const {
    if (!(p > 0.0))
        return 0.0;
    if (p >= 1.0)
        return 1.0;
    switch (m_kind) {
        case Kind::Linear:
            return p;
        case Kind::CubicBezier:
            return bezier_y_for_x(p);
        case Kind::Steps: {
            // The CSS step algorithm for progress inside 0..1 (the "before" flag only matters for a
            // negative progress, which clamping removed).
            double current = std::floor(p * m_steps);
            if (m_position == StepPosition::JumpStart || m_position == StepPosition::JumpBoth)
                current += 1.0;
            double jumps = m_steps;
            if (m_position == StepPosition::JumpBoth)
                jumps += 1.0;
            else if (m_position == StepPosition::JumpNone)
                jumps -= 1.0;
            current = std::clamp(current, 0.0, jumps);
            return current / jumps;
        }
    }
    return p;
}

double Easing::bezier_y_for_x(double x) const {
    const UnitCubic cx(m_x1, m_x2);
    const UnitCubic cy(m_y1, m_y2);
    // Newton's method from t = x converges in a few steps on most curves; where the slope is flat it
    // cannot, and bisection (x(t) is monotonic because x1 and x2 lie in 0..1) finishes the job.
    double t = x;
    for (int i = 0; i < NEWTON_ITERATIONS; ++i) {
        const double error = cx.at(t) - x;
        if (std::abs(error) < SOLVE_EPSILON)
            return cy.at(t);
        const double slope = cx.slope(t);
        if (std::abs(slope) < 1e-6)
            break;
        t -= error / slope;
    }
    double low = 0.0;
    double high = 1.0;
    t = x;
    for (int i = 0; i < BISECTION_ITERATIONS; ++i) {
        const double value = cx.at(t);
        if (std::abs(value - x) < SOLVE_EPSILON)
            break;
        if (value < x)
            low = t;
        else
            high = t;
        t = (low + high) / 2.0;
    }
    return cy.at(t);
}

std::string Easing::describe() const {
    switch (m_kind) {
        case Kind::Linear:
            return "linear";
        case Kind::CubicBezier:
            return "cubic-bezier(" + number_text(m_x1) + ", " + number_text(m_y1) + ", " + number_text(m_x2) + ", " +
                   number_text(m_y2) + ")";
        case Kind::Steps: {
            const char* names[] = {"jump-start", "jump-end", "jump-none", "jump-both"};
            return "steps(" + std::to_string(m_steps) + ", " + names[static_cast<int>(m_position)] + ")";
        }
    }
    return "linear";
}

}  // namespace framework::ui::animation
