// SPDX-License-Identifier: MIT
#include "ring/RingContent.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <cmath>
#include <functional>
#include <limits>


#include "ring/RingModel.h"
#include "usage/Format.h"

using namespace pippet;

namespace {

// A fixed moment in UTC keeps durations independent of the machine's clock and time zone.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'800'000'000, QTimeZone::utc());

// Sent is everything that went in: 1200 + 30,000 + 2,500,000 = 2,531,200. Adding the 4500 received
// gives the total of 2,535,700. The session began 725 s, or 12 min 5 s, before kNow.
UsageSnapshot usage() {
    UsageSnapshot snapshot;
    snapshot.input = 1200;
    snapshot.cacheWrite = 30'000;
    snapshot.cacheRead = 2'500'000;
    snapshot.output = 4500;
    snapshot.cost = 3.456;
    snapshot.start = kNow.addSecs(-725);
    return snapshot;
}

TEST(RingContent, FiguresShowAnEllipsisUntilTheUsageIsReadButAlwaysHaveTheirHelp) {
    RingModel model(kNow);
    UsageSnapshot snapshot = usage();
    snapshot.models = {QStringLiteral("claude-opus-4-1")};
    // The figures are set but setLoaded is not called, so the ellipsis must come from the flag and
    // not from missing numbers.
    model.setUsage(snapshot);
    for (RingItem item : {RingItem::cost, RingItem::time, RingItem::sent, RingItem::received, RingItem::total}) {
        const BubbleContent content = RingContent::bubble(item, model);
        EXPECT_EQ(content.kind, BubbleContent::Kind::info);
        EXPECT_EQ(content.value, QStringLiteral("\u2026")) << rawValue(item).toStdString();
        EXPECT_FALSE(content.help.isEmpty());
        EXPECT_FALSE(content.glossy) << "figures do not follow the pointer";
    }
    // The help does not wait for the flag: the model's name is already on its second line.
    EXPECT_EQ(RingContent::bubble(RingItem::cost, model).help,
              QStringLiteral("Cost at API prices\nclaude-opus-4-1"));
}

TEST(RingContent, LoadedFiguresUseTheFormatsOfTheUsage) {
    RingModel model(kNow);
    UsageSnapshot snapshot = usage();
    model.setUsage(snapshot);
    model.setLoaded(true);
    struct Row {
        RingItem item;
        QString value;
        const char* label;
        const char* symbol;
    };
    // The expected values go through Format too, so the rows check which figure is shown and not
    // how it is written. Cache writes and reads count as sent.
    const Row rows[] = {
        {RingItem::cost, Format::cost(3.456), "cost", "dollarsign"},
        {RingItem::time, Format::duration(snapshot.start, kNow), "session", "clock"},
        {RingItem::sent, Format::tokens(2'531'200), "sent", "arrow.up"},
        {RingItem::received, Format::tokens(4500), "received", "arrow.down"},
        {RingItem::total, Format::tokens(2'535'700), "total", "sum"},
    };
    for (const Row& row : rows) {
        const BubbleContent content = RingContent::bubble(row.item, model);
        EXPECT_EQ(content.value, row.value) << row.label;
        EXPECT_EQ(content.label, QString::fromLatin1(row.label));
        EXPECT_EQ(content.symbol, QString::fromLatin1(row.symbol));
    }
    // The bubble shows only the sum; its three parts are told apart in the help.
    EXPECT_EQ(RingContent::bubble(RingItem::sent, model).help,
              QStringLiteral("Input tokens: %1 new, %2 cache write, %3 cache read")
                  .arg(Format::tokens(1200), Format::tokens(30'000), Format::tokens(2'500'000)));
    // With no models known the help has no second line, not even an empty one.
    EXPECT_EQ(RingContent::bubble(RingItem::cost, model).help, QStringLiteral("Cost at API prices"));

    // A partial cost is marked by a "+" after the figure, while the help changes only through the
    // models, joined by commas.
    snapshot.costIsPartial = true;
    snapshot.models = {QStringLiteral("a"), QStringLiteral("b")};
    model.setUsage(snapshot);
    EXPECT_EQ(RingContent::bubble(RingItem::cost, model).value, Format::cost(3.456) + QStringLiteral("+"));
    EXPECT_EQ(RingContent::bubble(RingItem::cost, model).help, QStringLiteral("Cost at API prices\na, b"));
}

TEST(RingContent, HugeAndAbsentFiguresStillMakeText) {
    RingModel model(kNow);
    UsageSnapshot snapshot;
    // Input and cache read are both at the largest value, so their sum does not fit into int64_t;
    // asking for sent and total must still return.
    snapshot.input = std::numeric_limits<int64_t>::max();
    snapshot.cacheRead = std::numeric_limits<int64_t>::max();
    snapshot.cost = 1e300;
    model.setUsage(snapshot);
    model.setLoaded(true);
    for (RingItem item : allRingItems) EXPECT_NO_THROW(RingContent::bubble(item, model));
    // No start time was set, so the duration is made from nullopt.
    EXPECT_EQ(RingContent::bubble(RingItem::time, model).value, Format::duration(std::nullopt, kNow));
}

TEST(RingContent, ButtonsFollowTheirState) {
    RingModel model(kNow);
    struct Row {
        RingItem item;
        std::function<void(RingModel&)> set;
        const char* symbol;
        RingTint tint;
    };
    // Each row gives the item, the change made to a new model, and what must then show. The rows
    // that change nothing record the defaults: speaker off, bubble pinned. A host icon leaves the
    // symbol empty, and a conversation lights the speaker although setSpeakerOn was not called.
    const Row rows[] = {
        {RingItem::focus, [](RingModel&) {}, "terminal", RingTint::none},
        {RingItem::focus, [](RingModel& m) { m.setHostIcon(QVariant(QStringLiteral("an icon"))); },
         "", RingTint::none},
        {RingItem::speaker, [](RingModel&) {}, "speaker.slash", RingTint::none},
        {RingItem::speaker, [](RingModel& m) { m.setSpeakerOn(true); }, "speaker.wave.2.fill", RingTint::accent},
        {RingItem::speaker, [](RingModel& m) { m.setConversation(true); }, "speaker.wave.2.fill", RingTint::accent},
        {RingItem::pin, [](RingModel&) {}, "pin.fill", RingTint::accent},
        {RingItem::pin, [](RingModel& m) { m.setPinned(false); }, "pin.slash", RingTint::none},
        {RingItem::settings, [](RingModel&) {}, "gearshape.fill", RingTint::none},
    };
    for (const Row& row : rows) {
        // A new model for each row, so that no row sees the state set by an earlier one.
        RingModel fresh(kNow);
        row.set(fresh);
        const BubbleContent content = RingContent::bubble(row.item, fresh);
        EXPECT_EQ(content.kind, BubbleContent::Kind::action);
        EXPECT_EQ(content.symbol, QString::fromLatin1(row.symbol)) << rawValue(row.item).toStdString();
        EXPECT_EQ(content.tint, row.tint) << row.symbol;
        // White goes with a tint of either kind and is absent without one.
        EXPECT_EQ(content.white, row.tint != RingTint::none);
        EXPECT_TRUE(content.glossy);
    }
    // An empty host name is not replaced by another word, so the help ends in its space.
    model.setHostName(QString());
    EXPECT_EQ(RingContent::bubble(RingItem::focus, model).help, QStringLiteral("Show in "));
    model.setHostName(QStringLiteral("XTerm"));
    EXPECT_EQ(RingContent::bubble(RingItem::focus, model).help, QStringLiteral("Show in XTerm"));
}

TEST(RingContent, TheMicrophoneShowsItsState) {
    struct Row {
        MicState mic;
        bool conversation;
        BubbleContent::Mic shows;
        const char* symbol;
        RingTint tint;
        bool white;
    };
    // Idle is the one state whose symbol changes with the conversation. Bars and progress are
    // drawn instead of a symbol, so theirs is empty; speaking has both its own kind and a symbol.
    // Red appears for recording alone.
    const Row rows[] = {
        {MicState::idle, false, BubbleContent::Mic::symbol, "mic.fill", RingTint::none, false},
        {MicState::idle, true, BubbleContent::Mic::symbol, "waveform.circle.fill", RingTint::accent, true},
        {MicState::listening, false, BubbleContent::Mic::bars, "", RingTint::accent, true},
        {MicState::recording, true, BubbleContent::Mic::liveBars, "", RingTint::red, true},
        {MicState::transcribing, false, BubbleContent::Mic::progress, "", RingTint::accent, true},
        {MicState::speaking, false, BubbleContent::Mic::speaking, "waveform", RingTint::accent, true},
    };
    for (const Row& row : rows) {
        RingModel model(kNow);
        model.setMic(row.mic);
        model.setConversation(row.conversation);
        const BubbleContent content = RingContent::bubble(RingItem::mic, model);
        EXPECT_EQ(content.mic, row.shows);
        EXPECT_EQ(content.symbol, QString::fromLatin1(row.symbol));
        EXPECT_EQ(content.tint, row.tint) << row.symbol;
        EXPECT_EQ(content.white, row.white);
        // The help depends on the conversation and not on the microphone's state, so the idle and
        // the recording row with a conversation expect the same words.
        EXPECT_EQ(content.help, row.conversation ? QStringLiteral("Click to end the conversation; hold to talk")
                                                 : QStringLiteral("Hold to talk; click to start a conversation"));
    }
}

TEST(RingContent, CaptionOffersSendOrCloseOnlyWhileAConversationHears) {
    struct Row {
        MicState mic;
        bool conversation;
        const char* text;
        const char* shown;
        bool placeholder;
        bool canSend;
        bool canClose;
        // These two have defaults, so that rows about an ordinary transcript with the model loaded
        // can leave them out.
        CaptionKind kind = CaptionKind::transcript;
        bool modelLoading = false;
    };
    // Sending needs a conversation, recording and words: "fix the bug" can be sent, while "hi"
    // cannot when speaking or without a conversation. Closing needs a conversation that listens or
    // records and has no words yet. Idle without text is still a placeholder, only an empty one.
    const Row rows[] = {
        {MicState::recording, true, "fix the bug", "fix the bug", false, true, false},
        {MicState::listening, true, "", "Listening\u2026", true, false, true},
        {MicState::recording, true, "", "Speak\u2026", true, false, true},
        {MicState::transcribing, true, "", "Recognizing\u2026", true, false, false},
        {MicState::speaking, true, "hi", "hi", false, false, false},
        {MicState::recording, false, "hi", "hi", false, false, false},
        {MicState::idle, false, "", "", true, false, false},
        {MicState::idle, false, "No microphone input", "No microphone input", false, false, false,
         CaptionKind::message},
        // While the recogniser's model loads the placeholder says so; words heard still show.
        {MicState::transcribing, false, "", "Loading the speech model\u2026", true, false, false,
         CaptionKind::transcript, true},
        {MicState::listening, true, "", "Loading the speech model\u2026", true, false, true,
         CaptionKind::transcript, true},
        {MicState::recording, true, "fix the bug", "fix the bug", false, true, false, CaptionKind::transcript,
         true},
        {MicState::speaking, true, "", "Speaking\u2026", true, false, false, CaptionKind::transcript, true},
    };
    for (const Row& row : rows) {
        RingModel model(kNow);
        model.setMic(row.mic);
        model.setConversation(row.conversation);
        model.setCaptionText(QString::fromUtf8(row.text), row.kind);
        // Loading replaces the placeholder of listening and transcribing but not that of speaking,
        // and it leaves canSend and canClose as they were.
        model.setModelLoading(row.modelLoading);
        const CaptionContent caption = RingContent::caption(model);
        EXPECT_EQ(caption.text, QString::fromUtf8(row.shown));
        EXPECT_EQ(caption.placeholder, row.placeholder) << row.shown;
        // Only a transcript is cut at its head; placeholders and messages show from their start.
        EXPECT_EQ(caption.message, row.placeholder || row.kind == CaptionKind::message) << row.shown;
        EXPECT_EQ(caption.canSend, row.canSend) << row.shown;
        EXPECT_EQ(caption.canClose, row.canClose) << row.shown;
        // This follows the microphone alone, with or without a conversation.
        EXPECT_EQ(caption.recording, row.mic == MicState::recording);
    }
}

TEST(RingContent, LevelBarsStayWithinTheirRange) {
    struct Row {
        float level;
        bool live;
        double low;
        double high;
    };
    // The heights fit 5 + 20 · level · wave, with a wave between 0.45 and 1: level 1 gives 14 to
    // 25. Live levels are held between 0.04 and 1, so 0, −1 and NaN all give 5.36 to 5.8, and 5
    // gives the same as 1. Bars that are not live use 0.12 in place of the 0.7 passed in, which
    // gives 6.08 to 7.4.
    const Row rows[] = {
        {1.0f, true, 14.0, 25.0},     {5.0f, true, 14.0, 25.0},       {0.0f, true, 5.36, 5.8},
        {0.04f, true, 5.36, 5.8},     {-1.0f, true, 5.36, 5.8},       {0.7f, false, 6.08, 7.4},
        {std::nanf(""), true, 5.36, 5.8},
    };
    for (const Row& row : rows) {
        // Both start outside the possible range, so the first height replaces them. A NaN height
        // would replace neither, as its comparisons are false, and the checks below would then
        // fail.
        double low = 1e9;
        double high = 0.0;
        for (int bar = 0; bar < 5; ++bar) {
            // Two seconds in steps of 1 ms, over five bars, come close enough to the wave's
            // extremes for the tolerance of 0.001.
            for (double t = 0.0; t < 2.0; t += 0.001) {
                const double h = RingContent::barHeight(bar, row.level, row.live, t);
                low = std::min(low, h);
                high = std::max(high, h);
            }
        }
        EXPECT_NEAR(low, row.low, 1e-3) << row.level;
        EXPECT_NEAR(high, row.high, 1e-3) << row.level;
    }
}

}  // namespace
