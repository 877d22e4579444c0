// SPDX-License-Identifier: MIT
#pragma once

namespace pippet {

// A damped spring solved in closed form, the motion behind every springy animation of the app.
//
// The spring moves a value from `from` to `to`. Internally it works on the progress p(t), which is 0
// at the start and 1 at rest; p'(0) is the initial velocity, in the units the platform's spring
// animations use: travelled distances per second (2 means "twice the from-to distance per second").
// The motion obeys mass·x'' + damping·x' + stiffness·x = 0 for the displacement x = p − 1, and all
// three regimes (under-, critically and over-damped) are solved exactly, in forms that stay finite
// and continuous across the critical boundary.
//
// Settling: the settling duration is the last moment at which |p(t) − 1| equals `kSettleTolerance`;
// from then on the motion stays within that tolerance of the target for ever. An animation runs for
// this duration and then rests on the target, so the tolerance is the size of that final jump.
// 0.001 of the travel keeps the jump below a device pixel for any travel under 1000 pixels (a
// 128-point emoji scaled from 0.82 to 1 jumps by 0.02 pixel) while ending the animation as soon
// as nothing visible moves any more.
class Spring {
public:
    static constexpr double kSettleTolerance = 0.001;

    // Mass, stiffness and damping must be positive (damping may be 0: the spring then never settles).
    // Non-finite or non-positive mass and stiffness are replaced by 1 so that no NaN can escape.
    Spring(double mass, double stiffness, double damping, double initialVelocity = 0.0);

    // A spring given by its response (period of the undamped oscillation, seconds) and its damping
    // fraction (1 = critical): stiffness = (2π/response)²·mass, damping = 4π·fraction·mass/response.
    static Spring fromResponse(double response, double dampingFraction, double mass = 1.0,
                               double initialVelocity = 0.0);

    double mass() const { return m_mass; }
    double stiffness() const { return m_stiffness; }
    double damping() const { return m_damping; }
    double initialVelocity() const { return m_initialVelocity; }
    // damping / (2·sqrt(stiffness·mass)): below 1 it oscillates, 1 is critical, above 1 it creeps.
    double dampingRatio() const;

    // Progress at t seconds (0 at t <= 0, tending to 1) and its rate of change per second.
    double progress(double t) const;
    double progressVelocity(double t) const;

    // The animated value between two ends, and its velocity in value units per second.
    double value(double from, double to, double t) const { return from + (to - from) * progress(t); }
    double velocity(double from, double to, double t) const { return (to - from) * progressVelocity(t); }

    // Seconds until the motion stays within `tolerance` (of the travel) of the target; infinity for
    // an undamped spring.
    double settlingDuration(double tolerance = kSettleTolerance) const;

private:
    enum class Regime { under, critical, over };

    // Displacement x(t) = p(t) − 1 and its derivative.
    double displacement(double t) const;
    double displacementVelocity(double t) const;
    double settleAfter(double from, double end, double tolerance) const;
    double underdampedSettle(double tolerance) const;
    double monotoneSettle(double tolerance) const;

    double m_mass;
    double m_stiffness;
    double m_damping;
    double m_initialVelocity;

    // x(t) = e^(−αt)·(A·C(t) + B·S(t)), with A = −1 and B = v0 − α, where C and S are cos and sin/ω
    // (under-damped), 1 and t (critical), cosh and sinh/β (over-damped). σ = ω0² − α² = ±ω² or ±β².
    Regime m_regime = Regime::critical;
    double m_alpha = 0.0;     // decay rate, damping / (2·mass)
    double m_omega0sq = 0.0;  // stiffness / mass
    double m_omega = 0.0;     // ω (under-damped) or β (over-damped); 0 when critical
    double m_sigma = 0.0;
    double m_a = -1.0;
    double m_b = 0.0;
};

}  // namespace pippet
