// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include "WidgetFixture.h"
#include "emotion/Brain.h"
#include "emotion/EmojiView.h"
#include "platform/fake/FakeCompositingMonitor.h"
#include "ring/RingModel.h"

using namespace std::chrono_literals;
using namespace pippet;
using pippet::test::WidgetTest;

namespace {

// Every position the emoji panel took, through the widget's signal.
struct Moves {
    // Holds top-left corners in the order they were announced, so its size counts the moves and a
    // tick that leaves the panel in place adds nothing.
    std::vector<QPointF> seen;
    // The connection keeps this object's address, so it must stay where it was made for as long as
    // the widget can still move.
    explicit Moves(SessionWidget& w) {
        QObject::connect(&w, &SessionWidget::emojiFrameChanged,
                         [this, &w] { seen.push_back(w.emojiFrame().topLeft()); });
    }
};

}  // namespace

// The emoji chases a goal that puts its centre under the pointer, covering a part of the remaining
// way on each tick. With a size of 128 the goal for the top-left corner is the pointer less 64, so
// a pointer at (564, 464) aims at (500, 400).
TEST_F(WidgetTest, ADragPullsTheEmojiAfterThePointerAt120TicksASecond) {
    SessionWidget& w = make({300, 200});
    Moves moves(w);
    // The pointer runs right at one point per millisecond: every tick moves the panel.
    const QDateTime start = clock.now();
    // Computed from the virtual clock whenever it is asked, so each tick finds a new pointer
    // position and no move is lost to rounding.
    pointerFn = [&] { return QPointF(564 + start.msecsTo(clock.now()), 464); };
    w.emojiView().onDragStart();
    EXPECT_TRUE(w.dragging());
    advance(1000ms);
    EXPECT_EQ(moves.seen.size(), 120u);
    ASSERT_FALSE(moves.seen.empty());
    // The first tick, 8 ms in, pulls by 0.072 towards (500 + 8, 400).
    EXPECT_EQ(moves.seen.front(), QPointF(std::round(300 + 0.072 * 208), std::round(200 + 0.072 * 200)));
    EXPECT_EQ(w.panel().position(), w.emojiFrame().topLeft().toPoint());

    // The pointer stops; the emoji comes to rest with its centre exactly under it.
    pointerFn = nullptr;
    pointerAt = QPointF(1000, 300);
    advance(1s);
    // The pointer at (1000, 300) less half the size on both axes.
    EXPECT_EQ(w.emojiFrame().topLeft(), QPointF(936, 236));

    // The pointer jumps and the button goes up at once: the panel settles exactly on the last goal,
    // on whole points, and the follow timer ends.
    pointerAt = QPointF(700.5, 300.25);
    // At 120 ticks a second this leaves room for one tick at most, so the emoji is still far from
    // its goal when the button goes up.
    advance(8ms);
    w.emojiView().onDragEnd();
    EXPECT_FALSE(w.dragging());
    advance(2s);
    // The goal is (636.5, 236.25), which settles on (637, 236). Letting go ends the dragging state
    // but not the movement towards the last goal.
    EXPECT_EQ(w.emojiFrame().topLeft(), QPointF(std::round(700.5 - 64), std::round(300.25 - 64)));
    const std::size_t count = moves.seen.size();
    advance(1s);
    EXPECT_EQ(moves.seen.size(), count);
    EXPECT_EQ(scheduler.pendingCount(), 1u) << "only the brain's tick is left";
}

// A lock makes the start of a drag do nothing at all, so the ring, which a drag would otherwise
// close, stays open too.
TEST_F(WidgetTest, ALockedWidgetDoesNotMoveAndKeepsItsRing) {
    host->current.locked = true;
    SessionWidget& w = make({300, 200});
    w.openRing();
    advance(30ms);
    pointerAt = QPointF(600, 500);
    w.emojiView().onDragStart();
    advance(1s);
    w.emojiView().onDragEnd();
    advance(1s);
    EXPECT_EQ(w.emojiFrame().topLeft(), QPointF(300, 200));
    EXPECT_TRUE(w.ring().open());
}

TEST_F(WidgetTest, ADragClosesAnOpenRing) {
    SessionWidget& w = make({300, 200});
    w.openRing();
    advance(30ms);
    // The centre of the emoji itself: the goal equals the present place, so the ring closes
    // because a drag began and not because anything moved.
    pointerAt = QPointF(364, 264);
    w.emojiView().onDragStart();
    EXPECT_FALSE(w.ring().open());
    w.emojiView().onDragEnd();
    advance(2s);
    EXPECT_FALSE(w.ringPanel().isVisible());
}

TEST_F(WidgetTest, AnEmojiOffEveryScreenComesBackToTheCorner) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Converted to QRectF, whose right and bottom edges are x + width and y + height; those of a
    // QRect lie one less, which would put the expected corner off by a point.
    const QRectF visible = screen->availableGeometry();
    SessionWidget& w = make({visible.right() + 500, visible.bottom() + 500});
    // The way back leads to the bottom right corner of the available area, with a margin of 20
    // points on both sides.
    EXPECT_EQ(w.emojiFrame().topLeft(), QPointF(visible.right() - 128 - 20, visible.bottom() - 128 - 20));

    // Two thirds off the screen is still on it: the middle ninth shows.
    SessionWidget& edge = make({visible.right() - 50, 200});
    // The middle third of a 128-point emoji begins about 42.7 points from its left edge. With 50
    // points on the screen some 7 points of it are visible, enough to leave the emoji where it was
    // put.
    EXPECT_EQ(edge.emojiFrame().topLeft(), QPointF(visible.right() - 50, 200));
}

// The caption uses the ring's panel without the ring being open. Hiding it takes two steps: the
// caption leaves the model at once, and the panel is laid out again after a delay.
TEST_F(WidgetTest, TheCaptionStandsAloneBesideTheEmojiAndGoesAfterADelay) {
    SessionWidget& w = make({300, 200});
    w.setCaption(true);
    EXPECT_TRUE(w.ringPanel().isVisible());
    EXPECT_FALSE(w.ringPanel().flags().testFlag(Qt::WindowTransparentForInput)) << "the caption takes clicks";
    ASSERT_TRUE(w.ring().caption().has_value());
    EXPECT_EQ(w.ring().caption()->size(), QSizeF(300, 40));
    // The panel is 24 points larger than the caption both ways.
    EXPECT_EQ(w.ringPanel().geometry().size(), QSize(324, 64));

    w.setCaption(false);
    EXPECT_FALSE(w.ring().caption().has_value());
    EXPECT_TRUE(w.ringPanel().isVisible());
    advance(200ms);
    w.setCaption(true);
    // This ends 600 ms after the caption was hidden. The panel is still there, so showing the
    // caption again has called off the pending layout.
    advance(400ms);
    EXPECT_TRUE(w.ringPanel().isVisible()) << "the delayed layout of the hiding does not run";

    w.setCaption(false);
    advance(350ms);
    EXPECT_FALSE(w.ringPanel().isVisible());
    // Once hidden, the panel lets clicks through again, so a leftover window could not catch any.
    EXPECT_TRUE(w.ringPanel().flags().testFlag(Qt::WindowTransparentForInput));
}

TEST_F(WidgetTest, TheCaptionFollowsADrag) {
    SessionWidget& w = make({300, 200});
    w.setCaption(true);
    const QRect before = w.ringPanel().geometry();
    pointerAt = QPointF(600, 400);
    w.emojiView().onDragStart();
    // Some twelve ticks, enough to move the emoji and with it the panel that holds the caption.
    advance(100ms);
    EXPECT_NE(w.ringPanel().geometry(), before);
}

// Each bubble is a callback on the ring model, called here directly in place of a click. Settings,
// focus and the background close the ring, which is why it is opened anew before each of them.
TEST_F(WidgetTest, TheRingsBubblesCallTheVoiceAndTheHost) {
    withTerminal();
    SessionWidget& w = make();
    w.ring().onMicTap();
    w.ring().onMicHold(true);
    w.ring().onMicHold(false);
    w.ring().onCaptionTap();
    w.ring().onCaptionClose();  // no conversation: nothing
    // Closing the caption ends a conversation only when there is one, so of the two closes just
    // the second appears in the list of calls.
    voice.conversation = true;
    w.ring().onCaptionClose();
    EXPECT_EQ(voice.calls, (std::vector<std::string>{"micTapped", "pushStart", "pushEnd", "captionTapped",
                                                     "endConversation"}));
    w.openRing();
    advance(30ms);
    w.ring().onSettings();
    EXPECT_FALSE(w.ring().open());
    EXPECT_EQ(host->calls.back(), "openSettings");
    w.openRing();
    advance(30ms);
    w.ring().onFocus();
    EXPECT_FALSE(w.ring().open());
    EXPECT_EQ(fake.windows.activations.back(), WindowId(1));
    w.openRing();
    advance(30ms);
    w.ring().onBackground();
    EXPECT_FALSE(w.ring().open());
}

TEST_F(WidgetTest, ARightClickPopsUpTheHostsMenuWhichCloseTakesAway) {
    SessionWidget& w = make();
    w.emojiView().onRightClick(QPointF(350, 250));
    EXPECT_EQ(host->menus, 1);
    QMenu* menu = w.findChild<QMenu*>();
    (void)menu;
    w.close();
    // Closing a popup may take several turns of the event loop, so the check waits for a few.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(QApplication::activePopupWidget() == nullptr);
}

// Closes in the busiest state, with the ring open and a drag under way, so that the timers of both
// are running and have to be stopped.
TEST_F(WidgetTest, CloseStopsEverything) {
    SessionWidget& w = make();
    w.openRing();
    advance(30ms);
    pointerAt = QPointF(600, 500);
    w.emojiView().onDragStart();
    w.close();
    EXPECT_TRUE(w.closed());
    EXPECT_FALSE(w.panel().isVisible());
    EXPECT_FALSE(w.ringPanel().isVisible());
    EXPECT_EQ(voice.calls, (std::vector<std::string>{"widgetClosed"}));
    advance(2s);
    // The scheduler must be empty: a task left behind would run against a closed widget.
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "no brain tick, stats, follow or face timer";
    // Closing again does nothing, and destroying a closed widget does not tell the voice a second
    // time.
    w.close();
    EXPECT_EQ(voice.calls.size(), 1u);
    widget.reset();
    EXPECT_EQ(voice.calls.size(), 1u);
}

TEST_F(WidgetTest, AGoneHostLeavesTheWidgetInert) {
    SessionWidget& w = make({300, 200});
    const QString face = w.currentId();
    // The host may go before its widget. From here on the widget has to notice that it is gone and
    // do without it in everything it is asked.
    host.reset();
    w.handle(EventKind::prompt, "", {});
    // Longer than the 1.5 s in which other tests see a new face chosen, so an unchanged face is
    // not merely a late one.
    advance(2s);
    EXPECT_EQ(w.currentId(), face) << "faces are no longer requested";
    pointerAt = QPointF(600, 500);
    w.emojiView().onDragStart();
    advance(1s);
    EXPECT_EQ(w.emojiFrame().topLeft(), QPointF(300, 200));
    // The last three calls have no expectation: what counts is that they return with no host to
    // ask.
    w.emojiView().onRightClick(QPointF(0, 0));
    w.applySettings();
    w.emojiView().onClick();
}

// Without compositing a window cannot be see-through, so its mask has to cut it down to what is
// drawn. With compositing the mask only leaves a hole over the emoji.
TEST_F(WidgetTest, WithoutCompositingBothPanelsAreShapedToWhatTheyDraw) {
    compositing = false;
    SessionWidget& w = make({300, 200});
    EXPECT_TRUE(w.emojiView().shaped());
    w.openRing();
    advance(1500ms);  // the bubbles have flown out
    const QRegion mask = w.ringPanel().mask();
    ASSERT_FALSE(w.ring().offsets().isEmpty());
    const QSizeF offset = w.ring().offsets().first();
    // Offsets are measured from the emoji's centre, so adding one gives the bubble's centre in the
    // panel's own coordinates, which are also those of the mask.
    const QPointF bubble = w.ring().emojiCenter() + QPointF(offset.width(), offset.height());
    EXPECT_TRUE(mask.contains(bubble.toPoint()));
    EXPECT_FALSE(mask.contains(w.ring().emojiCenter().toPoint() + QPoint(0, 45)))
        << "between the emoji and its bubbles the desktop shows";

    compositing = true;
    SessionWidget& plain = make({300, 200});
    EXPECT_FALSE(plain.emojiView().shaped());
    plain.openRing();
    advance(30ms);
    // Composited, the panel is whole except where its emoji is: a click there reaches the face.
    const QRegion whole = plain.ringPanel().mask();
    // A point in the panel's corner, away from the bubbles, is in the mask only when the panel is
    // whole.
    EXPECT_TRUE(whole.contains(QPoint(2, 2)));
    EXPECT_FALSE(whole.contains(plain.ring().emojiCenter().toPoint()));
}

// The same two shapes as for widgets made with or without compositing, but switched while the ring
// is open.
TEST_F(WidgetTest, PanelsAreShapedAndUnshapedAsTheCompositingManagerStopsAndStarts) {
    FakeCompositingMonitor monitor(true);
    compositingMonitor = &monitor;
    SessionWidget& w = make({300, 200});
    w.openRing();
    advance(1500ms);  // the bubbles have flown out
    ASSERT_FALSE(w.ring().offsets().isEmpty());
    const QSizeF offset = w.ring().offsets().first();
    const QPoint bubble = (w.ring().emojiCenter() + QPointF(offset.width(), offset.height())).toPoint();
    // The monitor starts as running, so each step is a real change. The second stop shows that
    // going back to whole panels does not lose the ability to shape them.
    for (const bool running : {false, true, false}) {
        SCOPED_TRACE(running);
        monitor.set(running);
        EXPECT_EQ(w.emojiView().shaped(), !running);
        // Composited, the whole panel but the emoji's core; else only the bubbles.
        EXPECT_EQ(w.ringPanel().mask().contains(QPoint(2, 2)), running);
        // A bubble belongs to the mask in both states and the emoji's centre to neither; only the
        // empty space between them changes.
        EXPECT_TRUE(w.ringPanel().mask().contains(bubble));
        EXPECT_FALSE(w.ringPanel().mask().contains(w.ring().emojiCenter().toPoint()));
    }
    // The ring keeps its shape as it changes while no compositing manager runs.
    w.closeRing();
    advance(1s);
    // The closed ring's bubbles have flown back, and the mask has followed them, so clicks at the
    // old place reach the desktop.
    EXPECT_FALSE(w.ringPanel().mask().contains(bubble));
}
