// SPDX-License-Identifier: MIT
#include "ring/Shine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using pippet::Shine;

namespace {

// Checks the light model of a round 58 by 58 bubble by building a Shine from a light position and
// two flags, then comparing what it derives with fixed numbers. Direction comes first: glow,
// highlight and rim all follow it, the glow moving away from the light and the highlight towards
// it. Positions of the light, the glow and the rim are fractions of the bubble, while the
// highlight is in its own units, so its centre is 29 and not 0.5.
const QSizeF kBubble(58, 58);

TEST(Shine, RestingLightUpperLeft) {
    const Shine shine{Shine::restingLight, true, false};
    const QPointF u = shine.direction();
    // The direction has length one: 0.428² + 0.904² is about 1. Negative values point left and up.
    EXPECT_NEAR(u.x(), -0.428, 5e-4);
    EXPECT_NEAR(u.y(), -0.904, 5e-4);

    const Shine::Glow glow = shine.glow(kBubble);
    // The expected centre is 0.5 minus 0.45 times the direction: 0.5 + 0.45 * 0.428 = 0.69.
    EXPECT_NEAR(glow.center.x(), 0.69, 5e-3);  // bottom right, away from the light
    EXPECT_NEAR(glow.center.y(), 0.91, 5e-3);
    EXPECT_DOUBLE_EQ(glow.endRadius, 0.6 * 58);

    const auto highlight = shine.highlight(kBubble);
    ASSERT_TRUE(highlight.has_value());
    // Here the direction is added, scaled by 0.27 of the size: 29 - 0.428 * 15.66 = 22.3.
    EXPECT_NEAR(highlight->center.x(), 22.3, 0.05);  // top left, towards the light
    EXPECT_NEAR(highlight->center.y(), 14.8, 0.05);
    // The direction's angle is about -115.3 degrees; a quarter turn more lays the highlight across
    // it, at -25.3.
    EXPECT_NEAR(highlight->rotation * 180.0 / std::numbers::pi, -25.3, 0.05);
    EXPECT_DOUBLE_EQ(highlight->size.width(), 0.56 * 58);
    EXPECT_DOUBLE_EQ(highlight->size.height(), 0.26 * 58);
    EXPECT_EQ(highlight->blurRadius, 1.2);

    // The rim is brightest at the upper left: its gradient starts on the light's side.
    const Shine::Rim rim = shine.rim();
    EXPECT_LT(rim.start.x(), 0.5);
    EXPECT_LT(rim.start.y(), 0.5);
    // The ends mirror each other through the centre, so each pair of coordinates sums to one.
    EXPECT_NEAR(rim.start.x() + rim.end.x(), 1.0, 1e-12);
    EXPECT_NEAR(rim.start.y() + rim.end.y(), 1.0, 1e-12);
}

TEST(Shine, GlossyAndPlainStrengths) {
    struct Case {
        bool glossy, hovering;
        double glow, rimNear, rimFar, line;
        bool highlight;
        double highlightTop;
    };
    const Case cases[] = {
        {true, false, 0.16, 0.75, 0.3, 1.1, true, 0.38},
        {true, true, 0.16, 0.75, 0.3, 1.1, true, 0.5},
        {false, false, 0.07, 0.32, 0.12, 0.7, false, 0},
        // A plain bubble never reacts to the pointer.
        {false, true, 0.07, 0.32, 0.12, 0.7, false, 0},
    };
    for (const Case& c : cases) {
        const Shine shine{QPointF(0.8, 0.3), c.glossy, c.hovering};
        EXPECT_EQ(shine.glow(kBubble).opacity, c.glow);
        const Shine::Rim rim = shine.rim();
        EXPECT_EQ(rim.stops[0].position, 0.0);
        EXPECT_EQ(rim.stops[0].opacity, c.rimNear);
        EXPECT_EQ(rim.stops[1].position, 0.45);
        EXPECT_EQ(rim.stops[1].opacity, 0.04);
        EXPECT_EQ(rim.stops[2].position, 1.0);
        EXPECT_EQ(rim.stops[2].opacity, c.rimFar);
        EXPECT_EQ(rim.lineWidth, c.line);
        const auto highlight = shine.highlight(kBubble);
        ASSERT_EQ(highlight.has_value(), c.highlight);
        // The plain rows have no highlight, so their highlightTop of 0 is never compared.
        if (highlight) {
            EXPECT_EQ(highlight->topOpacity, c.highlightTop);
        }
    }
}

TEST(Shine, CentredLightHasNoDirection) {
    const Shine shine{QPointF(0.5, 0.5), true, true};
    EXPECT_EQ(shine.direction(), QPointF(0, 0));
    EXPECT_EQ(shine.glow(kBubble).center, QPointF(0.5, 0.5));
    const auto highlight = shine.highlight(kBubble);
    ASSERT_TRUE(highlight.has_value());
    EXPECT_EQ(highlight->center, QPointF(29, 29));
    // With no direction the angle counts as 0, and the quarter turn is all that remains.
    EXPECT_DOUBLE_EQ(highlight->rotation, std::numbers::pi / 2);
    const Shine::Rim rim = shine.rim();
    EXPECT_EQ(rim.start, rim.end);
}

TEST(Shine, LightNearTheCentreStillPointsAtIt) {
    // Closer than the 0.001 floor, the direction shrinks instead of blowing up.
    const Shine shine{QPointF(0.5005, 0.5), false, false};
    // The offset of 0.0005 is divided by the floor of 0.001, not by its own length, which gives
    // 0.5.
    EXPECT_NEAR(shine.direction().x(), 0.5, 1e-9);
    EXPECT_EQ(shine.direction().y(), 0.0);
    const Shine far{QPointF(1.0, 0.5), false, false};
    EXPECT_EQ(far.direction(), QPointF(1, 0));
    EXPECT_DOUBLE_EQ(far.glow(kBubble).center.x(), 0.05);
}

}  // namespace
