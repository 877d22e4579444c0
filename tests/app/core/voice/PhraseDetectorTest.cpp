// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "voice/PhraseDetector.h"

namespace pippet {
namespace {

using Step = PhraseDetector::Step;

TEST(PhraseLevel, DecibelsAndBars) {
    const std::vector<float> silence(1024, 0.0f);
    EXPECT_FLOAT_EQ(PhraseDetector::decibels(silence.data(), 1024, 1), -100.0f);
    EXPECT_FLOAT_EQ(PhraseDetector::decibels(nullptr, 0, 1), -100.0f);
    std::vector<float> square(1024);
    for (std::size_t i = 0; i < square.size(); ++i) square[i] = i % 2 ? 1.0f : -1.0f;
    EXPECT_NEAR(PhraseDetector::decibels(square.data(), 1024, 1), 0.0f, 1e-4);
    // Stereo: the louder channel counts (left quiet, right at half scale).
    std::vector<float> stereo(2048);
    for (std::size_t i = 0; i < 1024; ++i) {
        stereo[2 * i] = 0.001f;
        stereo[2 * i + 1] = 0.5f;
    }
    EXPECT_NEAR(PhraseDetector::decibels(stereo.data(), 1024, 2), 20 * std::log10(0.5), 1e-3);

    struct Case {
        float db, level;
    } cases[] = {{-100, 0}, {-60, 0}, {-37.5f, 0.5f}, {-15, 1}, {0, 1}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(PhraseDetector::level(c.db), c.level) << c.db;
}

// Feeds 0.05 s buffers of one level and records when each step happened.
class Detector : public testing::Test {
protected:
    static constexpr double tick = 0.05;

    void SetUp() override { phrase.begin(); }

    // Feeds `seconds` of `db`; returns the first step other than none, and when (seconds from the
    // start of this call) it came; a rearm or end re-arms the phrase as the input does.
    std::pair<Step, double> feed(float db, double seconds, bool guard = false, bool recognizerBehind = false) {
        for (double t = tick; t <= seconds + 1e-9; t += tick) {
            phrase.append(QByteArray(1600, '\0'));
            const Step step = phrase.detect(db, tick, guard, silence, recognizerBehind);
            if (step == Step::falseStart || step == Step::rearm || step == Step::end) phrase.begin();
            if (step != Step::none) return {step, t};
        }
        return {Step::none, seconds};
    }
    // Sums of buffer lengths drift in floating point: a step is due at the first buffer that
    // reaches `expected`, or the next one.
    static void expectAt(double at, double expected) {
        EXPECT_GE(at, expected - 1e-6);
        EXPECT_LT(at, expected + tick + 1e-6);
    }
    // Settles the floor on a quiet room.
    void quietRoom() { feed(-60, 1.0); }

    PhraseDetector phrase;
    double silence = 1.2;
};

TEST_F(Detector, SpeechStartsAfterAQuarterSecondTwelveDecibelsOverTheFloor) {
    quietRoom();
    EXPECT_FLOAT_EQ(phrase.noiseFloor(), -60.0f);
    // 11 dB over the floor never counts.
    EXPECT_EQ(feed(-49.5f, 2.0).first, Step::none);
    phrase.resetFloor();
    quietRoom();
    const auto [step, at] = feed(-30, 1.0);
    EXPECT_EQ(step, Step::speechStart);
    expectAt(at, 0.25);
    EXPECT_TRUE(phrase.spoke());
}

TEST_F(Detector, TextThatStopsChangingEndsThePhraseAfterTheSilence) {
    quietRoom();
    feed(-30, 0.3);
    phrase.textChanged(QStringLiteral("run the tests"));
    EXPECT_EQ(feed(-30, 1.0).first, Step::none);  // still talking
    const auto [step, at] = feed(-60, 3.0);
    EXPECT_EQ(step, Step::end);
    expectAt(at, 1.2);
}

TEST_F(Detector, NoisyRoomWithFrozenTextEndsAfterSilencePlusTwoAndAHalf) {
    quietRoom();
    feed(-30, 0.3);
    phrase.textChanged(QStringLiteral("hello"));
    // Never quiet: only the text's age ends it, 3.7 s after it last changed.
    const auto [step, at] = feed(-40, 5.0);
    EXPECT_EQ(step, Step::end);
    expectAt(at, 3.7);
}

TEST_F(Detector, CoughWithoutTextIsAFalseStartAfterTwoPointSevenSecondsOfQuiet) {
    quietRoom();
    EXPECT_EQ(feed(-20, 0.3).first, Step::speechStart);
    const auto [step, at] = feed(-60, 5.0);
    EXPECT_EQ(step, Step::falseStart);
    expectAt(at, 2.7);
    EXPECT_FALSE(phrase.spoke());
}

TEST_F(Detector, ASoundWaitsForARecogniserThatIsBehindBeforeItCountsAsAFalseStart) {
    quietRoom();
    EXPECT_EQ(feed(-20, 0.3).first, Step::speechStart);
    // Ten seconds of quiet while the recogniser still decodes: its words may yet come.
    EXPECT_EQ(feed(-60, 10.0, false, true).first, Step::none);
    // They do: the phrase ends as one with text.
    phrase.textChanged(QStringLiteral("hello world"));
    EXPECT_EQ(feed(-60, 2.0).first, Step::end);

    // Caught up without a word: a false start at once.
    EXPECT_EQ(feed(-20, 0.3).first, Step::speechStart);
    EXPECT_EQ(feed(-60, 10.0, false, true).first, Step::none);
    const auto [step, at] = feed(-60, 1.0);
    EXPECT_EQ(step, Step::falseStart);
    expectAt(at, 0.05);
}

TEST_F(Detector, TextHeardDuringTheEchoGuardIsThrownAwayWhenItIsReleased) {
    quietRoom();
    phrase.textChanged(QStringLiteral("the reply read aloud"));
    // Loud and with text, but guarded: nothing starts.
    EXPECT_EQ(feed(-20, 2.0, true).first, Step::none);
    EXPECT_FALSE(phrase.spoke());
    // The first buffer after the guard re-arms; the text is gone.
    const auto [step, at] = feed(-60, 0.5);
    EXPECT_EQ(step, Step::rearm);
    expectAt(at, tick);
    EXPECT_TRUE(phrase.lastText().isEmpty());
    EXPECT_EQ(feed(-60, 1.0).first, Step::none);
}

TEST_F(Detector, EchoTheRecogniserIsStillBehindOnWhenTheGuardIsReleasedIsThrownAwayToo) {
    quietRoom();
    // The reply is heard while guarded, but the recogniser, on a busy machine, has given no text yet.
    EXPECT_EQ(feed(-20, 2.0, true, true).first, Step::none);
    const auto [step, at] = feed(-60, 0.5, false, true);
    EXPECT_EQ(step, Step::rearm);
    expectAt(at, tick);
    // Its late text then belongs to no phrase; the user's next words start one of their own.
    EXPECT_EQ(feed(-20, 0.3).first, Step::speechStart);
}

TEST_F(Detector, LongWaitsRearmAndLongPhrasesEnd) {
    quietRoom();
    // 45 s without speech renews the phrase (the minute of quiet room counted 1 s already).
    auto [step, at] = feed(-60, 60);
    EXPECT_EQ(step, Step::rearm);
    expectAt(at, 44.05);
    // Text that keeps changing still ends at 55 s.
    feed(-30, 0.3);
    for (int i = 0; i < 60; ++i) {
        phrase.textChanged(QString::number(i));
        std::tie(step, at) = feed(-30, 1.0);
        if (step == Step::end) break;
    }
    EXPECT_EQ(step, Step::end);
}

TEST_F(Detector, AudioBeforeSpeechKeepsAtMostTwoSeconds) {
    quietRoom();
    feed(-60, 10);
    EXPECT_LE(phrase.samples().size(), PhraseDetector::preRollLimit);
    EXPECT_GE(phrase.samples().size(), PhraseDetector::preRollKeep);
}

}  // namespace
}  // namespace pippet
