// SPDX-License-Identifier: MIT
#include "animation/Spring.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace pippet {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = std::numbers::pi;
// Beyond this β·t the over-damped solution is evaluated as two plain exponentials: cosh and sinh
// would overflow long before e^(−αt) could bring them back.
constexpr double kHyperbolicLimit = 20.0;

double positiveOr(double value, double fallback) {
    return std::isfinite(value) && value > 0.0 ? value : fallback;
}

// An angle reduced to [0, π): critical points of a damped oscillation repeat every half turn.
double halfTurnPhase(double angle) {
    double phase = std::fmod(angle, kPi);
    if (phase < 0.0) phase += kPi;
    return phase >= kPi ? 0.0 : phase;
}

}  // namespace

Spring::Spring(double mass, double stiffness, double damping, double initialVelocity)
    : m_mass(positiveOr(mass, 1.0)),
      m_stiffness(positiveOr(stiffness, 1.0)),
      m_damping(std::isfinite(damping) && damping > 0.0 ? damping : 0.0),
      m_initialVelocity(std::isfinite(initialVelocity) ? initialVelocity : 0.0) {
    m_alpha = m_damping / (2.0 * m_mass);
    m_omega0sq = m_stiffness / m_mass;
    m_sigma = m_omega0sq - m_alpha * m_alpha;
    if (m_sigma > 0.0) {
        m_regime = Regime::under;
        m_omega = std::sqrt(m_sigma);
    } else if (m_sigma < 0.0) {
        m_regime = Regime::over;
        m_omega = std::sqrt(-m_sigma);
    } else {
        m_regime = Regime::critical;
        m_omega = 0.0;
    }
    m_b = m_initialVelocity + m_alpha * m_a;
}

Spring Spring::fromResponse(double response, double dampingFraction, double mass, double initialVelocity) {
    // A response under a millisecond is an instant jump for any display; keep the numbers finite.
    const double r = std::max(positiveOr(response, 1e-3), 1e-3);
    const double fraction = std::isfinite(dampingFraction) ? std::max(dampingFraction, 0.0) : 1.0;
    const double m = positiveOr(mass, 1.0);
    const double stiffness = std::pow(2.0 * kPi / r, 2.0) * m;
    const double damping = 4.0 * kPi * fraction * m / r;
    return Spring(m, stiffness, damping, initialVelocity);
}

double Spring::dampingRatio() const {
    return m_damping / (2.0 * std::sqrt(m_stiffness * m_mass));
}

double Spring::displacement(double t) const {
    if (t <= 0.0) return m_a;
    switch (m_regime) {
        case Regime::under:
            return std::exp(-m_alpha * t) *
                   (m_a * std::cos(m_omega * t) + m_b * std::sin(m_omega * t) / m_omega);
        case Regime::critical:
            return std::exp(-m_alpha * t) * (m_a + m_b * t);
        case Regime::over: {
            const double bt = m_omega * t;
            if (bt < kHyperbolicLimit)
                return std::exp(-m_alpha * t) * (m_a * std::cosh(bt) + m_b * std::sinh(bt) / m_omega);
            // Slow root computed as −ω0²/(α+β) to avoid the cancellation in β − α.
            const double slow = -m_omega0sq / (m_alpha + m_omega);
            const double fast = -(m_alpha + m_omega);
            return 0.5 * (m_a + m_b / m_omega) * std::exp(slow * t) +
                   0.5 * (m_a - m_b / m_omega) * std::exp(fast * t);
        }
    }
    return 0.0;
}

double Spring::displacementVelocity(double t) const {
    if (t < 0.0) return 0.0;
    const double v0 = m_initialVelocity;
    // x'(t) = e^(−αt)·(v0·C(t) + (ω0² − α·v0)·S(t)).
    const double k = m_omega0sq - m_alpha * v0;
    switch (m_regime) {
        case Regime::under:
            return std::exp(-m_alpha * t) *
                   (v0 * std::cos(m_omega * t) + k * std::sin(m_omega * t) / m_omega);
        case Regime::critical:
            return std::exp(-m_alpha * t) * (v0 + k * t);
        case Regime::over: {
            const double bt = m_omega * t;
            if (bt < kHyperbolicLimit)
                return std::exp(-m_alpha * t) * (v0 * std::cosh(bt) + k * std::sinh(bt) / m_omega);
            const double slow = -m_omega0sq / (m_alpha + m_omega);
            const double fast = -(m_alpha + m_omega);
            return 0.5 * (m_a + m_b / m_omega) * slow * std::exp(slow * t) +
                   0.5 * (m_a - m_b / m_omega) * fast * std::exp(fast * t);
        }
    }
    return 0.0;
}

double Spring::progress(double t) const {
    return t <= 0.0 ? 0.0 : 1.0 + displacement(t);
}

double Spring::progressVelocity(double t) const {
    return displacementVelocity(t);
}

double Spring::settlingDuration(double tolerance) const {
    if (!(tolerance > 0.0)) return kInf;
    if (m_regime == Regime::under) return underdampedSettle(tolerance);
    return monotoneSettle(tolerance);
}

// |x| falls monotonically from above the tolerance at `from` to at most the tolerance at `end`:
// bisect for the crossing, returning a time at which the motion is already within tolerance.
double Spring::settleAfter(double from, double end, double tolerance) const {
    double lo = from;
    double hi = end;
    for (int i = 0; i < 200 && hi - lo > 1e-12 * std::max(1.0, hi); ++i) {
        const double mid = 0.5 * (lo + hi);
        if (std::abs(displacement(mid)) > tolerance)
            lo = mid;
        else
            hi = mid;
    }
    return hi;
}

// x(t) = R·e^(−αt)·cos(ωt − φ): extrema every π/ω, their magnitudes shrinking by e^(−απ/ω) each time.
// The motion settles inside the half swing that follows the last extremum still beyond tolerance.
double Spring::underdampedSettle(double tolerance) const {
    if (m_alpha <= 0.0) return kInf;
    const double w = m_omega;
    const double v0 = m_initialVelocity;
    const double thetaExtremum = halfTurnPhase(std::atan2(w * v0, m_alpha * v0 - m_omega0sq));
    const double thetaZero = halfTurnPhase(std::atan2(w, m_b));
    const auto extremum = [&](double n) { return (thetaExtremum + n * kPi) / w; };
    const auto beyond = [&](double t) { return std::abs(displacement(t)) > tolerance; };

    // Index of the last extremum beyond tolerance, from the geometric decay of the peaks, then
    // checked against the peaks themselves to absorb rounding.
    double last = -1.0;
    const double firstPeak = std::abs(displacement(extremum(0.0)));
    if (firstPeak > tolerance) {
        const double perPeak = m_alpha * kPi / w;
        last = std::max(0.0, std::ceil(std::log(firstPeak / tolerance) / perPeak) - 1.0);
        for (int i = 0; i < 4 && beyond(extremum(last + 1.0)); ++i) last += 1.0;
        for (int i = 0; i < 4 && last >= 0.0 && !beyond(extremum(last)); ++i) last -= 1.0;
    }
    const double from = last >= 0.0 ? extremum(last) : 0.0;
    if (!beyond(from)) return from;

    double nextExtremum = extremum(std::max(last + 1.0, 0.0));
    if (nextExtremum <= from) nextExtremum = extremum(std::max(last + 1.0, 0.0) + 1.0);
    double m = std::max(0.0, std::floor((from * w - thetaZero) / kPi) + 1.0);
    while ((thetaZero + m * kPi) / w <= from) m += 1.0;
    const double nextZero = (thetaZero + m * kPi) / w;
    return settleAfter(from, std::min(nextExtremum, nextZero), tolerance);
}

// Critically and over-damped motion has at most one extremum and one zero crossing; after the last
// of them it creeps monotonically towards the target.
double Spring::monotoneSettle(double tolerance) const {
    const double v0 = m_initialVelocity;
    double zero = kInf;
    double extremum = kInf;
    if (m_regime == Regime::critical) {
        if (m_b > 0.0) zero = -m_a / m_b;
        const double denominator = m_alpha * v0 - m_omega0sq;
        if (denominator != 0.0 && v0 / denominator > 0.0) extremum = v0 / denominator;
    } else {
        const double beta = m_omega;
        if (m_b != 0.0) {
            const double y = -m_a * beta / m_b;
            if (y > 0.0 && y < 1.0) zero = std::atanh(y) / beta;
        }
        const double denominator = m_alpha * v0 - m_omega0sq;
        if (denominator != 0.0) {
            const double y = v0 * beta / denominator;
            if (y > 0.0 && y < 1.0) extremum = std::atanh(y) / beta;
        }
    }

    double from = 0.0;
    if (std::isfinite(extremum) && std::abs(displacement(extremum)) > tolerance) from = extremum;
    if (std::abs(displacement(from)) <= tolerance) return from;

    double end = kInf;
    if (zero > from) end = std::min(end, zero);
    if (extremum > from) end = std::min(end, extremum);
    if (!std::isfinite(end)) {
        const double slowRate = m_regime == Regime::critical ? m_alpha : m_omega0sq / (m_alpha + m_omega);
        double step = 1.0 / slowRate;
        for (int i = 0; i < 64 && std::abs(displacement(from + step)) > tolerance; ++i) step *= 2.0;
        end = from + step;
    }
    return settleAfter(from, end, tolerance);
}

}  // namespace pippet
