/*
 * Solves a damped spring in closed form. The constructor picks the solution from the damping ratio
 * and computes the constants that depend only on the spring and its start; position and velocity
 * then evaluate that solution at a time t without changing the curve. Both switch on the same
 * kind, so a change to one formula needs the matching derivative in the other.
 */
#include "framework/ui/animation/spring.h"

#include <cmath>

namespace framework::ui::animation {

namespace {
// A damping ratio this close to 1 takes the critical solution: the under- and over-damped forms divide
// by a frequency that vanishes there, and the curves differ by far less than a pixel.
constexpr double CRITICAL_TOLERANCE = 1e-6;
}  // namespace

bool Spring::is_valid() const {
    return std::isfinite(stiffness) && std::isfinite(damping) && std::isfinite(mass) && stiffness > 0.0 && mass > 0.0 &&
           damping >= 0.0;
}

double Spring::damping_ratio() const {
    // Stiffness 100, damping 10 and mass 1 give 10 / (2·10) = 0.5, an under-damped spring.
    return damping / (2.0 * std::sqrt(stiffness * mass));
}

SpringCurve::SpringCurve(const Spring& spring, double x0, double v0)
    : m_x0(x0), m_v0(v0), m_omega0(std::sqrt(spring.stiffness / spring.mass)), m_zeta(spring.damping_ratio()) {
    if (std::abs(m_zeta - 1.0) <= CRITICAL_TOLERANCE) {
        m_kind = DampingKind::Critical;
    } else if (m_zeta < 1.0) {
        m_kind = DampingKind::Under;
        m_omega_d = m_omega0 * std::sqrt(1.0 - m_zeta * m_zeta);
    } else {
        m_kind = DampingKind::Over;
        // For stiffness 100, damping 25 and mass 1 the ratio is 1.25 and root 7.5, so the rates
        // are -5 and -20; starting at 1 without speed gives c2 = -1/3 and c1 = 4/3.
        const double root = m_omega0 * std::sqrt(m_zeta * m_zeta - 1.0);
        m_r1 = -m_zeta * m_omega0 + root;
        m_r2 = -m_zeta * m_omega0 - root;
        // x(0) = c1 + c2 = x0 and x'(0) = r1·c1 + r2·c2 = v0.
        m_c2 = (v0 - m_r1 * x0) / (m_r2 - m_r1);
        m_c1 = x0 - m_c2;
    }
}

double SpringCurve::position(double t) const {
    switch (m_kind) {
        case DampingKind::Under: {
            const double decay = std::exp(-m_zeta * m_omega0 * t);
            // Chosen so that the slope at t = 0, b·ω − α·x0, equals v0.
            const double b = (m_v0 + m_zeta * m_omega0 * m_x0) / m_omega_d;
            return decay * (m_x0 * std::cos(m_omega_d * t) + b * std::sin(m_omega_d * t));
        }
        case DampingKind::Critical:
            return std::exp(-m_omega0 * t) * (m_x0 + (m_v0 + m_omega0 * m_x0) * t);
        case DampingKind::Over:
            return m_c1 * std::exp(m_r1 * t) + m_c2 * std::exp(m_r2 * t);
    }
    return 0.0;
}

double SpringCurve::velocity(double t) const {
    switch (m_kind) {
        case DampingKind::Under: {
            const double alpha = m_zeta * m_omega0;
            const double decay = std::exp(-alpha * t);
            const double b = (m_v0 + alpha * m_x0) / m_omega_d;
            const double c = std::cos(m_omega_d * t);
            const double s = std::sin(m_omega_d * t);
            // d/dt of e^(−αt)·(x0·cos ωt + b·sin ωt).
            return decay * ((b * m_omega_d - alpha * m_x0) * c - (m_x0 * m_omega_d + alpha * b) * s);
        }
        case DampingKind::Critical: {
            const double b = m_v0 + m_omega0 * m_x0;
            // Product rule on the critical form; at t = 0 it reduces to v0.
            return std::exp(-m_omega0 * t) * (b - m_omega0 * (m_x0 + b * t));
        }
        case DampingKind::Over:
            return m_c1 * m_r1 * std::exp(m_r1 * t) + m_c2 * m_r2 * std::exp(m_r2 * t);
    }
    return 0.0;
}

}  // namespace framework::ui::animation
