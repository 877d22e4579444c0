// SPDX-License-Identifier: MIT
// The recogniser's real-time factor: CPU time of the decoding thread over the length of the audio,
// for phrases spoken by flite, fed in the buffers voice input hands over (1024 frames at 44.1 kHz
// resampled to 16 kHz, about 371 samples). Target: under 0.3. Also the model's load time, and what a
// first press waits for: the model's check in a process of its own and the load, or the load alone
// once a verdict on the model is kept.
// --general-model-only leaves out the model of coding requests the build makes.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/Bundle.h"
#include "platform/linux/PocketSphinxModels.h"

namespace {

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

std::vector<std::int16_t> spoken(const QString& phrase, const QString& folder, int n) {
    const QString raw = QDir(folder).filePath(QStringLiteral("%1-8k.wav").arg(n));
    const QString wav = QDir(folder).filePath(QStringLiteral("%1.wav").arg(n));
    if (QProcess::execute(QStringLiteral("flite"),
                          {QStringLiteral("-t"), phrase, QStringLiteral("-o"), raw}) != 0 ||
        QProcess::execute(QStringLiteral("sox"),
                          {raw, QStringLiteral("-r"), QStringLiteral("16000"), wav, QStringLiteral("pad"),
                           QStringLiteral("0.5"), QStringLiteral("0.5")}) != 0)
        return {};
    QFile file(wav);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll().mid(44);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(bytes.size() / 2));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool generalOnly = app.arguments().contains(QStringLiteral("--general-model-only"));
    QTemporaryDir noRequests;
    pippet::PocketSphinxModels models(
        pippet::PocketSphinxModels::defaultFolder(),
        generalOnly ? noRequests.path() : pippet::PocketSphinxModels::defaultRequestsFolder());
    if (!models.supportedLocales().contains(QStringLiteral("en-US"))) {
        std::fprintf(stderr, "no pocketsphinx en-US model (scripts/bootstrap installs pocketsphinx-en-us)\n");
        return 1;
    }
    QTemporaryDir dir;
    const QStringList phrases = {
        QStringLiteral("hello world"),
        QStringLiteral("good morning"),
        QStringLiteral("thank you very much"),
        QStringLiteral("show me the code"),
        QStringLiteral("run the tests again"),
        QStringLiteral("open the file"),
        QStringLiteral("explain why the build fails when the cache folder is missing"),
        QStringLiteral("rename the helper and update every place that calls it")};
    std::vector<std::vector<std::int16_t>> audio;
    for (int i = 0; i < phrases.size(); ++i) {
        audio.push_back(spoken(phrases[i], dir.path(), i));
        if (audio.back().empty()) {
            std::fprintf(stderr, "flite and sox are needed\n");
            return 1;
        }
    }

    // Each first press with models of its own, as each run of the app; the verdicts in a folder of
    // this run's own.
    QTemporaryDir cache;
    auto firstPress = [&] {
        pippet::PocketSphinxModels fresh(
            pippet::PocketSphinxModels::defaultFolder(),
            generalOnly ? noRequests.path() : pippet::PocketSphinxModels::defaultRequestsFolder(),
            {pippet::Bundle::speechCheck(),
             QFile::encodeName(cache.filePath(QStringLiteral("verdicts"))).toStdString(),
             std::chrono::minutes(3)});
        QElapsedTimer clock;
        clock.start();
        const bool loaded = fresh.load(QStringLiteral("en-US")) != nullptr;
        return loaded ? double(clock.nsecsElapsed()) / 1e9 : -1;
    };
    const double cold = firstPress();
    const double warm = firstPress();

    double start = threadSeconds();
    const auto recognizer = models.load(QStringLiteral("en-US"));
    const double load = threadSeconds() - start;
    if (!recognizer) {
        std::fprintf(stderr, "the en-US model did not load\n");
        return 1;
    }
    double cpu = 0, seconds = 0, worst = 0;
    constexpr std::size_t buffer = 371;
    for (int round = 0; round < 3; ++round) {
        for (const auto& samples : audio) {
            start = threadSeconds();
            recognizer->startPhrase();
            std::size_t sinceHypothesis = 0;
            for (std::size_t at = 0; at < samples.size(); at += buffer) {
                const std::size_t count = std::min(buffer, samples.size() - at);
                recognizer->feed(samples.data() + at, count);
                // Live captions ask for the text every 0.15 s, as voice input does.
                if ((sinceHypothesis += count) >= 2400) {
                    sinceHypothesis = 0;
                    recognizer->hypothesis();
                }
            }
            recognizer->endPhrase();
            const double used = threadSeconds() - start;
            const double length = samples.size() / 16000.0;
            cpu += used;
            seconds += length;
            worst = std::max(worst, used / length);
        }
    }
    std::printf("model load: %.2f s of CPU\n", load);
    std::printf(
        "first press waits for the model: %.2f s checked then loaded, %.2f s loaded (a verdict kept)\n", cold,
        warm);
    std::printf(
        "recogniser real-time factor on one core: %.3f over %.1f s of speech (worst phrase %.3f; "
        "target < 0.3)\n",
        cpu / seconds, seconds, worst);
    return 0;
}
