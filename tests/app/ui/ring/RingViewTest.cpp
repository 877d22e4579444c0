// SPDX-License-Identifier: MIT
// The ring as the user meets it: a widget on virtual time whose ring panel carries the real QML
// scene, clicked with mouse events delivered to the panel.
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>
#include <fstream>

#include "../widget/WidgetFixture.h"
#include "emotion/EmojiView.h"
#include "ring/LiquidFlight.h"
#include "ring/RingBubble.h"
#include "ring/RingModel.h"
#include "ring/RingView.h"
#include "ring/Tween.h"
#include "usage/Format.h"

using namespace std::chrono_literals;

namespace pippet::test {

namespace {

// Items named `name` in the scene below `item`.
int drawn(QQuickItem* item, const QString& name) {
    int count = item->objectName() == name ? 1 : 0;
    for (QQuickItem* child : item->childItems()) count += drawn(child, name);
    return count;
}

QQuickItem* find(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = find(child, name)) return found;
    return nullptr;
}

struct RingTest : WidgetTest {
    SessionWidget& opened() {
        withTerminal();
        SessionWidget& w = make();
        w.openRing();
        advance(30ms);
        return w;
    }

    RingBubble& bubble(RingItem item) {
        RingBubble* found = widget->ringView().bubble(item);
        EXPECT_TRUE(found) << rawValue(item).toStdString();
        return *found;
    }

    // A press and a release at `at` (panel coordinates), `held` apart on virtual time.
    void click(QPointF at, std::chrono::milliseconds held = 50ms, std::optional<QPointF> releaseAt = {}) {
        QQuickWindow& panel = widget->ringPanel();
        const QPointF global = QPointF(panel.position()) + at;
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&panel, &press);
        advance(held);
        const QPointF end = releaseAt.value_or(at);
        QMouseEvent release(QEvent::MouseButtonRelease, end, QPointF(panel.position()) + end, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&panel, &release);
    }
    void click(RingItem item, std::chrono::milliseconds held = 50ms) { click(bubble(item).center(), held); }

    // The text the QML scene shows as a bubble's figure.
    QString shownValue(RingItem item) {
        QQuickItem* text = find(widget->ringView().root(), QStringLiteral("value-") + rawValue(item));
        return text ? text->property("text").toString() : QString();
    }
};

TEST_F(RingTest, BubblesFlyOutToTheLayoutsPlacesThenNothingRuns) {
    SessionWidget& w = opened();
    RingView& view = w.ringView();
    ASSERT_TRUE(view.root()) << "the QML scene is made on the first opening";
    ASSERT_EQ(view.bubbles().size(), 10u);
    EXPECT_EQ(drawn(view.root(), QStringLiteral("bubble")), 10);

    // Bubble i at its layout place, flying with its stagger (open began 30 ms after the double click).
    struct Row {
        RingItem item;
        std::chrono::milliseconds after;
        double opacity;
        double scaleAbove;
        double scaleBelow;
    };
    const QPointF centre = w.ring().emojiCenter();
    for (RingBubble* b : view.bubbles()) {
        const QSizeF offset = w.ring().offsets().value(b->ringItem());
        EXPECT_EQ(b->center(), centre + QPointF(offset.width(), offset.height()));
        EXPECT_EQ(b->opacity(), 0.0);
    }
    // Frames come every 16 ms: 0.096 s into bubble 0's flight.
    advance(100ms);
    const QSizeF costOffset = w.ring().offsets().value(RingItem::cost);
    EXPECT_NEAR(bubble(RingItem::cost).flightTransform()(0, 0),
                (LiquidFlight{0.096 / 0.95, costOffset, false}.frame().scaleX), 1e-6);
    EXPECT_NEAR(bubble(RingItem::cost).flightTransform()(1, 3),
                (LiquidFlight{0.096 / 0.95, costOffset, false}.effectValue(QSizeF(58, 58)).dy), 1e-4);
    EXPECT_EQ(bubble(RingItem::settings).opacity(), 0.0) << "bubble 9 has not started";
    advance(300ms);
    EXPECT_EQ(bubble(RingItem::cost).opacity(), 1.0);
    advance(1s);
    for (RingBubble* b : view.bubbles()) {
        EXPECT_EQ(b->opacity(), 1.0);
        EXPECT_NEAR(b->flightTransform()(0, 0), 1.0041, 1e-3) << "resting just past its place";
    }
    EXPECT_FALSE(view.animating()) << "an open ring standing still runs no timer";

    w.closeRing();
    advance(130ms);  // the frame at 128 ms
    for (RingBubble* b : view.bubbles()) EXPECT_EQ(b->opacity(), 0.0);
    advance(300ms);
    for (RingBubble* b : view.bubbles()) {
        EXPECT_EQ(b->opacity(), 0.0);
        EXPECT_FALSE(b->interactive());
    }
    EXPECT_FALSE(view.animating());
}

// Closed, then opened again before the bubbles are back: each turns back from where it flies.
// The reopening itself moves nothing; 30 ms later the opening starts from the flight's place.
TEST_F(RingTest, ReopenedWhileClosingTheBubblesTurnBackWhereTheyAre) {
    // The cost bubble (index 0, no stagger) as drawn: opacity, scale across and along, centre.
    struct Look {
        double opacity;
        double scaleX;
        double scaleY;
        QPointF at;
    };
    // Frames come every 16 ms from the closing on, so each instant below is a frame's.
    struct Instant {
        int ms;  // after the closing
        double t;
        bool closing;
        double opacity;
    };
    // Flight t while closing: 1 → 0 linearly over 0.3 s; opacity 1 → 0 (ease-in) over 0.12 s.
    // Opening at o with t₀: t₀ → 1 linearly over 0.95 s; opacity 0 → 1 (ease-out, 0.24 s) after 0.12 s.
    const auto opening = [](double o, int ms, double t0) {
        const double u = ms / 1000.0 - o;
        const double fade = std::clamp((u - 0.12) / 0.24, 0.0, 1.0);
        return Instant{ms, t0 + (1.0 - t0) * std::min(1.0, u / 0.95), false, Tween::ease(Tween::Curve::easeOut, fade)};
    };
    const struct Case {
        int reopenMs;
        std::vector<Instant> instants;
    } cases[] = {
        // Reopened 0.1 s into the closing: opened at 0.13 s with t = 1 − 0.13 / 0.3.
        {100,
         {{48, 1.0 - 0.048 / 0.3, true, 1.0 - Tween::ease(Tween::Curve::easeIn, 0.4)},
          {112, 1.0 - 0.112 / 0.3, true, 1.0 - Tween::ease(Tween::Curve::easeIn, 112.0 / 120.0)},
          opening(0.13, 144, 1.0 - 0.13 / 0.3),
          opening(0.13, 400, 1.0 - 0.13 / 0.3),
          opening(0.13, 1104, 1.0 - 0.13 / 0.3)}},
        // Reopened 0.3 s into the closing: back in the face, they fly out as from a first opening.
        {300, {{208, 1.0 - 0.208 / 0.3, true, 0.0}, opening(0.33, 394, 0.0), opening(0.33, 682, 0.0),
               opening(0.33, 1290, 0.0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reopenMs);
        if (!widget) withTerminal();
        SessionWidget& w = make();
        w.openRing();
        advance(1530ms);
        RingBubble& cost = bubble(RingItem::cost);
        const QSizeF offset = w.ring().offsets().value(RingItem::cost);
        const QPointF place = cost.center();
        const auto look = [&] {
            return Look{cost.opacity(), cost.scaleX(), cost.scaleY(),
                        cost.center() + QPointF(cost.shiftX(), cost.shiftY())};
        };
        const auto expectAt = [&](const Instant& at) {
            SCOPED_TRACE(at.ms);
            const LiquidFlight::Frame frame = LiquidFlight{at.t, offset, at.closing}.frame();
            const Look now = look();
            EXPECT_NEAR(now.opacity, at.opacity, 1e-6);
            EXPECT_NEAR(now.scaleX, frame.scaleX, 1e-6);
            EXPECT_NEAR(now.scaleY, frame.scaleY, 1e-6);
            EXPECT_NEAR(now.at.x(), place.x() + frame.shift.x(), 1e-6);
            EXPECT_NEAR(now.at.y(), place.y() + frame.shift.y(), 1e-6);
        };

        w.toggleRing();
        int elapsed = 0;
        bool reopened = false;
        for (const Instant& at : c.instants) {
            if (!reopened && at.ms > c.reopenMs) {
                advance(std::chrono::milliseconds(c.reopenMs - elapsed));
                elapsed = c.reopenMs;
                const Look before = look();
                w.toggleRing();
                const Look after = look();
                EXPECT_EQ(after.opacity, before.opacity) << "reopening moves nothing by itself";
                EXPECT_EQ(after.scaleX, before.scaleX);
                EXPECT_EQ(after.at, before.at);
                reopened = true;
            }
            advance(std::chrono::milliseconds(at.ms - elapsed));
            elapsed = at.ms;
            expectAt(at);
        }
        // Arrived and resting: the ring stayed on screen throughout and is open.
        advance(1s);
        EXPECT_TRUE(w.ring().open());
        EXPECT_TRUE(w.ringPanel().isVisible());
        EXPECT_EQ(cost.opacity(), 1.0);
        EXPECT_NEAR(cost.scaleX(), (LiquidFlight{1.0, offset, false}.frame().scaleX), 1e-6);
        EXPECT_FALSE(w.ringView().animating());
    }
}

TEST_F(RingTest, ActionBubblesAnswerAClickOnce) {
    SessionWidget& w = opened();
    advance(1500ms);

    click(RingItem::pin);
    EXPECT_EQ(std::count(host->calls.begin(), host->calls.end(), "updateSettings"), 1);
    EXPECT_FALSE(host->current.topmost);

    const bool speaker = w.speakerOn();
    click(RingItem::speaker);
    EXPECT_NE(w.speakerOn(), speaker);
    EXPECT_EQ(bubble(RingItem::speaker).symbol(), QStringLiteral("speaker.wave.2.fill"));
    // Its tint blends in from none rather than snapping.
    RingBubble& speakerBubble = bubble(RingItem::speaker);
    EXPECT_EQ(speakerBubble.tint(), int(RingTint::accent));
    EXPECT_EQ(speakerBubble.previousTint(), int(RingTint::none));
    advance(100ms);
    EXPECT_GT(speakerBubble.tintChange(), 0.2);
    EXPECT_LT(speakerBubble.tintChange(), 0.9);
    advance(1500ms);
    EXPECT_DOUBLE_EQ(speakerBubble.tintChange(), 1.0);

    // A click on a figure does nothing, and does not close the ring either.
    click(RingItem::cost);
    EXPECT_TRUE(w.ring().open());

    // Pressed, dragged off and released elsewhere: still fires.
    const QPointF focus = bubble(RingItem::focus).center();
    fake.windows.activations.clear();
    click(focus, 100ms, focus + QPointF(80, 0));
    EXPECT_EQ(fake.windows.activations.size(), 1u);
    EXPECT_FALSE(w.ring().open()) << "focus closes the ring";

    w.openRing();
    advance(1500ms);
    click(RingItem::settings);
    EXPECT_EQ(std::count(host->calls.begin(), host->calls.end(), "openSettings"), 1);
    EXPECT_FALSE(w.ring().open());
}

TEST_F(RingTest, TheBackgroundClosesOnlyAnOpenRing) {
    SessionWidget& w = opened();
    advance(1500ms);
    const QPointF corner(3, 3);
    click(corner);
    EXPECT_FALSE(w.ring().open());
    advance(400ms);
    EXPECT_FALSE(w.ringPanel().isVisible());
}

TEST_F(RingTest, TheMicrophoneTellsATapFromAHold) {
    opened();
    advance(1500ms);
    click(RingItem::mic, 279ms);
    EXPECT_EQ(voice.calls, std::vector<std::string>{"micTapped"});
    voice.calls.clear();

    click(RingItem::mic, 280ms);
    EXPECT_EQ(voice.calls, (std::vector<std::string>{"pushStart", "pushEnd"}));
    voice.calls.clear();

    // Released outside the bubble after a hold.
    const QPointF mic = bubble(RingItem::mic).center();
    click(mic, 1s, mic + QPointF(200, 200));
    EXPECT_EQ(voice.calls, (std::vector<std::string>{"pushStart", "pushEnd"}));
}

TEST_F(RingTest, FiguresShowTheUsageAndFollowIt) {
    {
        std::ofstream transcript(dir.filePath("session.jsonl").toStdString());
        transcript << R"({"type":"assistant","timestamp":"2026-12-16T08:00:00Z","message":{"id":"m1",)"
                      R"("model":"claude-sonnet-4-20250514","usage":{"input_tokens":100000,"output_tokens":20000}}})"
                   << '\n';
    }
    SessionWidget& w = opened();
    while (!(w.ring().loaded() && w.ring().usage().output == 20000))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    advance(1500ms);
    EXPECT_EQ(shownValue(RingItem::cost), Format::cost(w.ring().usage().cost));
    EXPECT_EQ(shownValue(RingItem::received), Format::tokens(20000));
    EXPECT_FALSE(w.ringView().animating());

    {
        std::ofstream transcript(dir.filePath("session.jsonl").toStdString(), std::ios::app);
        transcript << R"({"type":"assistant","timestamp":"2026-12-16T08:01:00Z","message":{"id":"m2",)"
                      R"("model":"claude-sonnet-4-20250514","usage":{"input_tokens":1,"output_tokens":40000}}})"
                   << '\n';
    }
    w.handle(EventKind::stop, QString(), {});
    while (w.ring().usage().output != 60000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(w.ringView().animating()) << "the new figure comes in";
    advance(1s);
    EXPECT_EQ(shownValue(RingItem::received), Format::tokens(60000));

    // The transcript vanishes: the figures stay as they were and nothing breaks.
    QFile::remove(dir.filePath("session.jsonl"));
    advance(2s);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(w.ring().open());
    EXPECT_FALSE(shownValue(RingItem::cost).isEmpty());
}

TEST_F(RingTest, TheCaptionSendsOrClosesOnlyWhenItCan) {
    SessionWidget& w = opened();
    w.setCaption(true);
    advance(400ms);
    RingView& view = w.ringView();
    ASSERT_TRUE(view.captionVisible());
    EXPECT_NEAR(view.captionOpacity(), 1.0, 0.02);
    const QRectF caption = *w.ring().caption();

    // Outside a conversation a click does nothing.
    click(caption.center());
    EXPECT_TRUE(voice.calls.empty());

    w.ring().setConversation(true);
    w.ring().setMic(MicState::recording);
    w.ring().setCaptionText(QStringLiteral("fix the failing test"));
    click(caption.center());
    EXPECT_EQ(voice.calls, std::vector<std::string>{"captionTapped"});
    voice.calls.clear();

    // Without text the close button ends the conversation, and the click is not a send.
    voice.conversation = true;
    w.ring().setCaptionText(QString());
    advance(400ms);  // the send symbol has shrunk away, the close button grown in
    EXPECT_NEAR(view.sendPresence(), 0.0, 0.01);
    EXPECT_NEAR(view.closePresence(), 1.0, 0.01);
    click(QPointF(caption.right() - 18, caption.center().y()));
    EXPECT_EQ(voice.calls, std::vector<std::string>{"endConversation"});

    // Hidden: gone from the model at once, faded within 0.35 s.
    w.setCaption(false);
    EXPECT_FALSE(w.ring().caption());
    advance(350ms);
    EXPECT_LT(view.captionOpacity(), 0.02);
}

// A new caption text fades in over the one it replaces, with a critically damped spring of
// response 0.15 s: shown fraction 1 − (1 + ωt)·e^(−ωt), ω = 2π / 0.15.
TEST_F(RingTest, ANewCaptionTextFadesInOverTheOldOne) {
    SessionWidget& w = opened();
    w.ring().setConversation(true);
    w.ring().setMic(MicState::recording);
    w.setCaption(true);
    advance(1500ms);
    RingView& view = w.ringView();
    QQuickItem* text = find(view.root(), QStringLiteral("captionText"));
    QQuickItem* previous = find(view.root(), QStringLiteral("previousCaptionText"));
    ASSERT_TRUE(text && previous);
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("Speak…"));
    EXPECT_EQ(text->opacity(), 1.0);
    EXPECT_FALSE(previous->isVisible());

    const auto fraction = [](double seconds) {
        const double omega = 2.0 * M_PI / 0.15;
        return 1.0 - (1.0 + omega * seconds) * std::exp(-omega * seconds);
    };
    w.ring().setCaptionText(QStringLiteral("fix the failing test"));
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("fix the failing test"));
    EXPECT_EQ(previous->property("text").toString(), QStringLiteral("Speak…"));
    // Frames every 16 ms from the change on.
    int elapsed = 0;
    for (const int ms : {0, 32, 64, 96, 160}) {
        SCOPED_TRACE(ms);
        advance(std::chrono::milliseconds(ms - elapsed));
        elapsed = ms;
        EXPECT_NEAR(text->opacity(), fraction(ms / 1000.0), 0.005);
        EXPECT_NEAR(previous->opacity(), 1.0 - fraction(ms / 1000.0), 0.005);
        EXPECT_TRUE(previous->isVisible());
    }
    advance(500ms);
    EXPECT_EQ(text->opacity(), 1.0);
    EXPECT_FALSE(previous->isVisible());

    // A placeholder that follows the microphone is not a new text: it changes at once.
    w.ring().setCaptionText(QString());
    advance(500ms);
    w.ring().setMic(MicState::transcribing);
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("Recognizing…"));
    EXPECT_EQ(text->opacity(), 1.0);
    EXPECT_FALSE(previous->isVisible());
}

// A transcript too long for the caption keeps its newest words in view; an error or a status is
// read from its first word, whole.
TEST_F(RingTest, ACaptionCutsATranscriptAtItsHeadAndShowsAMessageFromItsFirstWord) {
    SessionWidget& w = opened();
    w.setCaption(true);
    advance(1500ms);
    QQuickItem* text = find(w.ringView().root(), QStringLiteral("captionText"));
    ASSERT_TRUE(text);
    const qreal line = text->property("font").value<QFont>().pixelSize();
    struct Case {
        QString text;
        CaptionKind kind;
        bool whole;  // shown without a cut
    } cases[] = {
        {QStringLiteral("please run the whole test suite again and then tell me which tests still fail"),
         CaptionKind::transcript, false},
        {QStringLiteral("The microphone was not ready before you let go: nothing was heard"),
         CaptionKind::message, true},
        {QStringLiteral("Recognition failed: the on-device speech model took too long to load"),
         CaptionKind::message, true},
        {QStringLiteral(
             "Allow Pippet in System Settings → Privacy & Security → Accessibility, then try again"),
         CaptionKind::message, true},
        {QStringLiteral(
             "Die Erkennung auf dem Gerät hat kein Modell für Deutsch: Wähle in Pippets Einstellungen "
             "unter Spracherkennung einen Cloud-Anbieter"),
         CaptionKind::message, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        w.ring().setCaptionText(c.text, c.kind);
        advance(500ms);
        EXPECT_EQ(text->property("truncated").toBool(), !c.whole);
        if (c.kind == CaptionKind::transcript) {
            EXPECT_EQ(text->property("lineCount").toInt(), 1);
            // Cut at its head: what shows ends with the transcript's last word.
            EXPECT_EQ(text->property("elide").toInt(), int(Qt::ElideLeft));
        } else {
            // On more lines, in smaller letters when it must, all inside the caption.
            EXPECT_GE(text->property("lineCount").toInt(), 2);
            EXPECT_LE(text->property("contentHeight").toReal(), text->height());
            EXPECT_LE(
                text->property("fontInfo").value<QVariantMap>().value(QStringLiteral("pixelSize")).toReal(),
                line);
        }
    }
}

TEST_F(RingTest, WithoutACompositorThePanelIsShapedToWhatTheRingDraws) {
    compositing = false;
    SessionWidget& w = opened();
    advance(1500ms);
    const QRegion mask = w.ringPanel().mask();
    for (RingBubble* b : w.ringView().bubbles()) EXPECT_TRUE(mask.contains(b->center().toPoint()));
    EXPECT_FALSE(mask.contains(QPoint(2, 2))) << "the panel's corner stays see-through";
    // Half-way back, the shape follows the bubbles in.
    w.closeRing();
    advance(60ms);
    const QRegion closing = w.ringPanel().mask();
    EXPECT_FALSE(closing.isEmpty());
    EXPECT_LT(closing.boundingRect().width(), mask.boundingRect().width());
}

TEST_F(RingTest, TheCompositorIsAskedToBlurBehindTheBubblesOnly) {
    SessionWidget& w = opened();
    ASSERT_FALSE(blurred.empty());
    const QRegion region = blurred.back();
    for (RingBubble* b : w.ringView().bubbles()) EXPECT_TRUE(region.contains(b->center().toPoint()));
    EXPECT_FALSE(region.contains(QPoint(2, 2)));
    const std::size_t asked = blurred.size();
    advance(1500ms);
    EXPECT_EQ(blurred.size(), asked) << "flights ask nothing more";
    w.closeRing();
    advance(400ms);
    EXPECT_TRUE(blurred.back().isEmpty());
}

TEST_F(RingTest, AnEmojiOffEveryScreenStillOpensItsRing) {
    withTerminal();
    SessionWidget& w = make(QPointF(-50000, -50000));
    w.openRing();
    advance(1500ms);
    EXPECT_TRUE(w.ring().open());
    EXPECT_GT(w.emojiFrame().x(), -1000.0) << "brought back to the corner of a screen";
    EXPECT_EQ(w.ringView().bubbles().size(), 10u);
}

}  // namespace

}  // namespace pippet::test
