// SPDX-License-Identifier: MIT
// Reads generated Claude Code transcripts with the usage meter, one meter per session as the
// session widgets do, and checks the totals against the generator's own.
//
//   usage_bench [--generator PATH] [--sizes 100,500] [--rounds N] [--idle-runs N] [--keep DIR]
//               [--fast-fraction F]

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/SerialQueue.h"
#include "usage/Format.h"
#include "usage/Pricing.h"
#include "usage/UsageMeter.h"

using namespace pippet;
using Clock = std::chrono::steady_clock;

namespace {

// Times a usage meter in two states, reading transcripts for the first time and refreshing when
// nothing has changed, and exits non-zero if its figures are wrong. One list of Session records
// carries the state: the generator's totals are loaded into it, each first refresh leaves its
// meter and snapshot there, and the idle refreshes reuse both. The idle phase therefore has to
// follow the first refreshes. Work is asynchronous, so nested event loops on the main thread wait
// for completions. The totals are compared last, outside the timed stretches.
struct Session {
    QString path;
    QString id;
    qint64 bytes = 0;
    UsageSnapshot expected;
    // Cleared when a session has fast messages, because the expected cost is worked out without
    // telling those apart. Tokens and models are still compared.
    bool checkCost = true;
    // The unique_ptr makes Session move-only. It is null until the first round and again once the
    // idle phase has closed the meter.
    std::unique_ptr<UsageMeter> meter;
    // Overwritten in each round, so the last round's snapshot is the one the idle refreshes and
    // the final check compare with.
    UsageSnapshot first;
};

// Upper bound on the meters kept for the idle phase; with fewer sessions, all of them stay open.
constexpr size_t kOpenSessions = 32;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Makes the asynchronous refresh look synchronous. The completion must arrive through the event
// loop after refresh() has returned: a quit() before exec() is lost, and the wait would not end.
// The locals captured by reference stay alive because the function returns only after the
// completion has run.
UsageSnapshot refreshAndWait(UsageMeter& meter, const QString& path) {
    UsageSnapshot result;
    QEventLoop loop;
    meter.refresh(path, [&](const UsageSnapshot& snapshot) {
        result = snapshot;
        loop.quit();
    });
    loop.exec();
    return result;
}

// Per-session totals of expected.json: per model, the final usage of every message id.
std::vector<Session> loadExpected(const QString& home) {
    QFile file(home + "/expected.json");
    // A file that can't be opened and one that isn't valid JSON both give an empty list, which
    // runSize reports as an error.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonObject manifest = QJsonDocument::fromJson(file.readAll()).object();
    std::vector<Session> sessions;
    for (const QJsonValue& value : manifest["sessions"].toArray()) {
        const QJsonObject s = value.toObject();
        Session session;
        session.path = home + '/' + s["file"].toString();
        session.id = s["sessionId"].toString();
        session.bytes = s["main_bytes"].toInteger() + s["subagent_bytes"].toInteger();
        const QJsonObject models = s["models"].toObject();
        std::vector<std::pair<qint64, QString>> byOutput;
        for (auto it = models.begin(); it != models.end(); ++it) {
            const QJsonObject m = it.value().toObject();
            // Filled by position, so the order here must follow the fields of Pricing::Tokens:
            // input, 5-minute writes, 1-hour writes, reads, output.
            Pricing::Tokens tokens{m["input"].toInteger(), m["cache_5m"].toInteger(),
                                   m["cache_1h"].toInteger(), m["cache_read"].toInteger(),
                                   m["output"].toInteger()};
            session.expected.input += tokens.input;
            session.expected.cacheWrite += tokens.write5m + tokens.write1h;
            session.expected.cacheRead += tokens.read;
            session.expected.output += tokens.output;
            // One model with fast messages is enough to drop the cost check for the whole session.
            if (m["fast_messages"].toInteger() != 0) session.checkCost = false;
            // A model with no known rate adds its tokens but no cost, and marks the cost as
            // partial; the meter must set the same flag to match.
            if (const auto rate = Pricing::rate(it.key())) {
                session.expected.cost += Pricing::cost(*rate, tokens, false);
            } else {
                session.expected.costIsPartial = true;
            }
            byOutput.emplace_back(tokens.output, it.key());
        }
        // Most output first, ties by name: b with 500, a with 500 and c with 900 become c, a, b.
        // The model lists are compared in order, so the meter has to use this order too.
        std::sort(byOutput.begin(), byOutput.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        for (const auto& [output, name] : byOutput) session.expected.models.append(name);
        sessions.push_back(std::move(session));
    }
    return sessions;
}

// Each arg() fills the lowest-numbered places left, two at once where it is given two strings, so
// the calls must stay in the order of the numbers.
QString describe(const UsageSnapshot& s) {
    return QString(
               "input %1, cache write %2, cache read %3, output %4 (sent %5, total %6), cost %7 = %8%9, "
               "start %10 (%11 before the last refresh), models %12")
        .arg(s.input)
        .arg(s.cacheWrite)
        .arg(s.cacheRead)
        .arg(s.output)
        .arg(Format::tokens(s.sent()), Format::tokens(s.total()))
        .arg(s.cost, 0, 'f', 6)
        .arg(Format::cost(s.cost), s.costIsPartial ? "+" : "")
        .arg(s.start ? s.start->toString(Qt::ISODateWithMs) : "none", Format::duration(s.start))
        .arg(s.models.join(", "));
}

// The start time is not compared, as the expected snapshot never gets one.
bool matches(const Session& session, const UsageSnapshot& got) {
    const UsageSnapshot& want = session.expected;
    bool ok = got.input == want.input && got.cacheWrite == want.cacheWrite &&
              got.cacheRead == want.cacheRead && got.output == want.output && got.models == want.models &&
              got.costIsPartial == want.costIsPartial;
    // Sums of doubles depend on the order of addition, so a small difference is allowed: 1e-9 for
    // costs up to 1, relative above that, for example 2.5e-7 for a cost of 250.
    if (session.checkCost) ok = ok && std::abs(got.cost - want.cost) <= 1e-9 * std::max(1.0, want.cost);
    return ok;
}

// CPU time of the whole process; the main thread sleeps in the event loop while the meter works.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time are added, so the kernel's share of reading files counts as well.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Returns 0 when all is well, 1 when the meter's figures are wrong and 2 when there is nothing to
// measure. Both counts must be at least 1: with no idle runs asked for, the equality test that
// ends the idle loop would never hold.
int runSize(const QString& generator, double sizeMb, int rounds, int idleRuns, const QString& keep,
            const QString& fastFraction) {
    // Declared before the sessions and so destroyed after them: the meters are gone before the
    // folder is removed.
    QTemporaryDir temp(QDir::tempPath() + "/usage-bench-XXXXXX");
    const QString home = keep.isEmpty() ? temp.path() + "/home" : QString("%1/%2mb").arg(keep).arg(sizeMb);
    // The presence of expected.json decides alone. A kept folder is reused as it stands, so
    // another fast fraction changes nothing until that folder is removed.
    if (!QFileInfo::exists(home + "/expected.json")) {
        std::printf("generating %.0f MB of transcripts in %s ...\n", sizeMb, qPrintable(home));
        // Shows the message before the long wait even when stdout is a pipe and buffered.
        std::fflush(stdout);
        QProcess python;
        python.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        python.start("python3", {generator, "--home", home, "--size-mb", QString::number(sizeMb),
                                 "--fast-fraction", fastFraction});
        // Covers a python3 that can't be started, one that crashes and one that exits with an
        // error; the exit code means something only after a normal exit.
        if (!python.waitForFinished(-1) || python.exitStatus() != QProcess::NormalExit ||
            python.exitCode() != 0) {
            std::fprintf(stderr, "usage_bench: the generator failed: %s\n",
                         python.readAllStandardOutput().constData());
            return 2;
        }
    }
    std::vector<Session> sessions = loadExpected(home);
    if (sessions.empty()) {
        std::fprintf(stderr, "usage_bench: no sessions in %s/expected.json\n", qPrintable(home));
        return 2;
    }

    // First refresh: everything read once, one meter per session, one after another. Repeated with
    // new meters; the best round is reported, with the CPU time it took beside the wall time, since
    // a busy machine stretches the latter.
    qint64 totalBytes = 0;
    for (const Session& session : sessions) totalBytes += session.bytes;
    // Millions of bytes, while sizeMb is the size asked for in MiB: 100 MiB would show as 104.9
    // MB.
    const double mb = static_cast<double>(totalBytes) / 1e6;
    double bestWall = 0, bestCpu = 0, largestWall = 0;
    size_t largest = 0;
    for (size_t i = 0; i < sessions.size(); ++i) {
        if (sessions[i].bytes > sessions[largest].bytes) largest = i;
    }
    for (int round = 0; round < rounds; ++round) {
        double wall = 0, cpu = 0;
        for (size_t i = 0; i < sessions.size(); ++i) {
            Session& session = sessions[i];
            // Replacing the meter drops what the previous round's one had read. This happens
            // before either clock is taken, so neither construction nor destruction is timed.
            session.meter = std::make_unique<UsageMeter>();
            const double cpuBefore = processCpuSeconds();
            const auto begin = Clock::now();
            session.first = refreshAndWait(*session.meter, session.path);
            const double spent = seconds(Clock::now() - begin);
            wall += spent;
            cpu += processCpuSeconds() - cpuBefore;
            // The largest session keeps its own best time, which may come from another round than
            // the best total.
            if (i == largest && (round == 0 || spent < largestWall)) largestWall = spent;
        }
        // The CPU time goes with the fastest wall time and is not a minimum of its own: rounds of
        // 2.0 s wall with 1.9 s CPU and 1.8 s with 2.1 s report 1.8 and 2.1.
        if (round == 0 || wall < bestWall) {
            bestWall = wall;
            bestCpu = cpu;
        }
    }
    std::printf("\n== %.0f MiB: %zu sessions, %.1f MB of transcripts (main files and sub-agents)\n", sizeMb,
                sessions.size(), mb);
    std::printf(
        "first refresh, all sessions, best of %d: %.3f s wall = %.0f MB/s (%.2f GB/s); CPU %.3f s = %.0f "
        "MB/s\n",
        rounds, bestWall, mb / bestWall, mb / bestWall / 1000, bestCpu, mb / bestCpu);
    std::printf("first refresh, largest session (%.1f MB), best of %d: %.1f ms = %.0f MB/s\n",
                static_cast<double>(sessions[largest].bytes) / 1e6, rounds, largestWall * 1e3,
                static_cast<double>(sessions[largest].bytes) / 1e6 / largestWall);
    const Session* const largestSession = &sessions[largest];

    // Refresh with nothing new: the round trip from the call to the completion on the main thread,
    // each refresh started by the completion of the one before, cycling through the meters of the
    // largest sessions: as many as a crowded desktop shows (each meter holds a thread and a watch).
    std::vector<Session*> open;
    // Only pointers are sorted and cut, so the sessions stay in place and largestSession stays
    // valid.
    for (Session& session : sessions) open.push_back(&session);
    std::sort(open.begin(), open.end(),
              [](const Session* a, const Session* b) { return a->bytes > b->bytes; });
    if (open.size() > kOpenSessions) {
        // These sessions keep their first snapshot for the final check but must not be refreshed
        // again.
        for (size_t i = kOpenSessions; i < open.size(); ++i) open[i]->meter.reset();
        open.resize(kOpenSessions);
    }
    std::vector<double> idle;
    // Keeps the vector's reallocations out of the CPU figure.
    idle.reserve(static_cast<size_t>(idleRuns));
    bool unchanged = true;
    {
        QEventLoop loop;
        Clock::time_point begin;
        // Captures itself by reference so that each completion can start the next refresh. Only
        // one is in flight at a time, which is why a single begin is enough.
        std::function<void()> next = [&] {
            // The number of results so far serves as the run counter. With 32 meters, run 32
            // returns to the first; 2000 runs make 62 full cycles, and the first 16 meters get one
            // more.
            Session& session = *open[idle.size() % open.size()];
            begin = Clock::now();
            session.meter->refresh(session.path, [&](const UsageSnapshot& again) {
                // The time is taken before the snapshots are compared, so the comparison counts in
                // the CPU figure but not in the latency.
                idle.push_back(seconds(Clock::now() - begin) * 1e6);
                unchanged = unchanged && again == session.first;
                if (static_cast<int>(idle.size()) == idleRuns) {
                    loop.quit();
                } else {
                    next();
                }
            });
        };
        const double cpuBefore = processCpuSeconds();
        next();
        loop.exec();
        std::printf("refresh with nothing new: CPU %.1f us per refresh, both threads together\n",
                    (processCpuSeconds() - cpuBefore) * 1e6 / idleRuns);
    }
    // Ends this size here: the queue comparison and the check of the totals are skipped.
    if (!unchanged) {
        std::printf("FAIL: a refresh with nothing new changed a snapshot\n");
        return 1;
    }
    std::sort(idle.begin(), idle.end());
    // The indexes rely on the sorted, non-empty list. For 2000 runs they are 1000, 1800 and 1980;
    // for a single run all are 0.
    std::printf(
        "refresh with nothing new (%d runs over %zu meters): median %.1f us, p90 %.1f us, p99 %.1f us, max "
        "%.1f us\n",
        idleRuns, open.size(), idle[idle.size() / 2], idle[idle.size() * 9 / 10],
        idle[idle.size() * 99 / 100], idle.back());

    // The floor under that figure: the same round trip through a serial queue with an empty task.
    {
        SerialQueue queue(QStringLiteral("pippet.usage"));
        std::vector<double> hops;
        QEventLoop loop;
        Clock::time_point begin;
        std::function<void()> next = [&] {
            begin = Clock::now();
            // The returned 0 only gives the completion a result to receive; the chain works as for
            // the refreshes above, so the two figures can be compared.
            queue.async([] { return 0; },
                        [&](int) {
                            hops.push_back(seconds(Clock::now() - begin) * 1e6);
                            if (static_cast<int>(hops.size()) == idleRuns) {
                                loop.quit();
                            } else {
                                next();
                            }
                        });
        };
        const double cpuBefore = processCpuSeconds();
        next();
        loop.exec();
        const double cpu = (processCpuSeconds() - cpuBefore) * 1e6 / idleRuns;
        std::sort(hops.begin(), hops.end());
        std::printf(
            "empty task through a serial queue, for comparison: median %.1f us, p90 %.1f us, CPU %.1f us\n",
            hops[hops.size() / 2], hops[hops.size() * 9 / 10], cpu);
    }

    int failures = 0;
    // Includes the sessions whose meters were closed for the idle phase.
    for (const Session& session : sessions) {
        if (!matches(session, session.first)) {
            ++failures;
            std::printf("MISMATCH %s\n  got      %s\n  expected %s\n", qPrintable(session.id),
                        qPrintable(describe(session.first)), qPrintable(describe(session.expected)));
        }
    }
    std::printf("snapshot of the largest session: %s\n", qPrintable(describe(largestSession->first)));
    if (failures == 0) {
        std::printf("totals: all %zu sessions equal the generator's expected.json (tokens, models%s)\n",
                    sessions.size(), sessions.front().checkCost ? ", cost" : "");
    } else {
        std::printf("totals: %d of %zu sessions DIFFER from expected.json\n", failures, sessions.size());
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription("Usage meter benchmark on generated transcripts.");
    options.addHelpOption();
    const QCommandLineOption generator(
        "generator", "Path of gen_transcript.py.", "path",
        QDir::cleanPath(QStringLiteral(PIPPET_SOURCE_DIR) + "/../shared/bench/gen_transcript.py"));
    const QCommandLineOption sizes("sizes", "Comma-separated sizes in MiB.", "list", "100,500");
    const QCommandLineOption idleRuns("idle-runs", "Refreshes with nothing new to time.", "n", "2000");
    const QCommandLineOption rounds("rounds", "First refreshes to time, with new meters each.", "n", "3");
    const QCommandLineOption keep(
        "keep", "Generate into (or reuse) DIR/<size>mb instead of a temporary folder.", "dir");
    const QCommandLineOption fast("fast-fraction", "Share of fast messages, passed to the generator.", "f",
                                  "0");
    options.addOptions({generator, sizes, rounds, idleRuns, keep, fast});
    // Ends the process itself for --help or an unknown option.
    options.process(app);

    if (!QFileInfo::exists(options.value(generator))) {
        std::fprintf(stderr, "usage_bench: generator not found: %s (use --generator)\n",
                     qPrintable(options.value(generator)));
        return 2;
    }
    int status = 0;
    for (const QString& size : options.value(sizes).split(',', Qt::SkipEmptyParts)) {
        // Keeps the worst result while the remaining sizes still run: 1 for the first size and 0
        // for the second exit with 1.
        status = std::max(
            status,
            runSize(options.value(generator), size.toDouble(), std::max(1, options.value(rounds).toInt()),
                    std::max(1, options.value(idleRuns).toInt()), options.value(keep), options.value(fast)));
    }
    return status;
}
