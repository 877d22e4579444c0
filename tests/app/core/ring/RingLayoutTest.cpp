// SPDX-License-Identifier: MIT
#include "ring/RingLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using pippet::RingItem;
using pippet::RingLayout;

namespace {

// Compares RingLayout's placement of bubbles, caption and panel with worked-out numbers. Screens,
// emojis and layout.frame have y up, while bubble offsets and the rectangles inside the panel have
// y down, so y is flipped through the panel's upper edge when the two are compared. compute takes
// the emoji, the items, whether the ring is open, whether a caption is wanted and the visible
// frame. Full layouts around centred and edge emojis then go through expectConsistent, which ties
// the panel to what it carries. longestRun and captionBeside, which work without a full layout,
// are tested directly.
const QRectF kScreen(0, 0, 1920, 1080);  // visible frame, y up
// Ring order matters here: the tests take the first few items with mid() and match table columns
// to items by index.
const QList<RingItem> kAllItems(pippet::allRingItems.begin(), pippet::allRingItems.end());

double maxX(const QRectF& r) {
    return r.x() + r.width();
}
// With y up this is the upper edge, although QRectF itself calls the same value bottom().
double maxY(const QRectF& r) {
    return r.y() + r.height();
}

// Screen rectangle of a placed bubble (screen y up, offsets y down).
QRectF bubbleOnScreen(const QRectF& emoji, QSizeF offset) {
    // A bubble is 58 across, so 29 leads from its centre to its corner. The offset's height is
    // subtracted because it counts downwards: around a centre at y = 540, an offset of -108.225
    // puts the bubble's lower edge at 540 + 108.225 - 29 = 619.225.
    const QPointF c = emoji.center();
    return QRectF(c.x() + offset.width() - 29, c.y() - offset.height() - 29, 58, 58);
}

// Touching edges count as inside. The slack absorbs floating-point rounding, which would otherwise
// fail rectangles that share an edge.
bool inside(const QRectF& inner, const QRectF& outer, double slack = 1e-9) {
    return inner.x() >= outer.x() - slack && inner.y() >= outer.y() - slack &&
           maxX(inner) <= maxX(outer) + slack && maxY(inner) <= maxY(outer) + slack;
}

// What every layout promises, whatever the emoji's place: the panel covers all it carries, with
// whole-number edges, and the local rectangles convert back to the screen ones.
void expectConsistent(const RingLayout& layout, const QRectF& emoji, const QRectF& screen) {
    const QRectF& f = layout.frame;
    EXPECT_EQ(f.x(), std::floor(f.x()));
    EXPECT_EQ(f.y(), std::floor(f.y()));
    EXPECT_EQ(f.width(), std::floor(f.width()));
    EXPECT_EQ(f.height(), std::floor(f.height()));
    // The panel's local origin is its upper left corner, so x is a plain difference but y is
    // measured down from the upper edge. For the centred emoji the frame reaches up to 718 and the
    // emoji to 604, which gives 114.
    EXPECT_DOUBLE_EQ(layout.emoji.x(), emoji.x() - f.x());
    EXPECT_DOUBLE_EQ(layout.emoji.y(), maxY(f) - maxY(emoji));
    EXPECT_EQ(layout.emoji.size(), emoji.size());
    // The panel keeps 40 free on every side of the emoji, and the loop below asks the same for
    // each bubble.
    EXPECT_TRUE(inside(emoji.adjusted(-40, -40, 40, 40), f));
    // Bubbles keep 6 away from the edges of the visible frame. The panel itself does not: its
    // margin of 40 may reach outside the screen, as the negative frame origins in the tests show.
    const QRectF area = screen.adjusted(6, 6, -6, -6);
    for (auto it = layout.offsets.cbegin(); it != layout.offsets.cend(); ++it) {
        const QRectF b = bubbleOnScreen(emoji, it.value());
        EXPECT_TRUE(inside(b.adjusted(-40, -40, 40, 40), f)) << pippet::rawValue(it.key()).toStdString();
        EXPECT_TRUE(inside(b, area, 1e-6)) << pippet::rawValue(it.key()).toStdString();
    }
}

TEST(RingLayout, TenItemsAroundACentredEmoji) {
    const QRectF emoji(896, 476, 128, 128);
    const RingLayout layout = RingLayout::compute(emoji, kAllItems, true, true, kScreen);
    // The circumference gives each of the ten bubbles 68, which is its 58 plus a gap of 10.
    const double r = 680.0 / (2.0 * std::numbers::pi);  // 108.225
    EXPECT_NEAR(r, 108.225, 1e-3);
    // Half the emoji's width plus 18: 64 + 18 here, and 32 + 18 = 50 for the 64 wide emoji further
    // down.
    EXPECT_DOUBLE_EQ(layout.core, 82.0);
    ASSERT_EQ(layout.offsets.size(), 10);
    struct Row {
        RingItem item;
        double x, y;
    };
    // The items go clockwise from the top in steps of 36 degrees. The second one is at x = 108.225
    // · sin 36° = 63.613 and y = -108.225 · cos 36° = -87.556, negative because it is above the
    // centre.
    const Row rows[] = {
        {RingItem::cost, 0, -108.225361},         {RingItem::time, 63.613271, -87.556157},
        {RingItem::sent, 102.928435, -33.443476}, {RingItem::received, 102.928435, 33.443476},
        {RingItem::total, 63.613271, 87.556157},  {RingItem::focus, 0, 108.225361},
        {RingItem::mic, -63.613271, 87.556157},   {RingItem::speaker, -102.928435, 33.443476},
        {RingItem::pin, -102.928435, -33.443476}, {RingItem::settings, -63.613271, -87.556157},
    };
    for (const Row& row : rows) {
        EXPECT_NEAR(layout.offsets.value(row.item).width(), row.x, 1e-6) << int(row.item);
        EXPECT_NEAR(layout.offsets.value(row.item).height(), row.y, 1e-6) << int(row.item);
    }
    // The caption hangs 10 below the ring's extent E = R + 29, centred under the emoji.
    const double extent = r + 29;
    // The caption, 300 wide, sets the width: 810 - 40 = 770, and 300 + 80 = 380. Vertically the
    // caption ends at 540 - 137.225 - 50 = 352.775 and the topmost bubble at 677.225. Grown by 40
    // that is 312.775 to 717.225, rounded outwards to 312 and 718, hence 406.
    EXPECT_EQ(layout.frame, QRectF(770, 312, 380, 406));
    EXPECT_EQ(layout.emoji, QRectF(126, 114, 128, 128));
    ASSERT_TRUE(layout.caption.has_value());
    const QPointF centre = layout.emoji.center();  // panel coordinates, y down
    EXPECT_NEAR(layout.caption->y(), centre.y() + extent + 10, 1e-9);
    EXPECT_NEAR(layout.caption->center().x(), centre.x(), 1e-9);
    EXPECT_EQ(layout.caption->size(), QSizeF(300, 40));
    expectConsistent(layout, emoji, kScreen);
}

// Each case makes a different bound the deciding one. With a 128 wide emoji two items stay at 80,
// but ten need 108.225 to fit side by side. At a width of 400 the radius is 190, 10 less than half
// the width.
TEST(RingLayout, SingleRingRadiusIsTheLargestOfThreeBounds) {
    struct Case {
        const char* why;
        double width;
        int items;
        double radius;
    };
    const Case cases[] = {
        {"one item, small emoji: clears the core", 64, 1, 64},
        {"two items: clears the core", 128, 2, 80},
        {"ten items: room for the bubbles", 128, 10, 680.0 / (2.0 * std::numbers::pi)},
        {"wide emoji: outside its own edge", 400, 3, 190},
    };
    for (const Case& c : cases) {
        const QRectF emoji(960 - c.width / 2, 540 - c.width / 2, c.width, c.width);
        const QList<RingItem> items = kAllItems.mid(0, c.items);
        // The visible frame is far larger than any ring here, so no screen edge can break up the
        // single ring and change the radius.
        const RingLayout layout =
            RingLayout::compute(emoji, items, true, false, QRectF(-2000, -2000, 6000, 6000));
        ASSERT_EQ(layout.offsets.size(), c.items) << c.why;
        // The first item stands straight above the emoji.
        EXPECT_NEAR(layout.offsets.value(RingItem::cost).width(), 0, 1e-9) << c.why;
        // Negative, since offsets count downwards and the item is above the centre.
        EXPECT_NEAR(layout.offsets.value(RingItem::cost).height(), -c.radius, 1e-9) << c.why;
        for (RingItem item : items)
            EXPECT_NEAR(std::hypot(layout.offsets.value(item).width(), layout.offsets.value(item).height()),
                        c.radius, 1e-9)
                << c.why;
        EXPECT_EQ(layout.caption, std::nullopt);
    }
}

TEST(RingLayout, ClosedOrEmptyRingPlacesOnlyTheCaption) {
    const QRectF emoji(100.5, 200.25, 64, 64);  // centre (132.5, 232.25)
    // A closed ring with all items and an open ring without items must give the same layout, so
    // both share one set of expectations.
    for (const auto& [open, items] : {std::pair{false, kAllItems}, std::pair{true, QList<RingItem>{}}}) {
        const RingLayout layout = RingLayout::compute(emoji, items, open, true, kScreen);
        EXPECT_TRUE(layout.offsets.isEmpty());
        EXPECT_DOUBLE_EQ(layout.core, 50.0);
        // Caption 10 below the emoji's half width, pushed right onto the screen: x = 6, y = 150.25.
        // Union (6, 150.25)-(306, 264.25), grown by 40, made whole.
        EXPECT_EQ(layout.frame, QRectF(-34, 110, 380, 195));
        ASSERT_TRUE(layout.caption.has_value());
        // The caption's upper edge is at 232.25 - 32 - 10 = 190.25 on the screen, and the panel's
        // at 305. Its x is 6 + 34 = 40.
        EXPECT_EQ(*layout.caption, QRectF(40, 305 - 190.25, 300, 40));
        EXPECT_EQ(layout.emoji, QRectF(134.5, 305 - 264.25, 64, 64));
        expectConsistent(layout, emoji, kScreen);
    }
    // Without a caption the panel is the emoji grown by 40.
    const RingLayout bare = RingLayout::compute(emoji, kAllItems, false, false, kScreen);
    // The grown emoji spans 60.5 to 204.5 and 160.25 to 304.25. Lower edges are rounded down and
    // upper ones up, giving 60 to 205 and 160 to 305, so both sides are 145.
    EXPECT_EQ(bare.frame, QRectF(60, 160, 145, 145));
    EXPECT_EQ(bare.caption, std::nullopt);
}

// Emojis against screen edges and in corners: the single ring does not fit, so rings are filled
// from the inside out, each group centred in its widest free arc and running clockwise.
TEST(RingLayout, EmojiAtScreenEdges) {
    struct Case {
        const char* where;
        QRectF emoji;
        QRectF frame;
        double captionX, captionY;  // screen coordinates
        // Offsets are relative to the emoji's centre with y down, unlike the caption position
        // above.
        QSizeF offsets[10];         // in ring order
    };
    // The rings have radii 80, 148 and 216, and neighbours within a ring are 68 apart. At an edge
    // six items fit on the first ring and four on the second. The bottom-left corner takes 3, 5
    // and 2, the relayout corner 4, 5 and 1. The caption follows the outermost ring used: at the
    // left edge it sits at 540 - (148 + 29) - 10 - 40 = 313, and at the bottom edge, where that
    // would leave the screen, above at 84 + 177 + 10 = 271.
    const Case cases[] = {
        {"left edge",
         {20, 476, 128, 128},
         {-34, 273, 380, 431},
         6.000000,
         313.000000,
         {{-46.743732, -64.923213},
          {20.095292, -77.435000},
          {72.415468, -34.000000},
          {72.415468, 34.000000},
          {20.095292, 77.435000},
          {-46.743732, 64.923213},
          {113.634035, -94.822498},
          {144.041661, -34.000000},
          {144.041661, 34.000000},
          {113.634035, 94.822498}}},
        {"right edge",
         {1772, 476, 128, 128},
         {1574, 273, 380, 431},
         1614.000000,
         313.000000,
         {{46.743732, 64.923212},
          {-20.095292, 77.435000},
          {-72.415468, 34.000000},
          {-72.415468, -34.000000},
          {-20.095292, -77.435000},
          {46.743732, -64.923213},
          {-113.634035, 94.822498},
          {-144.041661, 34.000000},
          {-144.041661, -34.000000},
          {-113.634035, -94.822498}}},
        {"bottom edge",
         {896, 20, 128, 128},
         {770, -32, 380, 383},
         810.000000,
         271.000000,
         {{-64.923213, 46.743732},
          {-77.435000, -20.095292},
          {-34.000000, -72.415468},
          {34.000000, -72.415468},
          {77.435000, -20.095292},
          {64.923212, 46.743732},
          {-94.822498, -113.634035},
          {-34.000000, -144.041661},
          {34.000000, -144.041661},
          {94.822498, -113.634035}}},
        {"top edge",
         {896, 932, 128, 128},
         {770, 729, 380, 383},
         810.000000,
         769.000000,
         {{64.923212, -46.743732},
          {77.435000, 20.095292},
          {34.000000, 72.415468},
          {-34.000000, 72.415468},
          {-77.435000, 20.095292},
          {-64.923213, -46.743732},
          {94.822498, 113.634035},
          {34.000000, 144.041661},
          {-34.000000, 144.041661},
          {-94.822498, 113.634035}}},
        {"bottom-left corner",
         {10, 10, 128, 128},
         {-34, -30, 380, 439},
         6.000000,
         329.000000,
         {{-7.391492, -79.657805},
          {56.568542, -56.568542},
          {79.657805, 7.391492},
          {-20.916396, -146.514519},
          {46.808401, -140.402898},
          {104.651804, -104.651804},
          {140.402898, -46.808401},
          {146.514519, 20.916396},
          {126.789401, -174.872662},
          {174.872662, -126.789401}}},
        {"top-right corner",
         {1782, 942, 128, 128},
         {1574, 671, 380, 439},
         1614.000000,
         711.000000,
         {{7.391492, 79.657805},
          {-56.568542, 56.568542},
          {-79.657805, -7.391492},
          {20.916396, 146.514519},
          {-46.808401, 140.402898},
          {-104.651804, 104.651804},
          {-140.402898, 46.808401},
          {-146.514519, -20.916396},
          {-126.789401, 174.872662},
          {-174.872662, 126.789401}}},
        {"relayout corner",
         {1772, 20, 128, 128},
         {1574, -26, 380, 445},
         1614.000000,
         339.000000,
         {{-68.964331, 40.545296},
          {-75.247099, -27.163838},
          {-27.163838, -75.247099},
          {40.545296, -68.964331},
          {-146.514519, 20.916396},
          {-140.402898, -46.808401},
          {-104.651804, -104.651804},
          {-46.808401, -140.402898},
          {20.916396, -146.514519},
          {-152.735065, -152.735065}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const RingLayout layout = RingLayout::compute(c.emoji, kAllItems, true, true, kScreen);
        ASSERT_EQ(layout.offsets.size(), 10);
        for (int i = 0; i < 10; ++i) {
            const QSizeF got = layout.offsets.value(kAllItems[i]);
            // The table is rounded to six decimals, so the tolerance is wider than for values
            // computed in the test.
            EXPECT_NEAR(got.width(), c.offsets[i].width(), 1e-5) << i;
            EXPECT_NEAR(got.height(), c.offsets[i].height(), 1e-5) << i;
        }
        EXPECT_EQ(layout.frame, c.frame);
        ASSERT_TRUE(layout.caption.has_value());
        EXPECT_NEAR(layout.caption->x(), c.captionX - c.frame.x(), 1e-9);
        // The caption's upper edge is captionY + 40. For the left edge the panel reaches up to 273
        // + 431 = 704, so the caption starts 704 - 353 = 351 below it.
        EXPECT_NEAR(layout.caption->y(), maxY(c.frame) - (c.captionY + 40), 1e-9);
        expectConsistent(layout, c.emoji, kScreen);
    }
}

TEST(RingLayout, NoRoomAnywherePlacesNothing) {
    // A visible frame smaller than a bubble: every degree is invalid at every radius.
    const QRectF screen(0, 0, 50, 50);
    const QRectF emoji(0, 0, 40, 40);
    const RingLayout layout = RingLayout::compute(emoji, kAllItems, true, true, screen);
    EXPECT_TRUE(layout.offsets.isEmpty());
    // E stays w/2: below would leave the screen, so the caption goes 10 above the emoji's half
    // width; narrower than 300, the right edge wins: x = 44 − 300.
    ASSERT_TRUE(layout.caption.has_value());
    const double captionY = 20 + 20 + 10;
    // The caption spans -256 to 44 and 50 to 90, the emoji 0 to 40 both ways. Their union grown by
    // 40 runs from -296 to 84 and from -40 to 130. The caption is still placed although it does
    // not fit on this screen.
    EXPECT_EQ(layout.frame, QRectF(-296, -40, 380, 170));
    EXPECT_EQ(*layout.caption, QRectF(-256 + 296, 130 - (captionY + 40), 300, 40));
}

TEST(RingLayout, LongestFreeArc) {
    using Validity = RingLayout::Validity;
    // Builds a validity table from pairs of first degree and length. The remainder by 360 lets an
    // arc cross 0: {350, 30} frees 350 to 359 and 0 to 19.
    const auto arcs = [](std::initializer_list<std::pair<int, int>> runs) {
        // Every degree starts out blocked, so an empty list means that nothing is free.
        Validity v{};
        for (const auto& [from, length] : runs)
            for (int i = 0; i < length; ++i) v[(from + i) % 360] = true;
        return v;
    };
    struct Case {
        const char* what;
        Validity valid;
        int start, length;
    };
    const Case cases[] = {
        {"every degree free", arcs({{0, 360}}), 0, 360},
        {"nothing free", arcs({}), 0, 0},
        {"one arc", arcs({{100, 40}}), 100, 40},
        {"arc across 0 degrees", arcs({{350, 30}, {100, 5}}), 350, 30},
        {"longer arc wins", arcs({{10, 20}, {200, 21}}), 200, 21},
        // Equal arcs: the first met counter-clockwise from the lowest blocked degree (here 0).
        {"equal arcs", arcs({{200, 20}, {10, 20}}), 10, 20},
        // Lowest blocked degree is 30: walking on from 31 meets the arc at 100 before the one across 0.
        {"equal arcs, one across 0", arcs({{300, 90}, {100, 90}}), 100, 90},
        {"single free degree", arcs({{359, 1}}), 359, 1},
    };
    for (const Case& c : cases) {
        const RingLayout::Run run = RingLayout::longestRun(c.valid);
        EXPECT_EQ(run.length, c.length) << c.what;
        // Without a free degree there is no meaningful start, so just the length is compared.
        if (c.length > 0) {
            EXPECT_EQ(run.start, c.start) << c.what;
        }
    }
}

// captionBeside answers in screen coordinates with y up, whereas compute reports its caption in
// panel coordinates.
TEST(RingLayout, CaptionBeside) {
    const QRectF narrow(0, 0, 400, 800);
    struct Case {
        const char* where;
        QRectF emoji, screen, caption;
    };
    // A side caption stands 10 from the emoji, centred on its height: 100 + 128 + 10 = 238 and 564
    // - 20 = 544. It must end 6 before the screen edge. In the narrow frame an emoji at 20 gives
    // 94 + 300 = 394, which just fits, while one at 21 gives 395 and sends the caption below.
    // There x is clamped to between 6 and 94.
    const Case cases[] = {
        {"right third: to the left", {1700, 500, 128, 128}, kScreen, {1390, 544, 300, 40}},
        {"left third: to the right", {100, 500, 128, 128}, kScreen, {238, 544, 300, 40}},
        {"middle third: below", {896, 476, 128, 128}, kScreen, {810, 426, 300, 40}},
        {"right third, no room on the left: below, clamped", {280, 400, 64, 64}, narrow, {94, 350, 300, 40}},
        {"right third, no room, at the bottom: above", {280, 10, 64, 64}, narrow, {94, 84, 300, 40}},
        {"left third, exactly enough room", {20, 400, 64, 64}, narrow, {94, 412, 300, 40}},
        {"left third, one point short: below, clamped", {21, 400, 64, 64}, narrow, {6, 350, 300, 40}},
        {"beside, lowered under the top", {100, 1050, 128, 128}, kScreen, {238, 1034, 300, 40}},
        {"beside, raised over the bottom", {100, -60, 128, 128}, kScreen, {238, 6, 300, 40}},
    };
    for (const Case& c : cases) EXPECT_EQ(RingLayout::captionBeside(c.emoji, c.screen), c.caption) << c.where;
}

}  // namespace
