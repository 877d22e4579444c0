// SPDX-License-Identifier: MIT
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "SpokenPhrase.h"
#include "platform/linux/PocketSphinxModels.h"

namespace pippet {
namespace {

TEST(PocketSphinx, InstalledModelIsALocale) {
    PocketSphinxModels models;
    if (models.supportedLocales().isEmpty()) GTEST_SKIP() << "no pocketsphinx model installed";
    EXPECT_TRUE(models.supportedLocales().contains(QStringLiteral("en-US")));
}

TEST(PocketSphinx, MissingModelFolderHasNoLocalesAndLoadsNothing) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("en-us/en-us"));  // an acoustic folder alone is no model
    PocketSphinxModels models(dir.path());
    EXPECT_TRUE(models.supportedLocales().isEmpty());
    EXPECT_EQ(models.load(QStringLiteral("en-US")), nullptr);
}

// Phrases flite says clearly enough for the general English model, checked word by word.
TEST(PocketSphinx, RecognisesSpokenPhrasesWordByWord) {
    PocketSphinxModels models;
    if (models.supportedLocales().isEmpty()) GTEST_SKIP() << "no pocketsphinx model installed";
    QTemporaryDir dir;
    // A fresh decoder still guesses the voice's average spectrum: the first phrase is an easy one.
    const QStringList phrases = {QStringLiteral("hello world"), QStringLiteral("good morning"),
                                 QStringLiteral("thank you very much"), QStringLiteral("show me the code")};
    const auto recognizer = models.load(QStringLiteral("en-US"));
    ASSERT_NE(recognizer, nullptr);
    int i = 0;
    for (const QString& phrase : phrases) {
        const QString wav = test::speakToWav(phrase, dir.path(), QString::number(i++));
        if (wav.isEmpty()) GTEST_SKIP() << "flite or sox missing";
        const auto samples = test::samplesOf(wav);
        recognizer->startPhrase();
        for (std::size_t at = 0; at < samples.size(); at += 341)
            recognizer->feed(samples.data() + at, std::min<std::size_t>(341, samples.size() - at));
        EXPECT_FALSE(recognizer->hypothesis().isEmpty()) << "live text while the phrase is open";
        EXPECT_EQ(recognizer->endPhrase().split(QLatin1Char(' ')), phrase.split(QLatin1Char(' ')));
    }
}

}  // namespace
}  // namespace pippet
