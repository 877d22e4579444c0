// SPDX-License-Identifier: MIT
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace pippet {

// A serial work queue: one worker thread that runs tasks one after another in the order they were
// queued. Results go back to the thread that created the queue through its event loop, never while
// a caller is inside async(). Destroying the queue finishes the queued tasks, joins the thread and
// drops results not yet delivered, so no callback outlives the queue's owner.
class SerialQueue {
public:
    // How eagerly the worker competes for the CPU with the interface.
    enum class Quality { UserInitiated, Utility, Background };

    explicit SerialQueue(const QString& label, Quality quality = Quality::Utility);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    QString label() const { return m_label; }

    // Runs `task` on the worker thread.
    void async(std::function<void()> task);

    // Runs `work` on the worker thread, then `done(result)` on the creating thread's event loop.
    template <typename Work, typename Done>
    void async(Work work, Done done) {
        using Result = std::invoke_result_t<Work&>;
        QObject* home = m_home.get();
        async([home, work = std::move(work), done = std::move(done)]() mutable {
            if constexpr (std::is_void_v<Result>) {
                work();
                QMetaObject::invokeMethod(home, std::move(done), Qt::QueuedConnection);
            } else {
                QMetaObject::invokeMethod(
                    home, [done = std::move(done), result = work()]() mutable { done(std::move(result)); },
                    Qt::QueuedConnection);
            }
        });
    }

    // Drops the tasks that have not started; the running one finishes.
    void cancelPending();

    // True on the worker thread of this queue.
    bool isCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void run();

    QString m_label;
    Quality m_quality;
    // Lives on the creating thread and receives the results; destroyed after the worker has ended.
    std::unique_ptr<QObject> m_home;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace pippet
