// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "SpeechModelCopies.h"
#include "common/Bundle.h"
#include "common/VirtualClock.h"
#include "common/VirtualScheduler.h"
#include "platform/fake/FakeVoice.h"
#include "platform/linux/PocketSphinxModels.h"
#include "platform/linux/SpeechModelCheck.h"
#include "voice/VoiceInput.h"

namespace pippet {
namespace {

using namespace std::chrono_literals;

std::filesystem::path pathOf(const QString& file) {
    return QFile::encodeName(file).toStdString();
}

// Checks with the build's program (or `program`), remembering in `folder`.
SpeechModelCheck::Options checkIn(const QString& folder,
                                  std::filesystem::path program = Bundle::speechCheck(),
                                  std::chrono::milliseconds limit = 1min) {
    return {std::move(program), pathOf(folder + QStringLiteral("/speech-models")), limit};
}

qint64 installedSize(const QString& name) {
    return QFileInfo(PocketSphinxModels::defaultFolder() + QStringLiteral("/en-us/") + name).size();
}

bool fifo(const QString& file) {
    return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0;
}

// The damaged models on which pocketsphinx ends the process that loads them, or crashes it, and a
// check that cannot run at all: each is a load that failed, said as such, and this process lives on.
TEST(SpeechModelCheck, AModelThatWouldEndOrCrashTheAppFailsToLoadInstead) {
    const struct {
        const char* name;
        QString broken;
        std::function<bool(const QString&)> make;
        QString why;
        bool withoutProgram = false;
    } cases[] = {
        {"an empty mdef: pocketsphinx exits", QStringLiteral("en-us/mdef"),
         test::truncated(QStringLiteral("en-us/mdef"), 0), QStringLiteral("its check exited with status 1")},
        {"half of mdef: pocketsphinx crashes", QStringLiteral("en-us/mdef"),
         test::truncated(QStringLiteral("en-us/mdef"), installedSize(QStringLiteral("en-us/mdef")) / 2),
         QStringLiteral("its check was ended by signal 11 (Segmentation fault)")},
        {"means without its last byte", QStringLiteral("en-us/means"),
         test::truncated(QStringLiteral("en-us/means"), -1),
         QStringLiteral("its check exited with status 1")},
        {"variances without their last byte", QStringLiteral("en-us/variances"),
         test::truncated(QStringLiteral("en-us/variances"), -1),
         QStringLiteral("its check exited with status 1")},
        {"an empty sendump", QStringLiteral("en-us/sendump"),
         test::truncated(QStringLiteral("en-us/sendump"), 0),
         QStringLiteral("its check exited with status 1")},
        {"transition matrices cut short", QStringLiteral("en-us/transition_matrices"),
         test::truncated(QStringLiteral("en-us/transition_matrices"), 1000),
         QStringLiteral("its check exited with status 1")},
        {"a sound model and no check program", QStringLiteral("en-us/README"),
         test::truncated(QStringLiteral("en-us/README"), 0), QStringLiteral("its check could not be started"),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        if (!test::modelCopy(dir.path() + QStringLiteral("/models"), c.broken, c.make))
            GTEST_SKIP() << "no pocketsphinx model installed";
        const auto options =
            checkIn(dir.path(),
                    c.withoutProgram ? pathOf(dir.filePath(QStringLiteral("none"))) : Bundle::speechCheck());
        PocketSphinxModels models(dir.path() + QStringLiteral("/models"),
                                  PocketSphinxModels::defaultRequestsFolder(), options);
        VirtualClock clock;
        VirtualScheduler scheduler(clock);
        FakeAudioCapture capture;
        VoiceInput input(
            {&capture, &models, [](AudioFormat) { return std::make_unique<FakeAudioConverter>(); }},
            scheduler, VoiceInput::Threads::queues);
        std::optional<bool> loaded;
        QString error;
        input.onRecognizerLoaded = [&](const QString&, bool ok, const std::optional<VoiceError>& why) {
            loaded = ok;
            error = why ? why->message : QString();
        };
        test::LogCapture log;

        EXPECT_FALSE(input.start(VoiceInput::Mode::push, QStringLiteral("en-US")));
        ASSERT_TRUE(test::processUntil([&] {
            scheduler.runDue();
            return loaded.has_value();
        }));
        EXPECT_FALSE(*loaded);
        EXPECT_EQ(error, QStringLiteral("the on-device speech model could not be loaded"));
        EXPECT_TRUE(log.text().contains(QStringLiteral("the model in ") + dir.path() +
                                        QStringLiteral("/models/en-us did not load: ") + c.why))
            << log.text().toStdString();
        EXPECT_FALSE(QFile::exists(QFile::decodeName(options.verdicts.c_str())))
            << "only a model that loads is remembered";
        input.stop();
    }
}

// A check that never ends (its language model a FIFO without a writer, as a file on a hung network
// mount) is killed at its limit and waited for: nothing of it is left.
TEST(SpeechModelCheck, ACheckThatNeverEndsIsKilledAtItsLimit) {
    QTemporaryDir dir;
    if (!test::modelCopy(dir.path() + QStringLiteral("/models"), QStringLiteral("en-us.lm.bin"), fifo))
        GTEST_SKIP() << "no pocketsphinx model installed";
    PocketSphinxModels models(dir.path() + QStringLiteral("/models"),
                              PocketSphinxModels::defaultRequestsFolder(),
                              checkIn(dir.path(), Bundle::speechCheck(), 300ms));
    test::LogCapture log;
    EXPECT_EQ(models.load(QStringLiteral("en-US")), nullptr);
    EXPECT_TRUE(log.text().contains(
        QStringLiteral("did not load: its check did not end within 0.3 s and was stopped")))
        << log.text().toStdString();
    EXPECT_TRUE(test::checksLeft().empty());
}

// The check ends with the app that started it, also when the app has no time to end it (a crash,
// a kill): here a shell stands in for the app, starts a check that hangs and is killed.
TEST(SpeechModelCheck, ACheckEndsWithTheProcessThatStartedIt) {
    QTemporaryDir dir;
    const QString models = dir.path() + QStringLiteral("/models");
    if (!test::modelCopy(models, QStringLiteral("en-us.lm.bin"), fifo))
        GTEST_SKIP() << "no pocketsphinx model installed";
    const QString pidFile = dir.filePath(QStringLiteral("check.pid"));
    const QStringList files = {
        models + QStringLiteral("/en-us/en-us"), models + QStringLiteral("/en-us/cmudict-en-us.dict"),
        models + QStringLiteral("/en-us/en-us.lm.bin"), dir.filePath(QStringLiteral("no.lm")),
        dir.filePath(QStringLiteral("no.dict"))};
    const QString program = QFile::decodeName(Bundle::speechCheck().c_str());

    // Started by a process that has already gone (it names another parent): it does not even begin.
    EXPECT_EQ(
        QProcess::execute(program, QStringList{QStringLiteral("--parent"), QStringLiteral("1")} + files), 1);

    QProcess app;
    app.start(
        QStringLiteral("/bin/sh"),
        QStringList{
            QStringLiteral("-c"),
            QStringLiteral("pid=$1; shift; \"$0\" --parent $$ \"$@\" & echo $! > \"$pid\"; exec sleep 600"),
            program, pidFile} +
            files);
    ASSERT_TRUE(app.waitForStarted());
    pid_t check = 0;
    ASSERT_TRUE(test::processUntil([&] {
        QFile file(pidFile);
        return file.open(QIODevice::ReadOnly) && (check = file.readAll().trimmed().toInt()) > 0;
    }));
    auto state = [check] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(check));
        if (!stat.open(QIODevice::ReadOnly)) return '-';
        const QByteArray text = stat.readAll();
        return text.at(text.lastIndexOf(')') + 2);
    };
    EXPECT_TRUE(test::processUntil([&] { return state() == 'S'; })) << "waits for its language model";
    app.kill();
    app.waitForFinished();
    // Gone, or a zombie until whoever inherits it reaps it.
    EXPECT_TRUE(test::processUntil([&] { return state() == '-' || state() == 'Z'; })) << state();
}

// A program that counts its runs in `count` and then runs the build's check.
QString countingCheck(const QString& folder, const QString& count) {
    const QString path = folder + QStringLiteral("/counting-check");
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly)) return {};
    script.write("#!/bin/sh\necho run >> '" + QFile::encodeName(count) + "'\nexec '" +
                 QByteArray::fromStdString(Bundle::speechCheck().string()) + "' \"$@\"\n");
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

qsizetype linesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
}

// The same modification time one second later, as a write would leave it.
bool touched(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return false;
    timespec times[2] = {info.st_atim, info.st_mtim};
    ++times[1].tv_sec;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// A model that loaded is remembered from one run to the next: its next load starts no check until
// one of the files it reads has changed.
TEST(SpeechModelCheck, AModelThatLoadedIsCheckedAgainOnlyOnceOneOfItsFilesChanged) {
    QTemporaryDir dir;
    const QString models = dir.path() + QStringLiteral("/models");
    // Files of its own that can be written: one of the acoustic model's and the request model.
    if (!test::modelCopy(models, QStringLiteral("en-us/noisedict"),
                         test::truncated(QStringLiteral("en-us/noisedict"),
                                         installedSize(QStringLiteral("en-us/noisedict")))))
        GTEST_SKIP() << "no pocketsphinx model installed";
    QDir().mkpath(dir.path() + QStringLiteral("/requests"));
    for (const QString& name : {QStringLiteral("requests.lm"), QStringLiteral("requests.dict")})
        ASSERT_TRUE(
            QFile::copy(PocketSphinxModels::defaultRequestsFolder() + QStringLiteral("/en-us/") + name,
                        dir.path() + QStringLiteral("/requests/") + name));
    const QString count = dir.filePath(QStringLiteral("checks"));
    const PocketSphinxFiles files{pathOf(models + QStringLiteral("/en-us/en-us")),
                                  pathOf(models + QStringLiteral("/en-us/cmudict-en-us.dict")),
                                  pathOf(models + QStringLiteral("/en-us/en-us.lm.bin")),
                                  pathOf(dir.path() + QStringLiteral("/requests/requests.lm")),
                                  pathOf(dir.path() + QStringLiteral("/requests/requests.dict"))};
    // Each run of the app checks with a check of its own.
    auto loads = [&] {
        return !SpeechModelCheck(checkIn(dir.path(), pathOf(countingCheck(dir.path(), count))))
                    .failure(files);
    };

    ASSERT_TRUE(loads());
    EXPECT_EQ(linesOf(count), 1);
    ASSERT_TRUE(loads());
    EXPECT_EQ(linesOf(count), 1) << "the verdict was not kept";

    for (const QString& changed :
         {QStringLiteral("/models/en-us/en-us/noisedict"), QStringLiteral("/requests/requests.lm")}) {
        SCOPED_TRACE(changed.toStdString());
        const qsizetype before = linesOf(count);
        ASSERT_TRUE(touched(dir.path() + changed));
        ASSERT_TRUE(loads());
        EXPECT_EQ(linesOf(count), before + 1);
        ASSERT_TRUE(loads());
        EXPECT_EQ(linesOf(count), before + 1);
    }
}

// Where the verdict cannot be written (its folder would be inside a file), the model still loads
// and is checked again at its next load.
TEST(SpeechModelCheck, AVerdictThatCannotBeWrittenCostsOnlyTheCheckNextTime) {
    QTemporaryDir dir;
    const QString models = dir.path() + QStringLiteral("/models");
    if (!test::modelCopy(models, QStringLiteral("en-us/README"),
                         test::truncated(QStringLiteral("en-us/README"), 0)))
        GTEST_SKIP() << "no pocketsphinx model installed";
    QFile blocker(dir.filePath(QStringLiteral("cache")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const QString count = dir.filePath(QStringLiteral("checks"));
    const PocketSphinxFiles files{pathOf(models + QStringLiteral("/en-us/en-us")),
                                  pathOf(models + QStringLiteral("/en-us/cmudict-en-us.dict")),
                                  pathOf(models + QStringLiteral("/en-us/en-us.lm.bin")),
                                  {},
                                  {}};
    for (int run = 1; run <= 2; ++run) {
        SpeechModelCheck check(checkIn(blocker.fileName(), pathOf(countingCheck(dir.path(), count))));
        EXPECT_FALSE(check.failure(files));
        EXPECT_EQ(linesOf(count), run);
    }
}

}  // namespace
}  // namespace pippet
