// SPDX-License-Identifier: MIT
#include "animation/Spring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <vector>

#include "animation/EmojiMotion.h"

using pippet::EmojiMotion;
using pippet::Spring;

namespace {

// Checks the closed-form spring against independent references: a numerical integration of the
// same equation, known formulas, and a table of precomputed values. The cases in kSprings run
// through two parameterised tests, one for the motion and one for the settling time; the remaining
// tests cover the critical boundary, extreme or invalid parameters, conversions and scaling.
// Progress runs from 0 at the start to 1 at the target, and velocity counts whole travels per
// second.
struct SpringCase {
    const char* name;
    double mass, stiffness, damping, velocity;
};

// GoogleTest finds this operator through the namespace of SpringCase and prints the case name on
// failure instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const SpringCase& c) {
    return os << c.name;
}

// Every regime, the critical boundary approached from both sides, and starts that overshoot,
// undershoot or run away from the target first.
const SpringCase kSprings[] = {
    {"emoji pop", 1, 260, 15, 2},
    {"emoji scale", 1, 300, 22, 0},
    {"light under-damped", 1, 100, 2, 0},
    {"heavy mass", 4, 100, 12, -3},
    {"critical at rest", 1, 100, 20, 0},
    {"critical pushed", 1, 100, 20, 25},
    {"critical pulled back", 1, 100, 20, -8},
    {"just under critical", 1, 100, 20 - 1e-9, 0},
    {"just over critical", 1, 100, 20 + 1e-9, 0},
    {"over-damped", 1, 100, 50, 0},
    {"over-damped pushed past", 1, 100, 50, 40},
    {"over-damped pulled back", 2, 50, 60, -4},
    {"strongly over-damped", 1, 1, 40, 0},
};

// Reference motion: the same equation integrated numerically with small RK4 steps.
struct Numeric {
    double progress, velocity;
};
// Works with the displacement from the target, which starts at -1 because the travel is one unit
// long; adding 1 at the end turns it into progress. The velocity needs no conversion, as the shift
// is constant.
Numeric integrate(const SpringCase& c, double until) {
    const double h = 1e-5;
    double x = -1.0, v = c.velocity;
    // Newton's law for a damped spring: damping opposes the speed, stiffness pulls towards 0, and
    // their sum is divided by the mass.
    const auto acc = [&](double px, double pv) { return (-c.damping * pv - c.stiffness * px) / c.mass; };
    // Rounded rather than truncated, because the quotient may fall just short of a whole number
    // and would lose a step.
    const int steps = static_cast<int>(std::lround(until / h));
    for (int i = 0; i < steps; ++i) {
        // Slopes are taken at the start of the step, twice at its middle and once at its end. Each
        // uses the one before, so the order matters; the middle ones count double in the weighted
        // sum.
        const double k1x = v, k1v = acc(x, v);
        const double k2x = v + h / 2 * k1v, k2v = acc(x + h / 2 * k1x, v + h / 2 * k1v);
        const double k3x = v + h / 2 * k2v, k3v = acc(x + h / 2 * k2x, v + h / 2 * k2v);
        const double k4x = v + h * k3v, k4v = acc(x + h * k3x, v + h * k3v);
        x += h / 6 * (k1x + 2 * k2x + 2 * k3x + k4x);
        v += h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
    }
    return {1.0 + x, v};
}

class SpringRegimes : public testing::TestWithParam<SpringCase> {};

TEST_P(SpringRegimes, ClosedFormFollowsTheEquationOfMotion) {
    const SpringCase& c = GetParam();
    const Spring spring(c.mass, c.stiffness, c.damping, c.velocity);
    EXPECT_EQ(spring.progress(0), 0.0);
    EXPECT_DOUBLE_EQ(spring.progressVelocity(0), c.velocity);
    for (double t : {0.01, 0.07, 0.2, 0.5, 1.3}) {
        const Numeric expected = integrate(c, t);
        // The bounds leave room for the integration's own rounding error, which builds up over as
        // many as 130,000 steps at 1.3 s.
        EXPECT_NEAR(spring.progress(t), expected.progress, 1e-7) << "t=" << t;
        EXPECT_NEAR(spring.progressVelocity(t), expected.velocity, 1e-6) << "t=" << t;
    }
}

TEST_P(SpringRegimes, SettlesForGoodAtItsSettlingDuration) {
    const SpringCase& c = GetParam();
    const Spring spring(c.mass, c.stiffness, c.damping, c.velocity);
    const double tol = Spring::kSettleTolerance;
    const double settle = spring.settlingDuration();
    ASSERT_TRUE(std::isfinite(settle));
    // Each case starts a full travel away from the target, so a duration of zero would be wrong.
    ASSERT_GT(settle, 0.0);

    // At the settling duration the motion is exactly at the tolerance, just before it outside.
    EXPECT_NEAR(std::abs(spring.progress(settle) - 1.0), tol, 1e-9);
    // One microsecond earlier the motion must still be outside, which rules out a duration that is
    // merely long enough.
    EXPECT_GT(std::abs(spring.progress(settle - 1e-6) - 1.0), tol);

    // Afterwards it never leaves the tolerance again, and nothing before it was the last exit:
    // a dense scan finds its last sample outside the tolerance within one step of the duration.
    const double step = std::min(1e-4, settle / 2000.0);
    double lastOutside = 0.0;
    // The scan runs well past the settling time, so a late swing back out of the tolerance would
    // be noticed.
    for (double t = 0.0; t < settle * 3.0 + 1.0; t += step) {
        if (std::abs(spring.progress(t) - 1.0) > tol) lastOutside = t;
    }
    EXPECT_LE(lastOutside, settle);
    // The extra hundredth of a step absorbs rounding in t, which is built up by repeated addition.
    EXPECT_GT(lastOutside, settle - step * 1.01);
}

INSTANTIATE_TEST_SUITE_P(Springs, SpringRegimes, testing::ValuesIn(kSprings), [](const auto& info) {
    std::string name = info.param.name;
    // Test names may not contain spaces or hyphens, so "over-damped" becomes "over_damped". The
    // results must stay distinct, or registration fails.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// With mass 1 and stiffness 100, damping is critical at 2·sqrt(100) = 20. Next to it the two decay
// rates almost coincide, and a formula dividing by their difference would lose its digits or give
// NaN; the neighbours on both sides must agree with the exact case.
TEST(Spring, CriticalBoundaryIsContinuousAndFinite) {
    const Spring below(1, 100, 20 - 1e-12);
    const Spring exact(1, 100, 20);
    const Spring above(1, 100, 20 + 1e-12);
    for (double t : {0.0, 1e-3, 0.1, 0.4, 2.0, 40.0}) {
        EXPECT_FALSE(std::isnan(exact.progress(t)));
        EXPECT_FALSE(std::isnan(exact.progressVelocity(t)));
        EXPECT_NEAR(below.progress(t), exact.progress(t), 1e-9) << t;
        EXPECT_NEAR(above.progress(t), exact.progress(t), 1e-9) << t;
        EXPECT_NEAR(below.progressVelocity(t), exact.progressVelocity(t), 1e-8) << t;
        EXPECT_NEAR(above.progressVelocity(t), exact.progressVelocity(t), 1e-8) << t;
    }
    EXPECT_NEAR(below.settlingDuration(), exact.settlingDuration(), 1e-6);
    EXPECT_NEAR(above.settlingDuration(), exact.settlingDuration(), 1e-6);
    // x(t) = −(1 + 10t)·e^(−10t) for the critical spring from rest.
    EXPECT_NEAR(exact.progress(0.3), 1.0 - 4.0 * std::exp(-3.0), 1e-15);
}

// The two modes decay at about 2000 and 1/2000 per second. A formula built from growing
// exponentials would overflow at large times, although the true motion has simply come to rest by
// then: 1e6 s is 500 time constants of the slow mode.
TEST(Spring, StronglyOverdampedLongTimesStayFinite) {
    const Spring spring(1, 1, 2000, 0);
    const double settle = spring.settlingDuration();
    ASSERT_TRUE(std::isfinite(settle));
    // The slow mode decays at k/c per second: about ln(1000)·2000 seconds.
    EXPECT_NEAR(settle, std::log(1000.0) * 2000.0, 5.0);
    for (double t : {1.0, 100.0, settle, 1e6}) {
        EXPECT_TRUE(std::isfinite(spring.progress(t))) << t;
        EXPECT_TRUE(std::isfinite(spring.progressVelocity(t))) << t;
    }
    EXPECT_DOUBLE_EQ(spring.progress(1e6), 1.0);
}

TEST(Spring, UndampedNeverSettles) {
    const Spring spring(1, 100, 0);
    EXPECT_EQ(spring.settlingDuration(), std::numeric_limits<double>::infinity());
    EXPECT_NEAR(spring.progress(std::numbers::pi / 10.0), 2.0, 1e-12);  // half a swing: overshoots by all
}

TEST(Spring, NonsenseParametersGiveNumbersNotNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero, negative and NaN arguments are mixed, and the response of 0 would otherwise mean a
    // division by zero.
    for (const Spring& spring :
         {Spring(0, 0, -1, nan), Spring(nan, -5, nan, 0), Spring::fromResponse(0, nan)}) {
        EXPECT_TRUE(std::isfinite(spring.progress(0.3)));
        EXPECT_TRUE(std::isfinite(spring.progressVelocity(0.3)));
        // Only NaN is excluded here, since infinity is a legitimate answer for a spring that never
        // settles.
        EXPECT_FALSE(std::isnan(spring.settlingDuration()));
    }
}

TEST(Spring, ResponseAndDampingFractionConvert) {
    struct Case {
        double response, fraction, mass;
    };
    for (const Case& c : {Case{0.55, 0.48, 1}, Case{0.5, 0.74, 1}, Case{0.32, 0.9, 1}, Case{0.38, 0.8, 2},
                          Case{0.5, 1.0, 1}, Case{0.28, 0.5, 0.5}}) {
        const Spring spring = Spring::fromResponse(c.response, c.fraction, c.mass);
        // The response is the period of the undamped swing. For response 0.5, fraction 1 and mass
        // 1, w is about 12.57, the stiffness about 157.9 and the damping about 25.13, which is
        // exactly critical.
        const double w = 2 * std::numbers::pi / c.response;
        EXPECT_DOUBLE_EQ(spring.mass(), c.mass);
        EXPECT_NEAR(spring.stiffness(), w * w * c.mass, 1e-9);
        EXPECT_NEAR(spring.damping(), 4 * std::numbers::pi * c.fraction * c.mass / c.response, 1e-12);
        EXPECT_NEAR(spring.dampingRatio(), c.fraction, 1e-12);
    }
}

TEST(Spring, ValueAndVelocityScaleWithTheTravel) {
    const Spring spring = EmojiMotion::popSpring();
    EXPECT_DOUBLE_EQ(spring.value(0.82, 1.0, 0.0), 0.82);
    // Initial velocity counts travels per second: two travels of 0.18.
    EXPECT_NEAR(spring.velocity(0.82, 1.0, 0.0), 0.36, 1e-15);
    EXPECT_NEAR(spring.value(0.82, 1.0, 0.2), 0.82 + 0.18 * spring.progress(0.2), 1e-15);
    // A shrinking value has a negative travel, so the same progress is subtracted.
    EXPECT_NEAR(spring.value(1.0, 0.6, 0.2), 1.0 - 0.4 * spring.progress(0.2), 1e-15);
}

// Progress of the two emoji springs, from a numerical integration of their equation of motion.
TEST(Spring, EmojiSpringsTable) {
    struct Row {
        double t, pop, popVelocity, scale, scaleVelocity;
    };
    // The pop row at 0.2 s is past the target, at 0.3 s it is on its way back, and at 0.5 s it is
    // slightly below it, so the table covers both directions of swing.
    const Row rows[] = {
        {0.05, 0.307086880, 8.761616658, 0.253220499, 8.023073855},
        {0.1, 0.752359802, 8.159471960, 0.656886090, 7.262488485},
        {0.2, 1.189699257, 0.655251143, 1.058085308, 1.115847446},
        {0.3, 1.080864996, -1.732166766, 1.046942641, -0.633261912},
        {0.5, 0.977716159, 0.335193357, 0.994917910, 0.036221457},
    };
    const Spring pop = EmojiMotion::popSpring();
    const Spring scale = EmojiMotion::scaleSpring();
    for (const Row& r : rows) {
        // The table is rounded to nine decimals, which the tolerances of 1e-8 and 1e-7 allow for.
        EXPECT_NEAR(pop.progress(r.t), r.pop, 1e-8) << r.t;
        EXPECT_NEAR(pop.progressVelocity(r.t), r.popVelocity, 1e-7) << r.t;
        EXPECT_NEAR(scale.progress(r.t), r.scale, 1e-8) << r.t;
        EXPECT_NEAR(scale.progressVelocity(r.t), r.scaleVelocity, 1e-7) << r.t;
    }
    // Both are under-damped and come to rest well within a second.
    EXPECT_LT(pop.dampingRatio(), 1.0);
    EXPECT_LT(scale.dampingRatio(), 1.0);
    // The swing's envelope shrinks at damping / (2·mass), 7.5 per second for the pop spring, and
    // ln(1000) / 7.5 is about 0.92 s. The bounds are loose enough to survive small tuning of the
    // springs.
    EXPECT_GT(pop.settlingDuration(), 0.5);
    EXPECT_LT(pop.settlingDuration(), 1.0);
    EXPECT_GT(scale.settlingDuration(), 0.4);
    EXPECT_LT(scale.settlingDuration(), 1.0);
}

TEST(Spring, LooserToleranceSettlesSooner) {
    const Spring spring = EmojiMotion::scaleSpring();
    EXPECT_LT(spring.settlingDuration(0.01), spring.settlingDuration(0.001));
    EXPECT_LT(spring.settlingDuration(0.001), spring.settlingDuration(1e-5));
    // The decaying tail approaches the target without staying on it, so a tolerance of zero is
    // never met.
    EXPECT_EQ(spring.settlingDuration(0.0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(spring.settlingDuration(2.0), 0.0);  // the whole travel is within tolerance
}

}  // namespace
