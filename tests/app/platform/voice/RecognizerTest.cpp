// SPDX-License-Identifier: MIT
#include <sys/stat.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <functional>

#include "SpeechModelCopies.h"
#include "SpokenPhrase.h"
#include "common/VirtualClock.h"
#include "common/VirtualScheduler.h"
#include "platform/fake/FakeVoice.h"
#include "platform/linux/PocketSphinxModels.h"
#include "voice/VoiceInput.h"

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

QString heard(SpeechRecognizer& recognizer, const QString& wav) {
    const auto samples = test::samplesOf(wav);
    recognizer.startPhrase();
    for (std::size_t at = 0; at < samples.size(); at += 341)
        recognizer.feed(samples.data() + at, std::min<std::size_t>(341, samples.size() - at));
    return recognizer.endPhrase();
}

// The build's model of coding requests is found beside the binary, as in an install tree, and
// brings words the general dictionary lacks: "linter" can only be heard with it.
TEST(PocketSphinx, LoadsTheBuiltRequestModel) {
    if (PocketSphinxModels().supportedLocales().isEmpty()) GTEST_SKIP() << "no pocketsphinx model installed";
    ASSERT_TRUE(
        QFile::exists(PocketSphinxModels::defaultRequestsFolder() + QStringLiteral("/en-us/requests.lm")))
        << "the build makes share/pippet/speech/en-us/requests.lm";
    QTemporaryDir dir;
    // flite's 16 kHz voice, after a first phrase that lets the fresh decoder learn its spectrum.
    const QString first = test::speakToWav(QStringLiteral("good morning"), dir.path(), QStringLiteral("0"),
                                           QStringLiteral("kal16"));
    const QString wav = test::speakToWav(QStringLiteral("run the linter"), dir.path(), QStringLiteral("1"),
                                         QStringLiteral("kal16"));
    if (wav.isEmpty() || first.isEmpty()) GTEST_SKIP() << "flite or sox missing";
    test::LogCapture log;
    const auto recognizer = PocketSphinxModels().load(QStringLiteral("en-US"));
    ASSERT_NE(recognizer, nullptr);
    heard(*recognizer, first);
    EXPECT_EQ(heard(*recognizer, wav).toStdString(), "run the linter");
    EXPECT_FALSE(log.text().contains(QStringLiteral("general English model alone")))
        << log.text().toStdString();
}

// Without the request model, or with a broken one, the general model still listens and the log
// says why recognition is the plain kind.
TEST(PocketSphinx, FallsBackToTheGeneralModelAndSaysSo) {
    if (PocketSphinxModels().supportedLocales().isEmpty()) GTEST_SKIP() << "no pocketsphinx model installed";
    QTemporaryDir dir;
    const QString wav = test::speakToWav(QStringLiteral("good morning"), dir.path());
    if (wav.isEmpty()) GTEST_SKIP() << "flite or sox missing";
    const struct {
        const char* name;
        QByteArray model;  // empty: no model file at all
        const char* logged;
    } cases[] = {
        {"missing", {}, "no coding-request model in"},
        {"unreadable", "\\data\\\nngram 1=not a number\n", "did not load"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir requests;
        QDir(requests.path()).mkpath(QStringLiteral("en-us"));
        if (!c.model.isEmpty()) {
            QFile model(requests.path() + QStringLiteral("/en-us/requests.lm"));
            ASSERT_TRUE(model.open(QIODevice::WriteOnly));
            model.write(c.model);
            QFile dictionary(requests.path() + QStringLiteral("/en-us/requests.dict"));
            ASSERT_TRUE(dictionary.open(QIODevice::WriteOnly));
            dictionary.write("readme R IY D M IY\n");
        }
        test::LogCapture log;
        const auto recognizer = PocketSphinxModels(PocketSphinxModels::defaultFolder(), requests.path())
                                    .load(QStringLiteral("en-US"));
        ASSERT_NE(recognizer, nullptr);
        EXPECT_TRUE(log.text().contains(QString::fromLatin1(c.logged))) << log.text().toStdString();
        EXPECT_TRUE(log.text().contains(QStringLiteral("general English model alone")));
        // The general model alone still hears speech (its exact words vary with its dither).
        EXPECT_TRUE(heard(*recognizer, wav).endsWith(QStringLiteral("morning")));
    }
}

// A model that cannot be read loads nothing, and the log names the model.
TEST(PocketSphinx, ABrokenCopyOfTheModelLoadsNothingAndTheLogSaysWhich) {
    const struct {
        const char* name;
        QString broken;
        std::function<bool(const QString&)> make;
    } cases[] = {
        {"half of the acoustic model's means", QStringLiteral("en-us/means"),
         test::truncated(QStringLiteral("en-us/means"), 400000)},
        {"no means", QStringLiteral("en-us/means"), [](const QString&) { return true; }},
        {"half of the variances", QStringLiteral("en-us/variances"),
         test::truncated(QStringLiteral("en-us/variances"), 400000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        if (!test::modelCopy(dir.path(), c.broken, c.make)) GTEST_SKIP() << "no pocketsphinx model installed";
        PocketSphinxModels models(dir.path());
        EXPECT_EQ(models.supportedLocales(), QStringList{QStringLiteral("en-US")});  // its files are there
        test::LogCapture log;
        EXPECT_EQ(models.load(QStringLiteral("en-US")), nullptr);
        EXPECT_TRUE(log.text().contains(QStringLiteral("the model in ") + dir.path() +
                                        QStringLiteral("/en-us did not load")))
            << log.text().toStdString();
    }
}

// A language model that cannot be read (a FIFO without a writer, as a file on a hung network
// mount): the phrase ends without words once the load has had its time, and quitting does not
// wait for the load; the check that still waits for the file goes with the models.
TEST(PocketSphinx, AModelThatNeverLoadsHoldsUpNeitherThePhraseNorQuitting) {
    QTemporaryDir dir;
    if (!test::modelCopy(dir.path(), QStringLiteral("en-us.lm.bin"), [](const QString& file) {
            return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0;
        }))
        GTEST_SKIP() << "no pocketsphinx model installed";
    VirtualClock clock;
    VirtualScheduler scheduler(clock);
    FakeAudioCapture capture;
    auto models = std::make_unique<PocketSphinxModels>(dir.path());
    auto input = std::make_unique<VoiceInput>(
        VoiceInput::Platform{&capture, models.get(),
                             [](AudioFormat) { return std::make_unique<FakeAudioConverter>(); }},
        scheduler, VoiceInput::Threads::queues);
    std::optional<QString> heard;
    QString error;
    input->onUtterance = [&](const QByteArray&, const QString& text) { heard = text; };
    input->onRecognizerLoaded = [&](const QString&, bool, const std::optional<VoiceError>& why) {
        error = why ? why->message : QString();
    };

    EXPECT_FALSE(input->start(VoiceInput::Mode::push, QStringLiteral("en-US")));
    ASSERT_TRUE(test::processUntil([&] { return !input->starting(); }));
    for (int i = 0; i < 10; ++i) capture.play(0.1f);
    input->finish();
    scheduler.advance(VoiceInput::stopDelay);
    ASSERT_TRUE(test::processUntil([&] { return scheduler.pendingCount() > 1; }));  // the phrase has ended
    scheduler.advance(VoiceInput::loadLimit);
    ASSERT_TRUE(test::processUntil([&] {
        scheduler.runDue();
        return heard.has_value();
    }));
    EXPECT_EQ(*heard, QString());
    EXPECT_EQ(error, QStringLiteral("the on-device speech model took too long to load"));

    input.reset();
    // The model's check still waits for a writer: the input went without it. At quit the models go
    // too, and the check with them: no process is left.
    EXPECT_TRUE(test::processUntil([] { return test::checksLeft().size() == 1; }));
    models.reset();
    EXPECT_TRUE(test::processUntil([] { return test::checksLeft().empty(); }));
}

// A corpus word without a pronunciation is a word the recogniser can never hear.
TEST(PocketSphinx, EveryWordOfTheRequestCorpusCanBeSpoken) {
    const QString general = PocketSphinxModels::defaultFolder() + QStringLiteral("/en-us/cmudict-en-us.dict");
    QSet<QString> known;
    for (const QString& path :
         {general, QStringLiteral(PIPPET_SOURCE_DIR "/resources/speech/requests.dict")}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            if (path == general) GTEST_SKIP() << "no pocketsphinx model installed";
            FAIL() << "cannot read " << path.toStdString();
        }
        QTextStream in(&file);
        while (!in.atEnd()) known.insert(in.readLine().section(QLatin1Char(' '), 0, 0));
    }
    QFile corpus(QStringLiteral(PIPPET_SOURCE_DIR "/resources/speech/requests.txt"));
    ASSERT_TRUE(corpus.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList unknown;
    QTextStream in(&corpus);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('#'))) continue;
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (!known.contains(word) && !unknown.contains(word)) unknown.append(word);
    }
    EXPECT_TRUE(unknown.isEmpty()) << "no pronunciation for: "
                                   << unknown.join(QLatin1Char(' ')).toStdString();
}

}  // namespace
}  // namespace pippet
