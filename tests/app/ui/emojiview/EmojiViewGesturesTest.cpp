// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emotion/EmojiViewGestures.h"

using pippet::EmojiViewGestures;

namespace {

// Records the gestures in order.
struct Recorder {
    // The cases below sit on both sides of these two values: presses 200 ms apart form a series
    // and 500 ms apart do not, and 4.0 of movement is still a click while 7.0 is not.
    EmojiViewGestures gestures{400, 5.0};
    std::vector<std::string> seen;

    // The callbacks capture this, so a Recorder must stay where it was built: a copy's callbacks
    // would still write into the first one's list.
    Recorder() {
        gestures.onRightClick = [this](QPointF) { seen.push_back("right"); };
        gestures.onClick = [this] { seen.push_back("click"); };
        gestures.onDoubleClick = [this] { seen.push_back("double"); };
        gestures.onDragStart = [this] { seen.push_back("dragStart"); };
        gestures.onDragEnd = [this] { seen.push_back("dragEnd"); };
    }

    // Only the press carries a time, so a series is measured from press to press.
    void clickAt(qint64 msecs, QPointF at = {100, 100}) {
        gestures.press(at, false, msecs);
        gestures.release();
    }
};

}  // namespace

TEST(EmojiViewGesturesTest, MovementDecidesBetweenClickNothingAndDrag) {
    const struct {
        double distance;
        // Between a click and a drag lies a range that reports nothing: 7.0 and 10.0 are too far
        // for a click and too short for a drag, which 11.0 starts.
        std::vector<std::string> expected;
    } cases[] = {
        {0.0, {"click"}}, {4.0, {"click"}}, {7.0, {}}, {10.0, {}}, {11.0, {"dragStart", "dragEnd"}},
    };
    for (const auto& c : cases) {
        Recorder r;
        r.gestures.press({100, 100}, false, 1000);
        // Moving in two steps shows that distance counts from the press, not from the last move:
        // for 11.0 both steps are 5.5, yet the drag starts.
        r.gestures.move({100 + c.distance / 2, 100});
        r.gestures.move({100 + c.distance, 100});
        r.gestures.release();
        EXPECT_EQ(r.seen, c.expected) << "moved " << c.distance;
        EXPECT_FALSE(r.gestures.pressed());
    }
}

TEST(EmojiViewGesturesTest, DragStartIsReportedOncePerPress) {
    Recorder r;
    r.gestures.press({0, 0}, false, 0);
    r.gestures.move({20, 0});
    // Coming back to the press point neither ends the drag nor lets the next move start a second
    // one.
    r.gestures.move({0, 0});
    r.gestures.move({40, 0});
    EXPECT_TRUE(r.gestures.dragging());
    r.gestures.release();
    EXPECT_EQ(r.seen, (std::vector<std::string>{"dragStart", "dragEnd"}));
}

TEST(EmojiViewGesturesTest, ClickSeriesReportClickThenDoubleThenNothing) {
    Recorder r;
    r.clickAt(1000);
    r.clickAt(1200);
    r.clickAt(1400);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"click", "double"}));

    // Too slow, or too far apart, for a series.
    Recorder slow;
    slow.clickAt(1000);
    slow.clickAt(1500);
    // Only 100 ms after the last press, so here the 20 pixels between them break the series.
    slow.clickAt(1600, {120, 100});
    EXPECT_EQ(slow.seen, (std::vector<std::string>{"click", "click", "click"}));
}

TEST(EmojiViewGesturesTest, ControlClickAndRightPressAreRightClicksOnly) {
    Recorder r;
    r.gestures.press({10, 10}, true, 0);
    r.gestures.move({50, 10});
    r.gestures.release();
    r.gestures.rightPress({10, 10});
    EXPECT_EQ(r.seen, (std::vector<std::string>{"right", "right"}));

    // A Control-click breaks a series: the next click is a first click.
    Recorder s;
    s.clickAt(0);
    s.gestures.press({100, 100}, true, 100);
    s.gestures.release();
    // 200 ms after the first click at the same place, this would be a double click without the
    // Control-click between them.
    s.clickAt(200);
    EXPECT_EQ(s.seen, (std::vector<std::string>{"click", "right", "click"}));
}

TEST(EmojiViewGesturesTest, ALostPressEndsADragButReportsNoClick) {
    Recorder r;
    r.gestures.press({0, 0}, false, 0);
    // Cancelled before any drag began, the press leaves nothing to report, and the release after
    // it must not become a click.
    r.gestures.cancel();
    r.gestures.release();
    r.gestures.press({0, 0}, false, 1000);
    r.gestures.move({30, 0});
    r.gestures.cancel();
    r.gestures.cancel();
    EXPECT_EQ(r.seen, (std::vector<std::string>{"dragStart", "dragEnd"}));
}
