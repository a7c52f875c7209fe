#pragma once
// Spring and SpringCurve: a damped harmonic oscillator m·x'' + c·x' + k·x = 0, solved in closed form
// for the under-, critically and over-damped cases, so a frame samples the exact curve and a dropped
// frame loses nothing (an integrator would drift with the frame rate).
// Plain values; any thread.

#include <cstdint>

namespace framework::ui::animation {

struct Spring {
    double stiffness = 100.0;  // k, force per unit of displacement
    double damping = 10.0;     // c, force per unit of speed
    double mass = 1.0;         // m

    // Finite, stiffness and mass above 0 and damping not below 0.
    bool is_valid() const;
    // c / (2·√(k·m)): below 1 the spring overshoots, 1 is critical, above 1 it creeps.
    double damping_ratio() const;

    bool operator==(const Spring&) const = default;
};

enum class DampingKind : std::uint8_t { Under, Critical, Over };

// The displacement from rest over time, for a start displacement x0 and start velocity v0 (units per
// second); t in seconds. The spring must be valid.
class SpringCurve {
public:
    SpringCurve(const Spring& spring, double x0, double v0);

    double position(double t) const;
    double velocity(double t) const;
    DampingKind kind() const { return m_kind; }

private:
    DampingKind m_kind;
    double m_x0;
    double m_v0;
    double m_omega0;  // undamped angular frequency √(k/m)
    double m_zeta;    // damping ratio
    // Under-damped: the damped frequency; over-damped: the two decay rates r1 > r2 (both negative) and
    // their coefficients.
    double m_omega_d = 0;
    double m_r1 = 0, m_r2 = 0, m_c1 = 0, m_c2 = 0;
};

}  // namespace framework::ui::animation
