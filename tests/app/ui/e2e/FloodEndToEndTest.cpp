// SPDX-License-Identifier: MIT
#include <systemd/sd-bus.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <random>

#include "AppWorld.h"
#include "shared/Attachment.h"

namespace pippet {
namespace {

using test::AppWorld;
using test::waitUntil;
namespace fs = std::filesystem;

constexpr const char* path = "/dev/hollin/pippet";
constexpr const char* interface = "dev.hollin.pippet";
constexpr const char* member = "event";

// Sends `count` event signals as fast as the bus takes them, flushing every `batch`; `fill(i, m)`
// gives the arguments of the i-th and a negative errno on failure.
bool send(int count, int batch, const std::function<int(int, sd_bus_message*)>& fill) {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return false;
    int r = 0;
    for (int i = 0; i < count && r >= 0; ++i) {
        sd_bus_message* m = nullptr;
        r = sd_bus_message_new_signal(bus, &m, path, interface, member);
        if (r >= 0) r = fill(i, m);
        if (r >= 0) r = sd_bus_send(bus, m, nullptr);
        if (r == -ENOBUFS) r = sd_bus_flush(bus) >= 0 ? sd_bus_send(bus, m, nullptr) : r;
        if (i % batch == batch - 1 && r >= 0) r = sd_bus_flush(bus);
        sd_bus_message_unref(m);
    }
    sd_bus_flush_close_unref(bus);
    return r >= 0;
}

// Sends `count` event signals of every shape: valid events of every kind for `pid`, unknown kinds
// and pids, other signatures, many keys, and every hundredth a 1 MB value. Any program on the
// session bus can do this.
bool flood(int count, int pid) {
    const std::string big(1 << 20, 'x');
    const std::string self = std::to_string(pid);
    static const char* kinds[] = {"prompt", "tool",  "toolDone", "notify",
                                  "stop",   "emote", "icon",     "sessionStart"};
    static const char* details[] = {"Bash", "rocket", "happy", "permission_prompt", "", "question"};
    std::mt19937 rng(7);
    return send(count, 500, [&](int i, sd_bus_message* m) {
        int r = 0;
        const int variety = i % 100 == 99 ? 9 : int(rng() % 9);
        const char* kind = kinds[rng() % 8];
        const char* detail = details[rng() % 6];
        auto pairs = [&](std::initializer_list<std::pair<const char*, const char*>> list) {
            if (r >= 0) r = sd_bus_message_open_container(m, 'a', "{ss}");
            for (const auto& [key, value] : list)
                if (r >= 0) r = sd_bus_message_append(m, "{ss}", key, value);
            if (r >= 0) r = sd_bus_message_close_container(m);
        };
        switch (variety) {
            case 0:
            case 1:
            case 2:
            case 3:
                pairs({{"kind", kind}, {"pid", self.c_str()}, {"session", "s"}, {"detail", detail}});
                break;
            case 4:
                pairs({{"kind", "explode"}, {"pid", self.c_str()}});
                break;
            case 5:
                pairs({{"kind", kind}, {"pid", std::to_string(rng() % 4000000).c_str()}});
                break;
            case 6:
                r = sd_bus_message_append(m, "ss", kind, self.c_str());
                break;
            case 7:
                r = sd_bus_message_open_container(m, 'a', "{ss}");
                for (int k = 0; k < 2000 && r >= 0; ++k)
                    r = sd_bus_message_append(m, "{ss}", ("k" + std::to_string(k)).c_str(), "v");
                if (r >= 0) r = sd_bus_message_close_container(m);
                break;
            case 8:
                break;  // no arguments at all
            case 9:
                pairs({{"kind", "stop"},
                       {"pid", self.c_str()},
                       {"detail", big.c_str()},
                       {"text", big.c_str()}});
                break;
        }
        return r;
    });
}

// Sends `count` icon events named `name` for the session `pid`.
bool icons(int count, int pid, const std::string& name) {
    const std::string self = std::to_string(pid);
    return send(count, 100, [&](int, sd_bus_message* m) {
        return sd_bus_message_append(m, "a{ss}", 4, "kind", "icon", "pid", self.c_str(), "session", "s",
                                     "detail", name.c_str());
    });
}

// A figure of /proc/<pid>/status in kB ("VmRSS", "VmHWM"), or -1.
long statusKb(qint64 pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

// Starts a new peak: VmHWM counts from the resident size of now on.
void resetPeak(qint64 pid) {
    std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
}

TEST(FloodEndToEndTest, AfterABurstOfIconsAStopShowsDoneWithinSecondsAndMemoryComesBack) {
    if (const QString why = AppWorld::missing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    AppWorld world;
    ASSERT_TRUE(world.ready());
    ASSERT_TRUE(world.startApp()) << world.appErrors();
    auto session = world.openTerminal("claude", {QStringLiteral("-geometry"), QStringLiteral("80x24+0+0")});
    ASSERT_TRUE(session);
    ASSERT_TRUE(AppWorld::command(*session, "attach"));
    ASSERT_TRUE(waitUntil([&] { return world.faceSince(session->claudePid, 0).has_value(); }));
    const qint64 app = world.app()->processId();

    struct Burst {
        const char* what;
        int count;
        std::string name;
    };
    const Burst bursts[] = {{"5000 icons", 5000, "keycap_5"},
                            {"300 icons named with 1 MB each", 300, std::string(1 << 20, 'x')}};
    for (const Burst& burst : bursts) {
        SCOPED_TRACE(burst.what);
        // A new prompt first: a stop while the last one's "done" still holds would show no new face.
        ASSERT_TRUE(AppWorld::command(*session, "hook " + AppWorld::hookInput("UserPromptSubmit").string()));
        ASSERT_TRUE(waitUntil([&] {
            const QString face = world.widget(session->claudePid).value(QStringLiteral("face")).toString();
            return !face.isEmpty() && face != QLatin1String("done");
        }));
        const long before = statusKb(app, "VmRSS");
        resetPeak(app);
        ASSERT_TRUE(icons(burst.count, session->claudePid, burst.name));
        const qint64 sent = test::monotonicNanoseconds();
        ASSERT_TRUE(AppWorld::command(*session, "hook " + AppWorld::hookInput("Stop").string()));
        // "done" holds for 20 s: a stop that waits longer behind pictures is never seen.
        std::optional<qint64> done;
        waitUntil(
            [&] {
                for (const auto& face : world.faces())
                    if (face.pid == session->claudePid && face.time >= sent && face.id == "done")
                        done = face.time;
                return done.has_value();
            },
            std::chrono::seconds(30));
        ASSERT_TRUE(done) << "no \"done\" within 30 s of the stop";
        const long peak = statusKb(app, "VmHWM");
        // What the burst left behind: the resident size settles within seconds of the last face.
        long after = statusKb(app, "VmRSS");
        waitUntil([&] { return (after = statusKb(app, "VmRSS")) <= before + 50 * 1024; },
                  std::chrono::seconds(10));
        std::printf("%s: \"done\" %lld ms after the stop; memory %ld MB before, %ld MB peak, %ld MB after\n",
                    burst.what, (*done - sent) / 1'000'000, before / 1024, peak / 1024, after / 1024);
        // At most the picture on show and the few waiting behind it, well within the hold.
        EXPECT_LT(*done - sent, 18'000'000'000LL);
        EXPECT_LT(peak, before + 150 * 1024);
        EXPECT_LT(after, before + 50 * 1024);
        EXPECT_EQ(world.app()->state(), QProcess::Running);
    }
}

TEST(FloodEndToEndTest, AfterAFloodOfSignalsHooksChangeFacesAgainWithinSeconds) {
    if (const QString why = AppWorld::missing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    AppWorld world;
    ASSERT_TRUE(world.ready());
    ASSERT_TRUE(world.startApp()) << world.appErrors();

    // The flood is aimed at one attached session; a hook of another one must get through after it.
    QProcess target;
    target.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(target.waitForStarted());
    const int targetPid = int(target.processId());
    std::ofstream(world.data() / "attached" / (std::to_string(targetPid) + ".json"))
        << Attachment{targetPid, "flooded", "/tmp", ""}.encode();
    auto session = world.openTerminal("claude", {QStringLiteral("-geometry"), QStringLiteral("80x24+0+0")});
    ASSERT_TRUE(session);
    ASSERT_TRUE(AppWorld::command(*session, "attach"));
    ASSERT_TRUE(waitUntil([&] { return world.faceSince(session->claudePid, 0).has_value(); }));

    ASSERT_TRUE(flood(30000, targetPid));

    // Prompt and stop in turn until the session's face follows; each hook is a real pipctl run.
    const qint64 start = test::monotonicNanoseconds();
    bool answered = false;
    for (int turn = 0; turn < 20 && !answered; ++turn) {
        const char* hook = turn % 2 == 0 ? "Stop" : "UserPromptSubmit";
        const qint64 sent = test::monotonicNanoseconds();
        ASSERT_TRUE(AppWorld::command(*session, "hook " + AppWorld::hookInput(hook).string()));
        answered = waitUntil([&] { return world.faceSince(session->claudePid, sent).has_value(); },
                             std::chrono::milliseconds(1000));
    }
    EXPECT_TRUE(answered) << "no face changed in " << (test::monotonicNanoseconds() - start) / 1'000'000
                          << " ms after the flood";
    EXPECT_EQ(world.app()->state(), QProcess::Running);
    target.kill();
    target.waitForFinished();
}

}  // namespace
}  // namespace pippet
