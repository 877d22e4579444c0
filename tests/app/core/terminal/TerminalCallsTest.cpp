// SPDX-License-Identifier: MIT
// Calls into terminals run on a queue per terminal: one that hangs holds up its own calls and no
// other terminal's.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/KeyedSerialQueue.h"
#include "common/VirtualScheduler.h"
#include "platform/fake/FakeTerminalServices.h"
#include "session/Typist.h"
#include "tests/app/platform/terminal/Desktop.h"

using namespace std::chrono_literals;
using pippet::HostApp;
using pippet::KeyedSerialQueue;
using pippet::SendResult;
using pippet::TerminalReply;
using pippet::Typist;

namespace {

// The work runs on real threads: a generous deadline for what comes back from them.
bool waitFor(const std::function<bool()>& condition) {
    return pippet::test::waitFor(condition, 20000);
}

// Tasks that wait inside until the test opens the gate (or, should a test fail first, for as long
// as the waits for their results).
struct Gate {
    // Guards open and inside. Both kinds of change, a task arriving and the gate opening, go
    // through the one condition variable, so every notification is notify_all: notify_one could
    // wake a waiter whose condition has not changed.
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int inside = 0;

    void pass() {
        std::unique_lock lock(mutex);
        // The arrival is counted and announced before the wait, so waitUntilInside sees a task as
        // soon as it is held here.
        ++inside;
        changed.notify_all();
        // The result is not looked at: after 20 s the task goes on as if the gate were open. Since
        // open is never set back, a task that comes after release() passes at once.
        changed.wait_for(lock, 20s, [this] { return open; });
        --inside;
    }
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    // Counts tasks held at this moment, not arrivals in total, as pass() takes each one off again
    // when it leaves. Returning true for 2 therefore means two tasks are in there side by side.
    bool waitUntilInside(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 20s, [&] { return inside >= count; });
    }
};

TEST(KeyedSerialQueue, TasksOfAKeyRunInOrderWhileOtherKeysGoOnAndIdleQueuesEnd) {
    Gate gate;
    KeyedSerialQueue queues(QStringLiteral("pippet.test"));
    // Written by the result callbacks without a lock, so the test relies on those running on its
    // own thread while waitFor waits. The tasks themselves run elsewhere.
    std::vector<std::string> delivered;
    std::thread::id first;
    std::thread::id second;
    queues.async(
        QStringLiteral("a"),
        [&] {
            // Stored before the gate holds the task. The test compares it after the results of "a"
            // have arrived, when neither task writes any more.
            first = std::this_thread::get_id();
            gate.pass();
            return std::string("a1");
        },
        [&](const std::string& result) { delivered.push_back(result); });
    queues.async(
        QStringLiteral("a"), [&] { second = std::this_thread::get_id(); },
        [&] { delivered.push_back("a2"); });
    queues.async(
        QStringLiteral("b"), [] { return std::string("b1"); },
        [&](const std::string& result) { delivered.push_back(result); });
    // Three tasks but two keys: the second task of "a" joins the queue that its first one opened.
    EXPECT_EQ(queues.queues(), 2u);

    ASSERT_TRUE(waitFor([&] { return !delivered.empty(); }));
    EXPECT_EQ(delivered, std::vector<std::string>{"b1"});  // while "a" still waits in its first task
    EXPECT_TRUE(waitFor([&] { return queues.queues() == 1u; })) << "the idle queue of \"b\" stays";

    gate.release();
    ASSERT_TRUE(waitFor([&] { return delivered.size() == 3u; }));
    EXPECT_EQ(delivered, (std::vector<std::string>{"b1", "a1", "a2"}));
    // The queue of "a" keeps one thread for both tasks, and the next line shows that it is not the
    // test's thread.
    EXPECT_EQ(first, second);
    EXPECT_NE(first, std::this_thread::get_id());
    EXPECT_TRUE(waitFor([&] { return queues.queues() == 0u; }));

    // A key used again gets a queue again.
    bool again = false;
    queues.async(
        QStringLiteral("a"), [] {}, [&] { again = true; });
    EXPECT_TRUE(waitFor([&] { return again; }));
}

TEST(KeyedSerialQueue, EndingWaitsForRunningTasksSideBySideAndDropsWhatIsLeft) {
    Gate gate;
    // Atomic, since the tasks of "a" and "b" raise it from two threads at once.
    std::atomic<int> ran = 0;
    int delivered = 0;
    {
        // Lives in a block of its own so that its destructor runs before the counts are checked.
        // Gate and counters are declared outside, because tasks still running during that
        // destructor use them by reference.
        KeyedSerialQueue queues(QStringLiteral("pippet.test"));
        for (const char* key : {"a", "b"}) {
            queues.async(
                QString::fromLatin1(key),
                [&] {
                    gate.pass();
                    ++ran;
                },
                [&] { ++delivered; });
            queues.async(
                QString::fromLatin1(key), [&] { ++ran; }, [&] { ++delivered; });
        }
        // Both first tasks run at once: a hung terminal does not make quitting wait for another.
        ASSERT_TRUE(gate.waitUntilInside(2));
        // Must come before the gate opens. The other way round, a first task could finish and its
        // queue start the second one, taking ran above 2.
        queues.cancelPending();
        gate.release();
    }
    EXPECT_EQ(ran, 2);
    // Gives a result that was posted in spite of the ending its chance to arrive; without this the
    // zero below would prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}

// Two sessions, each in a tmux server of its own shown by an xterm of its own: A (server /run/a,
// xterm 100, window 1) and B (server /run/b, xterm 110, window 2).
struct TwoTerminalsTest : testing::Test {
    // The order of the members matters. They are destroyed from the last to the first: typist goes
    // before the scheduler and services it refers to, and calls, whose end waits for running
    // tasks, goes while gate, aHangs and fake still exist.
    pippet::VirtualClock clock;
    pippet::VirtualScheduler scheduler{clock};
    pippet::FakeTerminalServices fake{&clock};
    Gate gate;
    // Set on the test's thread and read in the tmux reply, which runs on a queue's thread once the
    // services have calls set.
    std::atomic<bool> aHangs = false;
    KeyedSerialQueue calls{QStringLiteral("pippet.test")};
    Typist typist{fake.services, scheduler};

    void SetUp() override {
        // The offset keeps the two sets of ids apart. For B it is 10: terminal 110, server 310,
        // client 410, session 5010 on /dev/pts/10, and window 1 + 10 / 10 = 2.
        for (const auto& [suffix, offset] : {std::pair{"a", 0}, std::pair{"b", 10}}) {
            const int32_t terminal = 100 + offset;
            const int32_t server = 300 + offset;
            fake.processes.add(terminal, 1, "xterm");
            fake.processes.add(server, 1, "tmux: server");
            fake.processes.add(400 + offset, terminal, "tmux: client");
            auto& session = fake.processes.add(5000 + offset, server, "claude");
            session.tty = "/dev/pts/" + std::to_string(offset);
            // Socket path, server process and session number, so B gets "/run/b,310,0". The socket
            // is what later tells the calls to the two servers apart.
            session.environment["TMUX"] = std::string("/run/") + suffix + "," + std::to_string(server) + ",0";
            fake.windows.add(1 + offset / 10, terminal, QString(), QStringLiteral("XTerm"));
        }
        fake.windows.add(9, 999, QString(), QStringLiteral("Browser"));
        fake.windows.setActive(9);
        // The socket is the second argument of a tmux call. Pane, window and session ids are the
        // same on both servers, so nothing else in the replies but tty and client process shows
        // whose they are.
        fake.tmux.reply = [this](const QStringList& arguments, const QByteArray&) -> TerminalReply<QString> {
            const bool a = arguments.value(1) == QLatin1String("/run/a");
            if (a && aHangs) {
                gate.pass();
                return TerminalReply<QString>::silence();  // its time ran out
            }
            if (arguments.contains(QStringLiteral("list-panes")))
                return a ? QStringLiteral("/dev/pts/0\t%1\t@1\t$0\n")
                         : QStringLiteral("/dev/pts/10\t%1\t@1\t$0\n");
            if (arguments.contains(QStringLiteral("list-clients")))
                return a ? QStringLiteral("400\t/dev/pts/9\t$0\t1\n")
                         : QStringLiteral("410\t/dev/pts/9\t$0\t1\n");
            if (arguments.contains(QStringLiteral("display-message"))) return QStringLiteral("$0\n");
            return QString();
        };
    }
    // A test that stops at a failed assertion may leave a task at the gate. Opening it here spares
    // the destructor of calls the rest of the 20 s.
    void TearDown() override { gate.release(); }

    // Gives the tmux commands sent to one server, in order, each cut down to the word after the
    // socket. It reads the fake's list without a lock, so the queues have to be idle first.
    std::vector<QStringList> commandsTo(const char* socket) const {
        std::vector<QStringList> result;
        for (const auto& call : fake.tmux.calls)
            if (call.arguments.value(1) == QLatin1String(socket)) result.push_back(call.arguments.mid(2, 1));
        return result;
    }
};

TEST_F(TwoTerminalsTest, AHungTerminalHoldsUpNoOtherAndItsSendEndsUntyped) {
    auto a = HostApp::find(fake.services, 5000);
    auto b = HostApp::find(fake.services, 5010);
    ASSERT_TRUE(a && a->tmux() && b && b->tmux());
    // Both hosts were found while A still answered and no queue was in use. Dropping those calls
    // leaves commandsTo with what the two sends ask.
    fake.tmux.calls.clear();
    fake.services.calls = &calls;
    aHangs = true;

    std::optional<SendResult> sentA;
    std::optional<SendResult> sentB;
    typist.send(
        QStringLiteral("to a"), true,
        [&] {
            a->focus();
            return a;
        },
        [&](SendResult result) { sentA = result; });
    // B's send may start only when A's first call is known to hang. Otherwise B could be through
    // before A blocks, and the test would pass without showing anything.
    ASSERT_TRUE(gate.waitUntilInside(1));
    typist.send(
        QStringLiteral("to b"), true,
        [&] {
            b->focus();
            return b;
        },
        [&](SendResult result) { sentB = result; });
    ASSERT_TRUE(waitFor([&] {
        // Two kinds of time meet here: tmux answers from real threads, while the typist's checks
        // wait on the virtual clock. So every poll moves that clock on by one check.
        scheduler.advance(Typist::checkInterval);
        return sentB.has_value();
    })) << "B's send waited for A's terminal";
    EXPECT_EQ(sentB, SendResult::sent);
    EXPECT_FALSE(sentA);
    EXPECT_EQ(fake.windows.activations, std::vector<pippet::WindowId>{2});

    // A's terminal gives up its first call: A's send ends there, and nothing reaches A.
    gate.release();
    ASSERT_TRUE(waitFor([&] {
        scheduler.advance(Typist::checkInterval);
        return sentA.has_value();
    }));
    EXPECT_EQ(sentA, SendResult::noAnswer);
    // A minute of virtual time lets any step still scheduled for A happen. Waiting for the queues
    // to end after it means no thread is adding to the recorded calls when they are read.
    scheduler.advance(1min);
    ASSERT_TRUE(waitFor([&] { return calls.queues() == 0u; }));
    // The one command is the call that hung. It had been sent before the silence was known;
    // select-pane, which follows it for B, never goes out.
    EXPECT_EQ(commandsTo("/run/a"), std::vector<QStringList>{{"select-window"}});
    EXPECT_EQ(commandsTo("/run/b"), (std::vector<QStringList>{{"select-window"},
                                                              {"select-pane"},
                                                              {"display-message"},
                                                              {"load-buffer"},
                                                              {"paste-buffer"},
                                                              {"send-keys"}}));
    EXPECT_EQ(fake.windows.activations, std::vector<pippet::WindowId>{2});
    // B's text and its Return went through tmux, so not even the successful send pressed a key.
    EXPECT_TRUE(fake.input.presses.empty());
    // calls is declared after fake and destroyed before it, so the services must not go on
    // pointing to it.
    fake.services.calls = nullptr;
}

}  // namespace
