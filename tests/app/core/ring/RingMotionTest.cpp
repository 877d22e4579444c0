// SPDX-License-Identifier: MIT
#include "ring/RingMotion.h"

#include <gtest/gtest.h>

#include "ring/LiquidFlight.h"
#include "ring/Tween.h"

using pippet::LiquidFlight;
using pippet::RingMotion;
using pippet::Tween;

namespace {

// Follows the ring's animations by asking for their state at chosen times, without a running
// clock. Tween moves one value to a target after a delay, RingMotion combines such movements into
// a flight position and an opacity for each bubble plus the caption's fade, and LiquidFlight turns
// a flight position into scale and shift. Times are seconds passed in by the caller. setShown
// creates the bubbles before setOpen starts them, and a reversal continues from the values reached
// at that moment.
constexpr double kEaseOutHalf = 0.6846431874274606;  // the ease-out curve at half its duration
// The ease-in curve at half its duration. It mirrors the ease-out curve, so the two values add up
// to 1.
constexpr double kEaseInHalf = 0.31535681257253945;

TEST(Tween, CurvesRunFromStartToEndAndWaitOutTheirDelay) {
    struct Case {
        Tween::Curve curve;
        double half;
    };
    for (const Case& c : {Case{Tween::Curve::linear, 0.5}, Case{Tween::Curve::easeIn, kEaseInHalf},
                          Case{Tween::Curve::easeOut, kEaseOutHalf}}) {
        Tween tween(0.0);
        // Target 2 from time 10, lasting 1 s after a wait of 0.5 s: it starts at 10.5, is halfway
        // at 11.0 and ends at 11.5.
        tween.animateTo(2.0, 10.0, 1.0, 0.5, c.curve);
        EXPECT_EQ(tween.value(10.4), 0.0) << "still waiting";
        EXPECT_NEAR(tween.value(11.0), 2.0 * c.half, 1e-9);
        EXPECT_EQ(tween.value(11.5), 2.0);
        EXPECT_TRUE(tween.moving(11.4));
        EXPECT_FALSE(tween.moving(11.5));
    }
}

// Opening at 0 s with ten bubbles: bubble i flies after 0.03·i s for 0.95 s and fades in
// (ease-out, 0.24 s) after 0.12 + 0.03·i s.
TEST(RingMotion, OpeningTimelineIsStaggered) {
    RingMotion motion;
    // Creates ten bubbles at the centre, still invisible. The staggered flight begins with
    // setOpen.
    motion.setShown(true, 10);
    const RingMotion::Bubble before = motion.bubble(0, 0.0);
    EXPECT_EQ(before.opacity, 0.0);
    EXPECT_EQ(before.t, 0.0);
    EXPECT_TRUE(before.closing) << "made invisible at the emoji's centre";
    motion.setOpen(true, 0.0);

    struct Row {
        int bubble;
        double at;
        double opacity;
        double t;
    };
    // Bubble 5 leaves at 0.15 and starts to fade in at 0.27. At 0.39 it is therefore halfway
    // through its fade and 0.24 s into its flight. The position t grows evenly with time; the
    // spring is applied later by LiquidFlight.
    const Row rows[] = {
        {0, 0.0, 0.0, 0.0},          {0, 0.12, 0.0, 0.12 / 0.95},   {0, 0.24, kEaseOutHalf, 0.24 / 0.95},
        {0, 0.36, 1.0, 0.36 / 0.95}, {0, 0.475, 1.0, 0.5},          {0, 0.95, 1.0, 1.0},
        {5, 0.15, 0.0, 0.0},         {5, 0.39, kEaseOutHalf, 0.24 / 0.95}, {5, 0.51, 1.0, 0.36 / 0.95},
        {5, 1.10, 1.0, 1.0},         {9, 0.27, 0.0, 0.0},           {9, 0.39, 0.0, 0.12 / 0.95},
        {9, 0.63, 1.0, 0.36 / 0.95}, {9, 1.22, 1.0, 1.0},
    };
    for (const Row& row : rows) {
        const RingMotion::Bubble b = motion.bubble(row.bubble, row.at);
        EXPECT_NEAR(b.opacity, row.opacity, 1e-9) << "bubble " << row.bubble << " at " << row.at;
        EXPECT_NEAR(b.t, row.t, 1e-9) << "bubble " << row.bubble << " at " << row.at;
        EXPECT_FALSE(b.closing);
    }
    EXPECT_TRUE(motion.moving(1.21));
    EXPECT_FALSE(motion.moving(1.22)) << "the last bubble lands at 0.27 + 0.95 s";
}

// The scale and place the flight gives a bubble at chosen instants (the curve's published values:
// 0.1 s into a flight p = 0.422, scale 0.584; 0.2 s: 0.975, 0.982; 0.3 s: 1.177, 1.127).
TEST(RingMotion, BubblesGrowAndTravelWithTheSpringOfTheirFlight) {
    RingMotion motion;
    motion.setShown(true, 10);
    motion.setOpen(true, 0.0);
    const QSizeF offset(0.0, -108.225);
    struct Row {
        int bubble;
        double at;
        double progress;
        double scale;
    };
    // The start delay is included in the times: bubble 3 leaves at 0.09, so 0.29 is 0.2 s into its
    // flight, and bubble 9 leaves at 0.27, so 0.57 is 0.3 s.
    for (const Row& row : {Row{0, 0.1, 0.422, 0.584}, Row{3, 0.29, 0.975, 0.982}, Row{9, 0.57, 1.177, 1.127}}) {
        const RingMotion::Bubble b = motion.bubble(row.bubble, row.at);
        const LiquidFlight::Frame frame = LiquidFlight{b.t, offset, b.closing}.frame();
        EXPECT_NEAR(frame.progress, row.progress, 1e-3) << row.bubble;
        EXPECT_NEAR(frame.scale, row.scale, 1e-3) << row.bubble;
        // Drawn (1 − p) of its offset back towards the emoji's centre.
        EXPECT_NEAR(frame.shift.y(), -(1.0 - frame.progress) * offset.height(), 1e-9);
    }
}

TEST(RingMotion, ClosingFadesWithinATenthAndFliesBackWithinThreeTenths) {
    RingMotion motion;
    motion.setShown(true, 10);
    motion.setOpen(true, 0.0);
    // By 2.0 the opening is over, so the way back starts from full opacity and t = 1.
    motion.setOpen(false, 2.0);
    // The first and the last bubble must agree at every instant, which shows that closing has no
    // stagger.
    for (int i : {0, 9}) {
        EXPECT_TRUE(motion.bubble(i, 2.0).closing);
        // Halfway through the fade-out of 0.12 s, which follows the ease-in curve.
        EXPECT_NEAR(motion.bubble(i, 2.06).opacity, 1.0 - kEaseInHalf, 1e-9);
        EXPECT_EQ(motion.bubble(i, 2.12).opacity, 0.0);
        EXPECT_NEAR(motion.bubble(i, 2.15).t, 0.5, 1e-9) << "no stagger on the way back";
        EXPECT_NEAR(motion.bubble(i, 2.3).t, 0.0, 1e-12);
    }
    EXPECT_FALSE(motion.moving(2.3));
}

TEST(RingMotion, ReversingInMidFlightStartsFromWhereEachBubbleIs) {
    RingMotion motion;
    motion.setShown(true, 10);
    motion.setOpen(true, 0.0);
    motion.setOpen(false, 0.2);
    // Bubble 0 was 0.2 s into its flight and a third into its fade.
    const double t0 = 0.2 / 0.95;
    const double opacity0 = 0.48834900271017534;
    EXPECT_NEAR(motion.bubble(0, 0.2).t, t0, 1e-9);
    EXPECT_NEAR(motion.bubble(0, 0.2).opacity, opacity0, 1e-9);
    // The way back takes 0.3 s however short the distance, so half of it is covered after 0.15 s.
    EXPECT_NEAR(motion.bubble(0, 0.35).t, t0 / 2.0, 1e-9);
    EXPECT_NEAR(motion.bubble(0, 0.26).opacity, opacity0 * (1.0 - kEaseInHalf), 1e-9);
    // Bubble 9 had not left yet and never does.
    for (double at : {0.2, 0.3, 0.5}) {
        // Bubble 9 was due to leave at 0.27, and closing at 0.2 cancels that start.
        EXPECT_EQ(motion.bubble(9, at).t, 0.0);
        EXPECT_EQ(motion.bubble(9, at).opacity, 0.0);
    }
    // Opened again at 0.3 s: from where it stands, with its stagger again.
    const double back = motion.bubble(0, 0.3).t;
    motion.setOpen(true, 0.3);
    EXPECT_FALSE(motion.bubble(0, 0.3).closing);
    // Reopening takes the full 0.95 s for the rest of the way. Bubble 0 had fallen back to about
    // 0.140, so half the duration brings it to about 0.570.
    EXPECT_NEAR(motion.bubble(0, 0.3 + 0.475).t, back + (1.0 - back) * 0.5, 1e-9);
    EXPECT_NEAR(motion.bubble(9, 0.3 + 0.27).t, 0.0, 1e-12);
    EXPECT_EQ(motion.bubble(9, 0.3 + 0.27 + 0.95).t, 1.0);
}

TEST(RingMotion, HidingRemovesEveryBubble) {
    RingMotion motion;
    motion.setShown(true, 9);
    motion.setOpen(true, 0.0);
    // Hiding drops the bubbles at once, even in mid-flight and with a count of 9 passed in.
    motion.setShown(false, 9);
    EXPECT_EQ(motion.count(), 0);
    EXPECT_FALSE(motion.moving(0.1));
    // An index past the current count gives an invisible bubble, so a late query needs no check of
    // its own.
    EXPECT_EQ(motion.bubble(3, 0.5).opacity, 0.0) << "no such bubble";
}

TEST(RingMotion, CaptionComesAndGoesWithin035Seconds) {
    RingMotion motion;
    const QRectF rect(10, 200, 300, 40);
    EXPECT_FALSE(motion.caption(0.0).rect);
    motion.setCaption(rect, 0.0);
    EXPECT_EQ(motion.caption(0.0).opacity, 0.0);
    EXPECT_NEAR(motion.caption(0.0).scale, 0.85, 1e-9);
    EXPECT_GT(motion.caption(0.1).opacity, 0.4);
    EXPECT_GT(motion.caption(0.35).opacity, 0.98);
    EXPECT_NEAR(motion.caption(0.35).scale, 1.0, 0.01);

    // Moving it (a drag) does not fade it again.
    motion.setCaption(rect.translated(5, 0), 1.0);
    // A new rectangle for a visible caption takes effect at once and leaves the opacity alone.
    EXPECT_EQ(motion.caption(1.0).opacity, 1.0);
    EXPECT_EQ(motion.caption(1.0).rect, rect.translated(5, 0));

    // Gone: it fades where it stood.
    motion.setCaption(std::nullopt, 2.0);
    // The last rectangle is kept while the caption fades, as there is no new one to draw it at. It
    // is dropped once the fade is over.
    EXPECT_EQ(motion.caption(2.0).rect, rect.translated(5, 0));
    EXPECT_LT(motion.caption(2.35).opacity, 0.02);
    EXPECT_FALSE(motion.moving(3.0));
    EXPECT_FALSE(motion.caption(3.0).rect);
}

}  // namespace
