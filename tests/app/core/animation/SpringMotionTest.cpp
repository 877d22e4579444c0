// SPDX-License-Identifier: MIT
#include "animation/SpringMotion.h"

#include <gtest/gtest.h>

#include <QPointF>

#include <cmath>

#include "animation/EmojiMotion.h"
#include "animation/SpringAnimation.h"

using pippet::EmojiMotion;
using pippet::Spring;
using pippet::SpringAnimation;
using pippet::SpringMotion;

namespace {

// Checks the two layers that play a spring over time: SpringMotion, which is asked for a value at
// a given time in seconds, and SpringAnimation, which is driven in milliseconds and yields Qt
// values. Expected values are mostly computed from the underlying Spring, so the tests pin down
// start, end, retargeting and cut-off rather than the curve itself. No test waits for real time,
// since each passes its times in directly.
TEST(SpringMotion, RestsUntilAskedThenEndsExactlyOnTarget) {
    SpringMotion scale(EmojiMotion::scaleSpring(), EmojiMotion::restScale);
    EXPECT_EQ(scale.value(5.0), 1.0);
    EXPECT_FALSE(scale.isMoving(5.0));

    scale.animateTo(EmojiMotion::ringOpenScale, 10.0);
    const double settle = EmojiMotion::scaleSpring().settlingDuration();
    EXPECT_DOUBLE_EQ(scale.endTime(), 10.0 + settle);
    EXPECT_EQ(scale.value(10.0), 1.0);
    EXPECT_TRUE(scale.isMoving(10.1));
    // The travel is 0.6 - 1.0 = -0.4, so the value is the start plus -0.4 times the progress.
    EXPECT_NEAR(scale.value(10.1), 1.0 - 0.4 * EmojiMotion::scaleSpring().progress(0.1), 1e-15);
    EXPECT_LT(scale.velocity(10.1), 0.0);
    // It overshoots below 0.6 on the way, then rests on 0.6 exactly.
    EXPECT_LT(scale.value(10.25), 0.6);
    EXPECT_FALSE(scale.isMoving(10.0 + settle));
    // Compared exactly on purpose: the motion must land on the target, not merely within the
    // settling tolerance.
    EXPECT_EQ(scale.value(10.0 + settle), 0.6);
    EXPECT_EQ(scale.velocity(10.0 + settle + 1.0), 0.0);
}

// Opening the ring and closing it again at once: the new spring starts from the scale on screen.
TEST(SpringMotion, RetargetingMidFlightStartsFromTheValueShown) {
    SpringMotion scale(EmojiMotion::scaleSpring(), 1.0);
    scale.animateTo(0.6, 0.0);
    for (double at : {0.03, 0.12, 0.3}) {
        // A copy per round keeps the original flight to 0.6 intact, so each time interrupts the
        // same motion.
        SpringMotion back = scale;
        const double shown = back.value(at);
        back.animateTo(1.0, at);
        EXPECT_DOUBLE_EQ(back.value(at), shown) << at;
        // Within a microsecond, 1e-4 leaves room for speeds up to 100 units per second; the check
        // catches a jump in position, not a change of speed.
        EXPECT_NEAR(back.value(at + 1e-6), shown, 1e-4) << at;  // no jump
        EXPECT_EQ(back.value(at + 5.0), 1.0);
    }
}

TEST(SpringMotion, PopStartsMovingAtOnce) {
    SpringMotion pop(EmojiMotion::popSpring());
    pop.animate(EmojiMotion::popFrom, EmojiMotion::popTo, 2.0);
    EXPECT_EQ(pop.value(2.0), 0.82);
    // The pop spring starts at 2 travels per second and the travel is 0.18, hence 0.36.
    EXPECT_NEAR(pop.velocity(2.0), 0.36, 1e-12);
    EXPECT_GT(pop.value(2.2), 1.0);  // overshoots
    EXPECT_EQ(pop.value(2.0 + EmojiMotion::popSpring().settlingDuration()), 1.0);
    // Jumping drops the animation: 2.1 lies in the middle of the pop, yet the value is 0.5 and
    // nothing moves.
    pop.jumpTo(0.5);
    EXPECT_EQ(pop.value(2.1), 0.5);
    EXPECT_FALSE(pop.isMoving(2.1));
}

// A tolerance in the value's units ends each animation once no later swing leaves it, on the
// target exactly; a travel inside the tolerance ends at once, and none outlasts the spring's own.
TEST(SpringMotion, AToleranceEndsTheAnimationOnceItsSwingsStayWithinIt) {
    const Spring spring = EmojiMotion::popSpring();
    struct Case {
        double from, to, tolerance;
    };
    // The cases cover growing and shrinking values, a travel of 0.003 inside its tolerance, and a
    // tolerance of 1e-9 that is stricter than the spring's own and must not prolong the motion.
    for (const Case& c : {Case{0.82, 1.0, 0.004}, Case{0.82, 1.0, 0.002}, Case{1.0, 0.6, 0.004},
                          Case{1.0, 1.003, 0.004}, Case{0.82, 1.0, 1e-9}}) {
        SpringMotion motion(spring, c.from);
        motion.setTolerance(c.tolerance);
        motion.animate(c.from, c.to, 3.0);
        // The same motion without a tolerance serves as the reference.
        SpringMotion exact(spring, c.from);
        exact.animate(c.from, c.to, 3.0);
        const double end = motion.endTime();
        EXPECT_LE(end, exact.endTime()) << c.tolerance;
        EXPECT_EQ(motion.value(end), c.to);
        EXPECT_FALSE(motion.isMoving(end));
        for (double t = end; t < exact.endTime(); t += 0.001)
            ASSERT_LE(std::abs(exact.value(t) - c.to), c.tolerance * (1.0 + 1e-9))
                << c.tolerance << " at " << t;
        // The tolerance may only bring the end forward; until then the path is identical to the
        // last bit.
        for (double t = 3.0; t < end; t += 0.001) ASSERT_EQ(motion.value(t), exact.value(t));
    }
    SpringMotion pop(spring, 0.82);
    pop.setTolerance(0.004);
    pop.animate(0.82, 1.0, 0.0);
    EXPECT_LT(pop.endTime(), 0.7 * spring.settlingDuration()) << "the invisible tail is most of the time";
    SpringMotion inside(spring, 1.0);
    inside.setTolerance(0.004);
    inside.animate(1.0, 1.003, 0.0);
    EXPECT_EQ(inside.endTime(), 0.0) << "a travel inside the tolerance ends at once";
}

TEST(SpringAnimation, FollowsTheSpringAndEndsOnTheEndValue) {
    const Spring spring = Spring::fromResponse(0.5, 0.74);
    SpringAnimation animation(spring);
    // Rounded up to whole milliseconds, so that the animation does not stop before the spring has
    // settled.
    EXPECT_EQ(animation.duration(), static_cast<int>(std::ceil(spring.settlingDuration() * 1000.0)));
    animation.setStartValue(10.0);
    animation.setEndValue(110.0);
    // Setting the current time drives the animation by hand, with no event loop running.
    for (int ms : {0, 40, 150, 300}) {
        animation.setCurrentTime(ms);
        EXPECT_NEAR(animation.currentValue().toDouble(), spring.value(10.0, 110.0, ms / 1000.0), 1e-9) << ms;
    }
    animation.setCurrentTime(animation.duration());
    EXPECT_EQ(animation.currentValue().toDouble(), 110.0);
}

TEST(SpringAnimation, AnimatesPointsWithOvershoot) {
    const Spring spring = Spring::fromResponse(0.38, 0.5);
    SpringAnimation animation(spring);
    animation.setStartValue(QPointF(0, 0));
    animation.setEndValue(QPointF(100, -50));
    animation.setCurrentTime(260);
    const QPointF p = animation.currentValue().toPointF();
    // Both coordinates follow the same progress, so the point stays on the straight line between
    // start and end even when it overshoots.
    EXPECT_NEAR(p.x(), 100 * spring.progress(0.26), 1e-9);
    EXPECT_NEAR(p.y(), -50 * spring.progress(0.26), 1e-9);
    EXPECT_GT(p.x(), 100.0);
}

TEST(SpringAnimation, UnsettlingSpringIsCapped) {
    // Without damping the settling time is infinite and has no millisecond equivalent, so the cap
    // applies. Setting a damped spring afterwards must compute the duration anew.
    SpringAnimation animation(Spring(1, 100, 0));
    EXPECT_EQ(animation.duration(), SpringAnimation::kMaxDurationMs);
    animation.setSpring(Spring(1, 300, 22));
    EXPECT_LT(animation.duration(), 1000);
}

}  // namespace
