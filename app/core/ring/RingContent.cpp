// SPDX-License-Identifier: MIT
#include "ring/RingContent.h"

#include <algorithm>
#include <cmath>

#include "i18n/L.h"
#include "ring/RingModel.h"
#include "usage/Format.h"

namespace pippet {

namespace {

// Turns the state of the ring model into plain values that a view can draw, without changing the
// model. Bubbles are chosen by item and built by three helpers, one each for figures, buttons and
// the microphone; the caption is worked out separately from the microphone state, the conversation
// flag and the caption text. Texts are translated while the value is built, so a content value
// holds finished strings. The level bars depend on their arguments alone.
const QString notLoaded = QStringLiteral("\u2026");

// The label arrives as an untranslated key, marked for extraction at the call, and is translated
// here. Until the usage is loaded only the figure is replaced; the help text is passed on as
// given.
BubbleContent info(const RingModel& model, const char* symbol, const QString& value, const char* label,
                   const QString& help) {
    BubbleContent content;
    content.kind = BubbleContent::Kind::info;
    content.symbol = QString::fromLatin1(symbol);
    content.symbolSize = 8.5;
    content.symbolBold = true;
    content.value = model.loaded() ? value : notLoaded;
    content.label = L(QString::fromLatin1(label));
    content.help = help;
    return content;
}

BubbleContent action(const char* symbol, double size, RingTint tint, const QString& help) {
    BubbleContent content;
    content.kind = BubbleContent::Kind::action;
    content.symbol = QString::fromLatin1(symbol);
    content.symbolSize = size;
    content.tint = tint;
    content.glossy = true;
    // White goes with a tint: an untinted button keeps the primary colour.
    content.white = tint != RingTint::none;
    content.help = help;
    return content;
}

BubbleContent mic(const RingModel& model) {
    BubbleContent content;
    content.kind = BubbleContent::Kind::mic;
    content.glossy = true;
    content.symbolSize = 19.0;
    // A running conversation keeps the bubble highlighted even while the microphone is idle
    // between phrases.
    const bool active = model.mic() != MicState::idle || model.conversation();
    content.white = active;
    // Recording is tested first, so red wins over the accent colour that every other active state
    // gets.
    content.tint = model.mic() == MicState::recording ? RingTint::red : active ? RingTint::accent : RingTint::none;
    switch (model.mic()) {
        case MicState::idle:
            // The drawing mode stays at its default, symbol, so here the symbol name alone decides
            // the picture.
            content.symbol = QString::fromLatin1(model.conversation() ? "waveform.circle.fill" : "mic.fill");
            break;
        case MicState::listening:
            content.mic = BubbleContent::Mic::bars;
            break;
        case MicState::recording:
            content.mic = BubbleContent::Mic::liveBars;
            break;
        case MicState::transcribing:
            content.mic = BubbleContent::Mic::progress;
            break;
        // Unlike the bars and the progress state, this one also carries a symbol name.
        case MicState::speaking:
            content.mic = BubbleContent::Mic::speaking;
            content.symbol = QStringLiteral("waveform");
            content.symbolBold = true;
            break;
    }
    content.help = model.conversation() ? L(QStringLiteral("Click to end the conversation; hold to talk"))
                                        : L(QStringLiteral("Hold to talk; click to start a conversation"));
    return content;
}

}  // namespace

BubbleContent RingContent::bubble(RingItem item, const RingModel& model) {
    const UsageSnapshot& usage = model.usage();
    switch (item) {
        case RingItem::cost: {
            QString help = L(QStringLiteral("Cost at API prices"));
            // The model names go on a second line, which is left out when there are none.
            if (!usage.models.isEmpty()) help += QLatin1Char('\n') + usage.models.join(QStringLiteral(", "));
            // A trailing "+" marks a cost that covers only part of the usage.
            const QString value =
                Format::cost(usage.cost) + (usage.costIsPartial ? QStringLiteral("+") : QString());
            return info(model, "dollarsign", value, QT_TRANSLATE_NOOP("Pippet", "cost"), help);
        }
        case RingItem::time:
            return info(model, "clock", Format::duration(usage.start, model.now()),
                        QT_TRANSLATE_NOOP("Pippet", "session"), L(QStringLiteral("Session length")));
        // The bubble shows one sum; the tooltip splits it into new, cache write and cache read
        // tokens.
        case RingItem::sent:
            return info(model, "arrow.up", Format::tokens(usage.sent()), QT_TRANSLATE_NOOP("Pippet", "sent"),
                        L(QStringLiteral("Input tokens: %@ new, %@ cache write, %@ cache read"),
                          {Format::tokens(usage.input), Format::tokens(usage.cacheWrite),
                           Format::tokens(usage.cacheRead)}));
        case RingItem::received:
            return info(model, "arrow.down", Format::tokens(usage.received()),
                        QT_TRANSLATE_NOOP("Pippet", "received"), L(QStringLiteral("Output tokens")));
        case RingItem::total:
            return info(model, "sum", Format::tokens(usage.total()), QT_TRANSLATE_NOOP("Pippet", "total"),
                        L(QStringLiteral("All tokens processed")));
        case RingItem::focus: {
            // The terminal's own icon when there is one.
            BubbleContent content = action(model.hostIcon().isValid() ? "" : "terminal", 18.0, RingTint::none,
                                           L(QStringLiteral("Show in %@"), {model.hostName()}));
            return content;
        }
        case RingItem::mic:
            return mic(model);
        case RingItem::speaker: {
            // A conversation shows the speaker as on even when the session's own switch is off.
            const bool on = model.speakerOn() || model.conversation();
            return action(on ? "speaker.wave.2.fill" : "speaker.slash", 18.0, on ? RingTint::accent : RingTint::none,
                          L(QStringLiteral("Read replies aloud")));
        }
        case RingItem::pin:
            return action(model.pinned() ? "pin.fill" : "pin.slash", 18.0,
                          model.pinned() ? RingTint::accent : RingTint::none, L(QStringLiteral("Always on top")));
        case RingItem::settings:
            return action("gearshape.fill", 19.0, RingTint::none, L(QStringLiteral("Settings\u2026")));
    }
    return {};
}

CaptionContent RingContent::caption(const RingModel& model) {
    CaptionContent content;
    const MicState mic = model.mic();
    // Both states count as hearing, so pauses between words do not take the send or close control
    // away.
    const bool hearing = mic == MicState::recording || mic == MicState::listening;
    const bool hasText = !model.captionText().isEmpty();
    // Sending needs text and closing needs none, so the two flags are never true together. Outside
    // a conversation both stay false.
    content.canSend = model.conversation() && hasText && hearing;
    content.canClose = model.conversation() && !hasText && hearing;
    content.recording = mic == MicState::recording;
    // Existing text wins over every placeholder, including the one for a loading model. Its kind
    // alone decides whether it is shown from its first word.
    if (hasText) {
        content.text = model.captionText();
        content.message = model.captionKind() == CaptionKind::message;
        return content;
    }
    content.placeholder = true;
    content.message = true;
    // Loading replaces the placeholder only in states that wait for recognition; while speaking or
    // idle the usual one stays.
    if (model.modelLoading() && (hearing || mic == MicState::transcribing)) {
        content.text = L(QStringLiteral("Loading the speech model\u2026"));
        return content;
    }
    switch (mic) {
        case MicState::listening:
            content.text = L(QStringLiteral("Listening\u2026"));
            break;
        case MicState::recording:
            content.text = L(QStringLiteral("Speak\u2026"));
            break;
        case MicState::transcribing:
            content.text = L(QStringLiteral("Recognizing\u2026"));
            break;
        case MicState::speaking:
            content.text = L(QStringLiteral("Speaking\u2026"));
            break;
        // Idle has no placeholder text: the content stays empty though it is flagged as a
        // placeholder.
        case MicState::idle:
            break;
    }
    return content;
}

double RingContent::barHeight(int index, float level, bool live, double seconds) {
    // NaN counts as silence.
    const float clamped = std::isnan(level) ? 0.04f : std::clamp(level, 0.04f, 1.0f);
    // A live level of 0.5 gives an amplitude of 10, so the bar moves between 0.45 · 10 + 5 = 9.5
    // and 15 points. Idle bars ignore the level and stay between about 6.1 and 7.4.
    const double amplitude = live ? double(clamped) * 20.0 : 2.4;
    // The sine is mapped to 0 ... 1. Each bar runs 1.3 radians ahead of the one before, so
    // neighbours do not rise together; a full cycle takes about 0.7 s.
    const double wave = (std::sin(9.0 * seconds + 1.3 * index) + 1.0) / 2.0;
    return (0.45 + 0.55 * wave) * amplitude + 5.0;
}

}  // namespace pippet
