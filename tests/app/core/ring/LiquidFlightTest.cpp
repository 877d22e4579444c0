// SPDX-License-Identifier: MIT
#include "ring/LiquidFlight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using pippet::AffineTransform;
using pippet::LiquidFlight;

namespace {

// A square bubble whose centre is (29, 29), the point used in the checks below.
const QSizeF kBubble(58, 58);

// t is the fraction of the flight from 0 to 1, not seconds. The default offset points straight up,
// since y grows downwards.
LiquidFlight opening(double t, QSizeF offset = QSizeF(0, -108)) {
    return {t, offset, false};
}
// Here t runs the other way: 1 is the bubble in its place, 0 the small one at the end of the
// flight.
LiquidFlight closing(double t, QSizeF offset = QSizeF(0, -108)) {
    return {t, offset, true};
}

// The opening curve as written out with the spring's constants (response 0.55 s, damping 0.48).
double writtenCurve(double x) {
    // With w = 2π / 0.55 = 11.424, the decay is 0.48 · w = 5.4835, the frequency w · √(1 − 0.48²)
    // = 10.0219, and the sine's factor 0.48 / √(1 − 0.48²) = 0.5472. A change of response or
    // damping alters all three together.
    return 1.0 - std::exp(-5.483507177174911 * x) * (std::cos(10.021891771123387 * x) +
                                                     0.5471529031050638 * std::sin(10.021891771123387 * x));
}

TEST(LiquidFlight, OpeningCurveIsTheSpring) {
    for (double s = 0.0; s <= 1.2; s += 0.01)
        EXPECT_NEAR(LiquidFlight::openingProgress(s), writtenCurve(s), 1e-12);
    // It overshoots to about 1.179 near 0.31 s.
    double peak = 0.0, peakAt = 0.0;
    // Steps of 0.1 ms are fine enough for both tolerances. The peak lies at π / 10.0219 = 0.3135
    // s, where the curve reaches 1 + e^(−1.719) = 1.1793.
    for (double s = 0.0; s <= 0.95; s += 1e-4) {
        if (LiquidFlight::openingProgress(s) > peak) {
            peak = LiquidFlight::openingProgress(s);
            peakAt = s;
        }
    }
    EXPECT_NEAR(peak, 1.179, 5e-4);
    EXPECT_NEAR(peakAt, 0.31, 0.005);
}

TEST(LiquidFlight, OpeningValues) {
    struct Row {
        double seconds, progress, scale;
    };
    // Scale follows from progress as 0.28 + 0.72 · progress: 0.422 gives 0.584. Past 1 it goes on
    // growing, so 1.177 gives 1.127.
    const Row rows[] = {
        {0.0, 0.0, 0.28},    {0.1, 0.422, 0.584}, {0.2, 0.975, 0.982},
        {0.3, 1.177, 1.127}, {0.5, 1.015, 1.011}, {0.95, 1.0057, 1.0041},
    };
    for (const Row& r : rows) {
        // frame() wants a fraction, hence the division: 0.5 s is t = 0.526.
        const LiquidFlight::Frame f = opening(r.seconds / LiquidFlight::openDuration).frame();
        // The last row is written with four decimals and is checked more tightly. Comparing
        // doubles with == works here because both sides are the same literal.
        const double tolerance = r.seconds == 0.95 ? 1e-4 : 1e-3;
        EXPECT_NEAR(f.progress, r.progress, tolerance) << r.seconds;
        EXPECT_NEAR(f.scale, r.scale, tolerance) << r.seconds;
        // Speed is read off the curve over 4 ms.
        const double s = r.seconds;
        // The absolute value matters once the curve falls back after its overshoot. At 0.95 s the
        // second sample lies at 0.954 s, past the end of the flight, so the curve itself must not
        // be clamped there.
        EXPECT_NEAR(f.speed, std::abs(writtenCurve(s + 0.004) - writtenCurve(s)) / 0.004, 1e-9) << s;
    }
}

TEST(LiquidFlight, ClosingValues) {
    struct Row {
        double b, progress, scale, speed;
    };
    // Progress is 1 − (1 − b)² and speed its slope over the 0.3 s: at b = 0.5 that is 1 − 0.25 =
    // 0.75 and 2 · 0.5 / 0.3 = 10/3. The bubble is at rest at b = 1 and fastest at b = 0.
    const Row rows[] = {{1.0, 1.0, 1.0, 0.0}, {0.5, 0.75, 0.82, 10.0 / 3.0}, {0.0, 0.0, 0.28, 20.0 / 3.0}};
    for (const Row& r : rows) {
        const LiquidFlight::Frame f = closing(r.b).frame();
        EXPECT_NEAR(f.progress, r.progress, 1e-12) << r.b;
        EXPECT_NEAR(f.scale, r.scale, 1e-12) << r.b;
        EXPECT_NEAR(f.speed, r.speed, 1e-12) << r.b;
    }
}

TEST(LiquidFlight, TIsClampedToTheFlight) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (bool isClosing : {false, true}) {
        // Values below 0 and NaN have to give the frame of t = 0, values above 1 that of t = 1. A
        // NaN that got through would fail the comparison, since it equals nothing.
        const auto frameAt = [&](double t) { return LiquidFlight{t, QSizeF(30, 90), isClosing}.frame(); };
        EXPECT_EQ(frameAt(-0.5).progress, frameAt(0.0).progress);
        EXPECT_EQ(frameAt(-0.5).scaleX, frameAt(0.0).scaleX);
        EXPECT_EQ(frameAt(nan).scaleY, frameAt(0.0).scaleY);
        EXPECT_EQ(frameAt(1.7).progress, frameAt(1.0).progress);
        EXPECT_EQ(frameAt(1.7).scaleY, frameAt(1.0).scaleY);
    }
}

TEST(LiquidFlight, StretchFollowsThePath) {
    struct Case {
        const char* what;
        QSizeF offset;
        bool wide;  // stretched along x
    };
    // One axis is chosen for the whole stretch, by the longer side of the offset; equal sides go
    // to x.
    const Case cases[] = {
        {"sideways", QSizeF(-100, 20), true},
        {"upwards", QSizeF(20, -100), false},
        {"diagonal counts as sideways", QSizeF(70, -70), true},
    };
    for (const Case& c : cases) {
        const LiquidFlight::Frame f = closing(0.5, c.offset).frame();
        // For the first case the distance is 101.98 and the speed 10/3, so the stretch is 1 +
        // 101.98 · 3.333 / 1500 = 1.227, well under the cap of 1.38.
        const double e =
            1.0 + std::min(0.38, std::hypot(c.offset.width(), c.offset.height()) * f.speed / 1500.0);
        EXPECT_NEAR(f.stretch, e, 1e-12) << c.what;
        EXPECT_GT(f.stretch, 1.0) << c.what;
        // One axis is multiplied by the stretch and the other divided by it, so the bubble's area
        // depends on scale alone.
        EXPECT_NEAR(c.wide ? f.scaleX : f.scaleY, e * f.scale, 1e-12) << c.what;
        EXPECT_NEAR(c.wide ? f.scaleY : f.scaleX, f.scale / e, 1e-12) << c.what;
    }

    // A zero offset neither travels nor stretches: the bubble only scales.
    for (double t : {0.0, 0.1, 0.3, 0.7}) {
        // Zero distance makes the added stretch exactly 0, so these can be exact comparisons.
        const LiquidFlight::Frame f = opening(t, QSizeF(0, 0)).frame();
        EXPECT_EQ(f.stretch, 1.0);
        EXPECT_EQ(f.scaleX, f.scaleY);
        EXPECT_EQ(f.shift, QPointF(0, 0));
    }

    // A fast long flight stretches by at most 1.38 along its axis and thins by at most 1/1.38.
    for (double t = 0.0; t <= 1.0; t += 0.01) {
        // At 5000 the cap is reached from a speed of 0.114 upwards. The ratios are taken against
        // f.scale to leave the size change out.
        for (const LiquidFlight& flight : {opening(t, QSizeF(0, 5000)), closing(t, QSizeF(5000, 0))}) {
            const LiquidFlight::Frame f = flight.frame();
            EXPECT_LE(f.stretch, 1.38 + 1e-12);
            EXPECT_LE(std::max(f.scaleX, f.scaleY) / f.scale, 1.38 + 1e-12);
            EXPECT_GE(std::min(f.scaleX, f.scaleY) / f.scale, 1.0 / 1.38 - 1e-12);
        }
    }
    // Shows that the limit is really reached and not just kept: 5000 · 6.667 / 1500 is 22.2 before
    // the cap.
    EXPECT_NEAR(closing(0.0, QSizeF(5000, 0)).frame().stretch, 1.38, 1e-12);
}

TEST(LiquidFlight, EffectValueScalesAboutTheCentreAndShiftsBack) {
    // Closed flight at its end: nothing changes.
    EXPECT_TRUE(closing(1.0).effectValue(kBubble).isIdentity());

    // Both ends at t = 0: 0.28 of the size, the whole offset back on the emoji's centre.
    for (const LiquidFlight& flight : {opening(0.0, QSizeF(40, -100)), closing(0.0, QSizeF(40, -100))}) {
        // The centre is the fixed point of the scaling, so it moves by the shift alone: (29, 29)
        // lands on (−11, 129).
        const AffineTransform m = flight.effectValue(kBubble);
        const LiquidFlight::Frame f = flight.frame();
        EXPECT_EQ(f.scale, 0.28);
        EXPECT_EQ(f.shift, QPointF(-40, 100));
        const QPointF centre = m.map(QPointF(29, 29));
        EXPECT_NEAR(centre.x(), 29 - 40, 1e-12);
        EXPECT_NEAR(centre.y(), 29 + 100, 1e-12);
        // Zero off the diagonal: the bubble is neither turned nor slanted, even on an oblique
        // path.
        EXPECT_EQ(m.m12, 0.0);
        EXPECT_EQ(m.m21, 0.0);
    }

    // Mid-flight: T(c + shift) · S · T(−c), checked on the corners of a non-square view.
    const LiquidFlight flight = opening(0.2, QSizeF(-90, 30));
    const LiquidFlight::Frame f = flight.frame();
    // Unequal sides reveal a mix-up of width and height, which a square bubble would hide; the
    // centre is now (29, 20).
    const QSizeF size(58, 40);
    const AffineTransform m = flight.effectValue(size);
    for (const QPointF p :
         {QPointF(0, 0), QPointF(58, 0), QPointF(0, 40), QPointF(58, 40), QPointF(29, 20)}) {
        const QPointF expected(29 + f.scaleX * (p.x() - 29) + f.shift.x(),
                               20 + f.scaleY * (p.y() - 20) + f.shift.y());
        const QPointF got = m.map(p);
        EXPECT_NEAR(got.x(), expected.x(), 1e-12);
        EXPECT_NEAR(got.y(), expected.y(), 1e-12);
    }

    // Opened at t = 1 it rests 0.57 % beyond its place at 1.0041 of its size.
    const LiquidFlight::Frame rest = opening(1.0, QSizeF(0, -100)).frame();
    // The shift is −offset · (1 − progress): 100 · (1 − 1.0057) = −0.57, a little further along
    // the path than its place.
    EXPECT_NEAR(rest.shift.y(), -0.57, 0.005);
    EXPECT_NEAR(rest.scale, 1.0041, 1e-4);
}

TEST(LiquidFlight, Durations) {
    // Exact, because numbers elsewhere in these tests rest on both, such as the closing speeds and
    // the last opening row.
    EXPECT_EQ(LiquidFlight::openDuration, 0.95);
    EXPECT_EQ(LiquidFlight::closeDuration, 0.3);
}

}  // namespace
