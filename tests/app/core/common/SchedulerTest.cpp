// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/QtScheduler.h"
#include "common/VirtualScheduler.h"

using namespace std::chrono_literals;
using pippet::Scheduler;
using pippet::VirtualClock;
using pippet::VirtualScheduler;

namespace {

// Checks the Scheduler contract on two implementations: the virtual one, where time passes only
// when a test advances it, and the Qt one on a real event loop. Callbacks made by note record
// their name and the virtual time in a shared log, so a single comparison covers order, due time
// and missing calls. A handle owns its timer, which is why tests keep handles in variables even
// when they never read them.
struct VirtualTime : testing::Test {
    VirtualClock clock;
    VirtualScheduler scheduler{clock};
    std::vector<std::string> log;

    qint64 elapsed() const { return VirtualClock::defaultStart().msecsTo(clock.now()); }
    // The name is captured by value because the callback runs long after this call has returned.
    Scheduler::Callback note(std::string name) {
        return [this, name] { log.push_back(name + "@" + std::to_string(elapsed())); };
    }
};

TEST_F(VirtualTime, RunsDueCallbacksInTimeOrderWithTheClockAtEachDueTime) {
    auto late = scheduler.after(300ms, note("late"));
    auto early = scheduler.after(100ms, note("early"));
    auto tie = scheduler.after(100ms, note("tie"));
    // Due one millisecond beyond the advanced second, so it must still be pending afterwards.
    auto never = scheduler.after(1001ms, note("never"));
    scheduler.advance(1s);
    // Equal due times keep the order in which they were scheduled.
    EXPECT_EQ(log, (std::vector<std::string>{"early@100", "tie@100", "late@300"}));
    EXPECT_EQ(elapsed(), 1000);
    EXPECT_FALSE(early.pending());
    EXPECT_TRUE(never.pending());
    EXPECT_EQ(scheduler.pendingCount(), 1u);
}

TEST_F(VirtualTime, CallbacksScheduledByCallbacksRunInsideTheWindow) {
    // Declared outside the callback: a handle local to it would be destroyed on return and cancel
    // the inner timer.
    Scheduler::Handle inner;
    auto outer = scheduler.after(100ms, [&] {
        note("outer")();
        inner = scheduler.after(50ms, note("inner"));
    });
    auto between = scheduler.after(120ms, note("between"));
    scheduler.advance(200ms);
    // The inner delay counts from the outer callback's due time, 100 + 50 = 150, and not from the
    // end of the window at 200; so it also runs after the one due at 120.
    EXPECT_EQ(log, (std::vector<std::string>{"outer@100", "between@120", "inner@150"}));
}

TEST_F(VirtualTime, RepeatingTimerFiresEachIntervalUntilCancelled) {
    auto ticks = scheduler.every(500ms, note("tick"));
    scheduler.advance(1600ms);
    EXPECT_EQ(log, (std::vector<std::string>{"tick@500", "tick@1000", "tick@1500"}));
    ticks.cancel();
    scheduler.advance(10s);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_FALSE(ticks.pending());
}

TEST_F(VirtualTime, DroppingOrReassigningAHandleCancelsAndDetachKeepsItRunning) {
    { auto dropped = scheduler.after(10ms, note("dropped")); }
    auto replaced = scheduler.after(10ms, note("replaced"));
    replaced = scheduler.after(20ms, note("replacement"));
    // The temporary handle dies at the end of this statement, so only detach keeps the callback
    // alive.
    scheduler.after(30ms, note("detached")).detach();
    scheduler.advance(1s);
    EXPECT_EQ(log, (std::vector<std::string>{"replacement@20", "detached@30"}));
}

TEST_F(VirtualTime, CallbackMayCancelItsOwnRepeatingTimer) {
    Scheduler::Handle ticks;
    int count = 0;
    ticks = scheduler.every(100ms, [&] {
        // Destroys the timer's handle while its own callback is running; the scheduler must
        // survive that and not fire again.
        if (++count == 2) ticks = Scheduler::Handle();
    });
    scheduler.advance(1s);
    EXPECT_EQ(count, 2);
}

TEST_F(VirtualTime, ZeroDelayRunsOnRunDueNotInsideAfter) {
    auto now = scheduler.after(0ms, note("now"));
    auto negative = scheduler.after(-5ms, note("negative"));
    // A negative delay counts as zero and does not jump ahead of the callback scheduled before it.
    EXPECT_TRUE(log.empty());
    scheduler.runDue();
    EXPECT_EQ(log, (std::vector<std::string>{"now@0", "negative@0"}));
}

TEST(QtScheduler, RunsOneShotsAndRepeatingTimersOnTheEventLoop) {
    pippet::QtScheduler scheduler;
    QEventLoop loop;
    QTimer::singleShot(5s, &loop, [&] { loop.exit(1); });  // guard against a hang only
    std::vector<std::string> log;
    Scheduler::Handle ticks;
    auto once = scheduler.after(0ms, [&] { log.push_back("once"); });
    auto cancelled = scheduler.after(0ms, [&] { log.push_back("cancelled"); });
    cancelled.cancel();
    int count = 0;
    ticks = scheduler.every(1ms, [&] {
        log.push_back("tick");
        // Cancels from inside the callback and then leaves the loop, so exactly three ticks are
        // logged.
        if (++count == 3) {
            ticks.cancel();
            loop.quit();
        }
    });
    // The result is 1 if the guard timer ended the loop, which fails the test instead of letting
    // it hang.
    ASSERT_EQ(loop.exec(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"once", "tick", "tick", "tick"}));
    EXPECT_FALSE(once.pending());
    EXPECT_FALSE(ticks.pending());
}

}  // namespace
