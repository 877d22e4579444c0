// SPDX-License-Identifier: MIT
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include "WidgetFixture.h"
#include "animation/EmojiMotion.h"
#include "emotion/Brain.h"
#include "emotion/EmojiView.h"
#include "ring/RingModel.h"

using namespace std::chrono_literals;
using namespace pippet;
using pippet::test::WidgetTest;

// Whitespace and punctuation around the number are dropped before it is judged, signs included, so
// "-1" gives 1 and "«4»" gives 4. What remains must be one run of ASCII digits worth 0 to 10:
// "007" is 7, while "11", the split "1 2" and "3.5", whose dot lies between digits, give nothing.
// Text with no digits left, a non-Latin digit and a number too large for an int are also refused
// rather than raising an error.
TEST(SessionWidgetKeycapTest, OnlyABareNumberFromZeroToTenIsAKeycap) {
    const struct {
        const char* text;
        // Empty braces in the table leave this without a value, which means no keycap; 0 is a real
        // answer and must not be confused with it.
        std::optional<int> number;
    } cases[] = {
        {"3", 3},
        {" 3 ", 3},
        {"3!", 3},
        {"\n3.\n", 3},
        {"-1", 1},
        {"+7", 7},
        {"007", 7},
        {"0", 0},
        {"10", 10},
        {"«4»", 4},
        {"11", {}},
        {"3.5", {}},
        {"three", {}},
        {"", {}},
        {"!!", {}},
        {"+", {}},
        {"1 2", {}},
        {"٣", {}},
        {"99999999999999999999", {}},
    };
    // The texts hold characters outside ASCII, so they are read as UTF-8, and each failure prints
    // its text because the loop gives every case the same line.
    for (const auto& c : cases)
        EXPECT_EQ(SessionWidget::keycapNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

// Covers what is in place as soon as the widget is made, without any virtual time passing:
// geometry, terminal lookup, first face and window flags.
TEST_F(WidgetTest, ANewWidgetShowsItsPanelAndFirstFace) {
    withTerminal();
    SessionWidget& w = make({300, 200});
    EXPECT_EQ(w.emojiFrame(), QRectF(300, 200, 128, 128));
    EXPECT_TRUE(w.panel().isVisible());
    EXPECT_EQ(w.panel().geometry(), QRect(300, 200, 128, 128));
    EXPECT_FALSE(w.ringPanel().isVisible());
    EXPECT_EQ(w.title(), "pippet");
    // Asserted rather than expected, since the next line reads through the optional and must not
    // run when it is empty.
    ASSERT_TRUE(w.host().has_value());
    EXPECT_EQ(w.host()->pid(), 100);
    EXPECT_TRUE(w.ring().items().contains(RingItem::focus));
    EXPECT_EQ(w.currentId(), "idle1");
    ASSERT_TRUE(w.emojiView().lastClip());
    // Frames are decoded in device pixels while the panel is measured in points: 128 points at a
    // ratio of 1.5 need 192 pixels.
    const double dpr = w.panel().screen()->devicePixelRatio();
    EXPECT_EQ(host->frames.pixelSize(), int(std::lround(128 * dpr)));
    const Qt::WindowFlags flags = w.panel().flags();
    EXPECT_TRUE(flags.testFlag(Qt::Tool));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    // The panel must not take the keyboard focus, or a click on the face would pull typing away
    // from the window the user works in.
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    // Being created does not count as a touch; the time stays at its far-past start until the user
    // acts.
    EXPECT_EQ(w.lastTouched(), SessionWidget::distantPast());
}

// With no terminal there is nothing to wait for, so the send fails at once through its callback
// and no timer has to run.
TEST_F(WidgetTest, WithoutTerminalTheRingHasNoFocusBubbleAndSendingFindsNoWindow) {
    SessionWidget& w = make();
    EXPECT_FALSE(w.host().has_value());
    EXPECT_FALSE(w.ring().items().contains(RingItem::focus));
    EXPECT_EQ(w.ring().items().size(), 9);
    std::optional<SendResult> result;
    w.send("hello", true, [&](SendResult r) { result = r; });
    EXPECT_EQ(result, SendResult::noWindow) << "reported before send returns";
}

TEST_F(WidgetTest, AClickTouchesTheWidgetAndBringsTheTerminalForward) {
    withTerminal();
    SessionWidget& w = make();
    // Moves the clock away from the time of creation, so the touch time below can only come from
    // the click.
    clock.advance(5s);
    w.emojiView().onClick();
    EXPECT_EQ(w.lastTouched(), clock.now());
    EXPECT_EQ(host->calls, (std::vector<std::string>{"touched"}));
    EXPECT_EQ(fake.windows.activations, (std::vector<WindowId>{1}));

    // The terminal quit: the next click looks it up again and finds none.
    fake.processes.remove(100);
    fake.windows.list.erase(fake.windows.list.begin());
    w.emojiView().onClick();
    EXPECT_FALSE(w.host().has_value());
}

// The window system delivers a double click as a click followed by a double click. The first
// brings the terminal forward and the second only opens the ring, which is why one activation is
// expected and not two.
TEST_F(WidgetTest, ADoubleClickFocusesTheTerminalThenOpensTheRing) {
    withTerminal();
    SessionWidget& w = make();
    w.emojiView().onClick();  // the first click of the double click
    w.emojiView().onDoubleClick();
    EXPECT_EQ(fake.windows.activations.size(), 1u);
    EXPECT_TRUE(w.ring().shown());
    EXPECT_FALSE(w.ring().open()) << "it appears first";
    EXPECT_TRUE(w.ringPanel().isVisible());
    // Opening has two stages: the panel is shown with the ring still closed, then a short timer
    // opens it so that the bubbles have a closed state to fly out from.
    advance(30ms);
    EXPECT_TRUE(w.ring().open());
    EXPECT_FALSE(w.ringPanel().flags().testFlag(Qt::WindowTransparentForInput))
        << "an open ring takes clicks";
    // The face changes its scale over time, so the exact end value holds only once that movement
    // is over.
    advance(1s);
    EXPECT_DOUBLE_EQ(w.emojiView().stage().stageScale(w.emojiView().now()), EmojiMotion::ringOpenScale);

    // Closed and opened again within 0.4 s: the panel never goes away.
    w.toggleRing();
    EXPECT_FALSE(w.ring().open());
    advance(200ms);
    w.toggleRing();
    // Now 600 ms have passed since the ring was closed, beyond the 0.4 s after which a closed ring
    // is hidden. Had reopening left that hiding pending, the panel would be gone here.
    advance(400ms);
    EXPECT_TRUE(w.ring().open());
    EXPECT_TRUE(w.ring().shown());
    EXPECT_TRUE(w.ringPanel().isVisible());

    w.closeRing();
    advance(400ms);
    EXPECT_FALSE(w.ring().shown());
    EXPECT_FALSE(w.ringPanel().isVisible());
    // With the ring closed the face grows back to its full size, again over time.
    advance(1s);
    EXPECT_DOUBLE_EQ(w.emojiView().stage().stageScale(w.emojiView().now()), 1.0);
}

// Counts refreshes through the model's nowChanged signal: opening gives one at once, the timer one
// every 2 s, and a stop event one more, but only while the ring is open.
TEST_F(WidgetTest, TheRingFollowsTheUsageOnlyWhileOpen) {
    SessionWidget& w = make();
    QCoreApplication::processEvents();
    // The meter answers on its own thread; let the first refresh (at creation) arrive.
    while (!w.ring().loaded()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Counting begins after the first refresh has arrived, so that one cannot be mistaken for the
    // refresh made by opening.
    int nowChanges = 0;
    QObject::connect(&w.ring(), &RingModel::nowChanged, [&] { ++nowChanges; });
    w.openRing();
    EXPECT_EQ(nowChanges, 1);
    advance(4s);
    // One from opening, then one at 2 s and one at 4 s.
    EXPECT_EQ(nowChanges, 3) << "every 2 s while open";
    w.handle(EventKind::stop, "", {});
    EXPECT_EQ(nowChanges, 4) << "and on every stop";
    w.closeRing();
    // Ten seconds would hold five more refreshes if the timer outlived the closing.
    advance(10s);
    w.handle(EventKind::stop, "", {});
    EXPECT_EQ(nowChanges, 4);
}

// The keycap is an overlay on top of the done face: the brain's base state is already done while
// the overlay is up, so nothing has to be restored when it ends.
TEST_F(WidgetTest, ABareNumberReplyShowsItsKeycapBeforeTheDoneFace) {
    SessionWidget& w = make();
    w.handle(EventKind::stop, "", {{"text", " 3 "}});
    ASSERT_TRUE(w.brain().overlay().has_value());
    EXPECT_EQ(w.brain().overlay()->id, "keycap_3");
    EXPECT_TRUE(w.brain().overlay()->icon);
    EXPECT_EQ(w.brain().base().kind, Brain::Base::Kind::done);

    SessionWidget& other = make();
    other.handle(EventKind::stop, "", {{"text", "3.5"}});
    other.handle(EventKind::prompt, "", {{"text", "3"}});
    EXPECT_FALSE(other.brain().overlay().has_value()) << "only stop events, only bare numbers";
}

// Reading aloud needs either the speaker switch or a running conversation. The text comes from the
// stop event itself or, when the event has none, from the transcript file.
TEST_F(WidgetTest, RepliesAreReadAloudOnlyWithTheSpeakerOnOrInConversation) {
    SessionWidget& w = make();
    w.handle(EventKind::stop, "", {{"text", "All done."}});
    // Time passes before the check, since a reply is handed over later and an immediate look would
    // find none even with the speaker on.
    advance(1s);
    EXPECT_TRUE(voice.replies.empty());

    w.ring().onSpeaker();
    EXPECT_TRUE(w.speakerOn());
    EXPECT_TRUE(w.ring().speakerOn());
    w.handle(EventKind::stop, "", {{"text", "All done."}});
    EXPECT_TRUE(voice.replies.empty()) << "handed over from the event loop, not inside handle";
    scheduler.runDue();
    EXPECT_EQ(voice.replies, (std::vector<QString>{"All done."}));

    // Without text the transcript's last reply is read 0.3 s later.
    QFile transcript(QString::fromStdString(w.attachment().transcript));
    ASSERT_TRUE(transcript.open(QIODevice::WriteOnly));
    // The transcript is one JSON object per line. The user's line comes first, to show that the
    // assistant's text is picked out and not just any message.
    transcript.write(
        R"({"type":"user","message":{"role":"user","content":"hi"}})"
        "\n"
        R"({"type":"assistant","message":{"role":"assistant","content":[{"type":"text","text":"Hello there"}]}})"
        "\n");
    transcript.close();
    w.handle(EventKind::stop, "", {});
    // One millisecond short of the 0.3 s delay. The pool and the event loop are still drained, so
    // a reading that began too early would show up here.
    advance(299ms);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(voice.replies.size(), 1u);
    advance(1ms);
    // The file is read on a pool thread and its text comes back through the event loop, so both
    // have to finish, in this order, before the reply can be seen.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(voice.replies, (std::vector<QString>{"All done.", "Hello there"}));

    // Speaker off again: speaking stops, and a conversation alone still reads replies.
    w.ring().onSpeaker();
    // Only switching off reaches the voice; switching on earlier made no call.
    EXPECT_EQ(voice.calls, (std::vector<std::string>{"stopSpeaking"}));
    voice.conversation = true;
    w.handle(EventKind::stop, "", {{"text", "yes"}});
    scheduler.runDue();
    EXPECT_EQ(voice.replies.back(), "yes");
}

TEST_F(WidgetTest, AnAttachEventReplaysTheFinishedFace) {
    SessionWidget& w = make();
    advance(5s);
    settleFaces();
    // The face must have come to rest first, otherwise the playing seen after the attach could be
    // left over from the first showing.
    ASSERT_FALSE(w.emojiView().stage().playing(w.emojiView().now()));
    w.handle(EventKind::attach, "", {});
    EXPECT_TRUE(w.emojiView().stage().playing(w.emojiView().now()));
}

// Clips arrive asynchronously and may overtake each other, so a clip is shown only if its face is
// still the one wanted. The current id changes when a face is chosen, before its clip is there.
TEST_F(WidgetTest, OnlyTheNewestOfTwoQuickFacesIsShown) {
    SessionWidget& w = make();
    host->holdFetches = true;
    w.handle(EventKind::prompt, "", {});  // thinking, forced past the hold by nothing: wait
    advance(1500ms);
    ASSERT_EQ(w.currentId(), "think1");
    w.handle(EventKind::stopFailed, "", {});
    advance(1500ms);
    ASSERT_EQ(w.currentId(), "error1");
    // Both fetches are still held, so this is the clip of the idle face although the current id is
    // already error1.
    const ClipPtr before = w.emojiView().lastClip();

    // The second face's file arrives first; the first one's late clip is dropped on arrival.
    host->release("error1");
    // The cache is filled when decoding is done on another thread; waiting for the id to appear
    // there is the sign that the clip has arrived.
    while (!host->frames.cachedIds().contains("error1"))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const ClipPtr second = w.emojiView().lastClip();
    EXPECT_NE(second, before);
    host->release("think1");
    while (!host->frames.cachedIds().contains("think1"))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The late clip is kept in the cache but does not replace the newer face.
    EXPECT_EQ(w.emojiView().lastClip(), second);
}

// A face may arrive twice: first as a clip of one frame, so that something shows early, then
// whole. The second arrival must continue the first, not fade in again.
TEST_F(WidgetTest, ANewFaceShowsItsFirstFrameThenPlaysOnWithoutASecondTransition) {
    SessionWidget& w = make();
    host->firstFrames = true;
    host->holdDecoding = true;
    w.handle(EventKind::stopFailed, "", {});
    advance(1500ms);
    ASSERT_EQ(w.currentId(), "error1");
    // A clip with one frame is the early one; the whole clip of this face has two, as checked
    // below.
    while (w.emojiView().lastClip()->frames.size() != 1)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const std::size_t layers = w.emojiView().stage().layerCount();
    EXPECT_EQ(layers, 2u) << "the first frame fades in over the old face";

    const ClipPtr first = w.emojiView().lastClip();
    host->holdDecoding = false;
    settleFaces();
    // The stage gets the whole clip, while the view goes on naming the first one as its clip,
    // which is how the two count as the same face.
    EXPECT_EQ(w.emojiView().stage().lastClip()->frames.size(), 2u);
    EXPECT_EQ(w.emojiView().lastClip(), first) << "the same face, not a new one";
    EXPECT_EQ(w.emojiView().stage().layerCount(), layers) << "no new layer for the whole clip";
}

// Resizing works from the centre, and the face is decoded anew because its pixel size changes with
// the panel.
TEST_F(WidgetTest, ANewSizeKeepsTheCentreAndRedrawsTheFaceWithoutTransition) {
    SessionWidget& w = make({300, 200});
    const QPointF centre = w.emojiFrame().center();
    const ClipPtr before = w.emojiView().lastClip();

    host->current.size = 128.4;
    w.applySettings();
    EXPECT_EQ(w.emojiFrame().width(), 128.0) << "a change by 0.4 changes nothing";

    host->current.size = 160;
    w.applySettings();
    EXPECT_EQ(w.emojiFrame().size(), QSizeF(160, 160));
    EXPECT_EQ(w.emojiFrame().center(), centre);
    // The centre is (364, 264), so half of 160 taken from it gives (284, 184).
    EXPECT_EQ(w.panel().geometry(), QRect(284, 184, 160, 160));
    const double dpr = w.panel().screen()->devicePixelRatio();
    EXPECT_EQ(host->frames.pixelSize(), int(std::lround(160 * dpr)));
    settleFaces();
    EXPECT_NE(w.emojiView().lastClip(), before) << "decoded again at the new size";
    // A single layer at full opacity and scale means the new clip replaced the old one outright,
    // with no cross-fade between the two sizes.
    ASSERT_EQ(w.emojiView().stage().layerCount(), 1u);
    const auto drawn = w.emojiView().stage().drawn(w.emojiView().now());
    EXPECT_DOUBLE_EQ(drawn.back().opacity, 1.0);
    EXPECT_DOUBLE_EQ(drawn.back().scale, 1.0);
}

TEST_F(WidgetTest, SettingsReachBothPanelsAndTheRing) {
    SessionWidget& w = make();
    host->current.topmost = false;
    host->current.playOnce = false;
    host->current.glass = "light";
    w.applySettings();
    EXPECT_FALSE(w.panel().flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(w.ringPanel().flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(w.ring().pinned());
    EXPECT_FALSE(w.emojiView().playOnce());
    EXPECT_EQ(w.glass(), "light");
    host->current.glass = "frosted";
    w.applySettings();
    // A glass name the widget does not know falls back to the empty one; "light" above is kept as
    // it is.
    EXPECT_EQ(w.glass(), "");

    // The pin bubble flips the setting through the host; it comes back through applySettings.
    w.ring().onPin();
    EXPECT_TRUE(host->current.topmost);
    // The host owns the setting: the bubble changes it there, and the ring and panels follow only
    // once the settings are applied again.
    w.applySettings();
    EXPECT_TRUE(w.ring().pinned());
    EXPECT_TRUE(w.panel().flags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(WidgetTest, SendingTypesIntoTheTerminalOnceItIsFrontmost) {
    withTerminal();
    SessionWidget& w = make();
    std::optional<SendResult> result;
    w.send("hello", false, [&](SendResult r) { result = r; });
    // Unlike a send without a terminal, this one cannot finish at once: the window is activated
    // first, and typing waits on timers until it is in front.
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(fake.windows.activations, (std::vector<WindowId>{1}));
    advance(150ms);
    EXPECT_EQ(result, SendResult::sent);
    EXPECT_FALSE(fake.input.presses.empty());
}

TEST_F(WidgetTest, APanelMovedByTheWindowSystemTakesTheEmojiAlong) {
    SessionWidget& w = make({300, 200});
    w.panel().setPosition(QPoint(420, 260));
    // The move reaches the widget as an event, so the emoji's frame is up to date only after the
    // loop has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.emojiFrame(), QRectF(420, 260, 128, 128));
    Attachment changed = w.attachment();
    // The title is the last part of the working directory, and a new attachment renames the
    // panel's window too.
    changed.cwd = "/srv/other";
    w.setAttachment(changed);
    EXPECT_EQ(w.title(), "other");
    EXPECT_EQ(w.panel().title(), "other");
}
