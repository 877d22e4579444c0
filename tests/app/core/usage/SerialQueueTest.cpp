// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/SerialQueue.h"

using pippet::SerialQueue;

namespace {

// Runs SerialQueue with a real worker thread and checks task order, the thread each callback runs
// on, destruction and cancelling. Tasks run on the worker, while results come back through the
// main thread's event loop, so a test must spin that loop before it can see one. Tasks and
// callbacks capture the tests' locals by reference.
TEST(SerialQueue, RunsTasksInOrderOnOneWorkerAndHandsResultsBackQueued) {
    SerialQueue queue("pippet.test");
    std::vector<int> ran;
    std::set<std::thread::id> workers;
    std::vector<int> delivered;
    bool onMain = true;
    QEventLoop loop;
    for (int i = 0; i < 50; ++i) {
        queue.async(
            [&, i] {
                // Only the worker touches `ran` and `workers`: no lock needed if tasks never overlap.
                ran.push_back(i);
                workers.insert(std::this_thread::get_id());
                EXPECT_TRUE(queue.isCurrent());
                return i * 2;
            },
            [&](int result) {
                onMain = onMain && QThread::currentThread() == QCoreApplication::instance()->thread();
                delivered.push_back(result);
                if (delivered.size() == 50) loop.quit();
            });
    }
    // Nothing can have arrived yet, even if the worker is done, because the main event loop has
    // not run.
    EXPECT_TRUE(delivered.empty());
    // A lost result then fails the size check after 20 seconds instead of hanging the test.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(delivered.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(ran[static_cast<size_t>(i)], i);
        EXPECT_EQ(delivered[static_cast<size_t>(i)], i * 2);
    }
    EXPECT_EQ(workers.size(), 1u);
    EXPECT_EQ(workers.count(std::this_thread::get_id()), 0u);
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueue, DestructionFinishesQueuedWorkAndDropsUndeliveredResults) {
    std::atomic<int> ran = 0;
    int delivered = 0;
    {
        // The inner scope destroys the queue while the counters its tasks refer to are still
        // alive.
        SerialQueue queue("pippet.test");
        for (int i = 0; i < 10; ++i) queue.async([&] { return ++ran; }, [&](int) { ++delivered; });
        queue.async([&] { ++ran; });
    }
    EXPECT_EQ(ran, 11);
    // Gives any result still posted to this thread its chance to run, so the zero below means it
    // was dropped.
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}

TEST(SerialQueue, CancelPendingDropsTasksNotYetStartedAndSurvivesThrowingTasks) {
    SerialQueue queue("pippet.test");
    std::mutex gate;
    // Holding the gate keeps the first task running, so the five queued behind it are still
    // pending when they are cancelled.
    std::unique_lock hold(gate);
    std::atomic<int> ran = 0;
    std::atomic<bool> started = false;
    queue.async([&] {
        started = true;
        std::lock_guard wait(gate);  // blocks until the test lets go
        ++ran;
    });
    for (int i = 0; i < 5; ++i) queue.async([&] { ++ran; });
    while (!started) std::this_thread::yield();
    // Must come after the first task has started; cancelled earlier, that task could be dropped
    // too and `ran` would end at 0.
    queue.cancelPending();
    hold.unlock();
    // If this exception ended the worker, the next task would never run and the loop would quit by
    // its timer.
    queue.async([] { throw std::runtime_error("boom"); });
    QEventLoop loop;
    queue.async([&] { return 0; }, [&](int) { loop.quit(); });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(ran, 1);
}

}  // namespace
