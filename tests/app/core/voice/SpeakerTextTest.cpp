// SPDX-License-Identifier: MIT
// The speaker's text work: clean-up, chunks, language and voice choice, rates, the voice list.
#include "voice/Speaker.h"
#include "voice/SystemVoices.h"

#include "platform/fake/FakeLanguageRecognizer.h"
#include "platform/fake/FakeSpeechSynthesizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pippet {
namespace {

// Checks the steps that turn a reply into speech, each called directly on fixed input without a
// running speaker. Markdown is first cleaned to plain words and cut, then split into chunks; the
// language found in the text leads to a voice, and the speed setting to a rate. The last tests
// cover the voice list offered to the user and the languages read from the environment. Most tests
// run through a table of cases, and in several of them the order of the rows or voices is part of
// what is checked.
struct CleanCase {
    const char* name;
    QString markdown;
    QString spoken;
};

TEST(SpeakerTextTest, SpeakableReadsMarkdownAsPlainWords) {
    // Each fenced block becomes one space, and the shortest match keeps "middle" between two
    // blocks. Underscores go even inside words, so snake_case is read as "snakecase", while the
    // numbers of ordered lists stay.
    const CleanCase cases[] = {
        {"bold link and code", "Run **all** the [unit tests](https://x.dev/t) with `ctest -j 4` now.",
         "Run all the unit tests with ctest -j 4 now."},
        {"only a fenced block", "```cpp\nint main() {}\n```", ""},
        {"fenced blocks between prose, shortest match", "Before\n```\na\n```\nmiddle\n```\nb\n```\nafter",
         "Before\n \nmiddle\n \nafter"},
        {"table bars and rule", "| a | b |\n|---|:-:|\n| 1 | 2 |", "a b \n\n 1 2"},
        {"bare address removed", "See https://example.com/a?b=1 for more.", "See for more."},
        {"headings bullets quotes", "## Plan\n- first\n* second\n> quoted\n1. kept", "Plan\nfirst\nsecond\nquoted\n1. kept"},
        {"strike and underscores", "~~old~~ __new__ snake_case", "old new snakecase"},
        {"blank lines squeezed", "one\n\n\n\n\ntwo", "one\n\ntwo"},
        {"trimmed", "  \n\n hello \n\n", "hello"},
    };
    for (const auto& each : cases) {
        // Compared as std::string, which gtest prints as readable text when a case fails.
        EXPECT_EQ(Speaker::speakable(each.markdown).toStdString(), each.spoken.toStdString()) << each.name;
    }
}

TEST(SpeakerTextTest, SpeakableCutsLongRepliesAtWholeCharacters) {
    EXPECT_EQ(Speaker::speakable(QString(3500, u'a')).size(), 3000);
    // A family emoji is one character of seven code units: the cut never splits one.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    QString text;
    for (int i = 0; i < 3100; ++i) text += family;
    const QString cut = Speaker::speakable(text);
    // The limit counts whole characters, so the result is 3000 times the code units of one family,
    // far more than 3000 code units.
    EXPECT_EQ(cut.size(), 3000 * family.size());
    EXPECT_TRUE(cut.endsWith(family));
}

TEST(SpeakerTextTest, ChunksJoinWholeSentencesUpToTheLimit) {
    // The length includes the full stop and the space: 400 gives 398 letters plus ". ".
    auto sentence = [](QChar letter, int length) { return QString(length - 2, letter) + QStringLiteral(". "); };
    const QString a = sentence(u'A', 400), b = sentence(u'B', 400), c = sentence(u'C', 400);
    // a and b together are 800 characters and fit into 900. With c it would be 1200, so c starts a
    // new chunk.
    EXPECT_EQ(Speaker::chunks(a + b + c, 900), (QStringList{a + b, c}));

    const QString longOne = sentence(u'X', 1200);
    // A sentence longer than the limit is not split. It forms a chunk of its own, and neither
    // neighbour is joined to it.
    EXPECT_EQ(Speaker::chunks(a + longOne + b, 900), (QStringList{a, longOne, b}));
    EXPECT_EQ(Speaker::chunks(QString(), 900), QStringList());
    // Nothing is lost or reordered.
    EXPECT_EQ(Speaker::chunks(QStringLiteral("One. Two? Three!"), 5).join(QString()),
              QStringLiteral("One. Two? Three!"));
    // Characters, not code units: 10 emoji sentences of 3 characters fit in a limit of 30.
    QString emoji;
    // An emoji takes two code units, so ten sentences are 30 characters but 40 code units.
    // Counting units would give more than one chunk.
    for (int i = 0; i < 10; ++i) emoji += QStringLiteral("\U0001F600. ");
    EXPECT_EQ(Speaker::chunks(emoji, 30).size(), 1);
}

TEST(SpeakerTextTest, LanguageFallsBackToTheLocaleThenEnglish) {
    const FakeLanguageRecognizer recognizer;
    const SystemLanguages::Locale french{QStringLiteral("fr"), QStringLiteral("FR")};
    EXPECT_EQ(Speaker::language(QStringLiteral("Tests und Code"), recognizer, french), QStringLiteral("de"));
    // Digits give the recogniser no language, so the locale decides; with an empty locale the
    // answer is "en".
    EXPECT_EQ(Speaker::language(QStringLiteral("1234"), recognizer, french), QStringLiteral("fr"));
    EXPECT_EQ(Speaker::language(QStringLiteral("1234"), recognizer, {}), QStringLiteral("en"));
    // Only the first 400 characters are looked at.
    EXPECT_EQ(Speaker::language(QString(400, u'x') + QStringLiteral(" und"), recognizer, {}), QStringLiteral("en"));
}

SystemVoice voice(const char* id, const char* language, SystemVoice::Quality quality = SystemVoice::standard,
                  bool novelty = false) {
    return {QString::fromLatin1(id), QString::fromLatin1(id), QString::fromLatin1(language), quality, novelty};
}

TEST(SpeakerTextTest, BestVoicePrefersQualityThenRegionAndNeverANovelty) {
    const QList<SystemVoice> voices = {
        voice("gb", "en-GB"), voice("us", "en-US"), voice("us-premium-joke", "en-US", SystemVoice::premium, true),
        voice("au-enhanced", "en-AU", SystemVoice::enhanced), voice("de", "de-DE"), voice("de2", "de-DE"),
    };
    struct Case {
        const char* language;
        const char* region;
        const char* expected;  // "" for none
    } const cases[] = {
        {"en", "US", "au-enhanced"},  // quality beats region
        {"de", "", "de"},             // a tie goes to the earlier voice
        {"de", "AT", "de"},
        {"fr", "FR", ""},
    };
    for (const auto& each : cases) {
        const auto best = Speaker::bestVoice(QString::fromLatin1(each.language), voices, QString::fromLatin1(each.region));
        // No voice is compared as "". The French row expects that: a voice of another language is
        // not offered instead.
        EXPECT_EQ(best ? best->identifier.toStdString() : std::string(), each.expected) << each.language;
    }
    const QList<SystemVoice> english = {voice("gb", "en-GB"), voice("us", "en-US"), voice("joke", "en-US", SystemVoice::premium, true)};
    // Both ordinary voices have the same quality, so the region decides and "us" wins although
    // "gb" comes first. The premium joke voice is passed over.
    EXPECT_EQ(Speaker::bestVoice(QStringLiteral("en"), english, QStringLiteral("US"))->identifier, QStringLiteral("us"));
    // Only novelty voices: still better than none.
    EXPECT_EQ(Speaker::bestVoice(QStringLiteral("en"), {english[2]}, {})->identifier, QStringLiteral("joke"));
}

TEST(SpeakerTextTest, RateIsHalfToTwiceTheDefaultWithinThePlatformLimits) {
    const FakeSpeechSynthesizer synthesizer;  // default 1.0, limits 0.25 and 1.5
    // The speed is first held between 0.5 and 2, then multiplied by the default and held within
    // the platform's limits: 0.1 becomes 0.5, and 3.0 becomes 2.0, then 1.5. NaN compares false
    // with any bound, so it needs its own way to the default.
    const std::pair<double, double> cases[] = {
        {1.0, 1.0}, {0.1, 0.5}, {0.5, 0.5}, {1.2, 1.2}, {3.0, 1.5}, {std::numeric_limits<double>::quiet_NaN(), 1.0},
    };
    for (const auto& [speed, rate] : cases) EXPECT_DOUBLE_EQ(Speaker::rate(speed, synthesizer), rate) << speed;
}

TEST(SpeakerTextTest, SystemVoiceListSortsByLanguageQualityAndCodePoints) {
    const QList<SystemVoice> installed = {
        {"1", "Zoe", "en-US", SystemVoice::enhanced, false},  {"2", "Anna", "en-GB", SystemVoice::standard, false},
        {"3", "Petra", "de-DE", SystemVoice::standard, false}, {"4", "Allison", "en-US", SystemVoice::enhanced, false},
        {"5", "alex", "en-US", SystemVoice::enhanced, false},  {"6", "Ava", "en-US", SystemVoice::premium, false},
        {"7", "Bells", "de-DE", SystemVoice::premium, true},
    };
    QStringList order;
    for (const SystemVoice& each : SystemVoices::sorted(installed)) order.append(each.identifier);
    // Languages come first, so de-DE precedes en-GB and en-US. Within en-US the premium voice
    // leads, then the enhanced ones by code point, where capitals sort before "alex". The novelty
    // voice 7 is left out.
    EXPECT_EQ(order, (QStringList{"3", "2", "6", "4", "1", "5"}));
}

TEST(SystemLanguagesTest, PreferredLanguagesComeFromTheLocaleVariablesInOrder) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de_AT:de::en"));
    environment.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("fr_FR.UTF-8@euro"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // The empty entry between the two colons is skipped, and the codeset and modifier are cut from
    // "fr_FR.UTF-8@euro". The languages of LANGUAGE come before that of the locale.
    EXPECT_EQ(SystemLanguages::preferred(environment), (QStringList{"de-AT", "de", "en", "fr-FR"}));
    // LANGUAGE does not count for the current locale: the result is French although that list
    // begins with German.
    EXPECT_EQ(SystemLanguages::current(environment), (SystemLanguages::Locale{"fr", "FR"}));

    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("POSIX"));
    // LC_ALL takes precedence, and POSIX names no language. The result is empty rather than the
    // French of LC_MESSAGES.
    EXPECT_EQ(SystemLanguages::current(environment), SystemLanguages::Locale{});
    EXPECT_EQ(SystemLanguages::current(QProcessEnvironment()), SystemLanguages::Locale{});
    // The tag also gets its usual letter case, and text that is not shaped like a locale gives an
    // empty string.
    EXPECT_EQ(SystemLanguages::tag(QStringLiteral("pt_br.utf8")), QStringLiteral("pt-BR"));
    EXPECT_EQ(SystemLanguages::tag(QStringLiteral("../../etc")), QString());
}

}  // namespace
}  // namespace pippet
