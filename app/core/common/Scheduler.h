// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace pippet {

// Delays and repeating timers for logic that waits. Production runs them on the Qt event loop
// (QtScheduler); tests run them on virtual time (VirtualScheduler). Callbacks run on the thread
// that owns the scheduler, never inside after() or every().
class Scheduler {
public:
    using Duration = std::chrono::milliseconds;
    using Callback = std::function<void()>;

    // One scheduled callback as the scheduler keeps it.
    class Task {
    public:
        virtual ~Task() = default;
        virtual void cancel() = 0;
        virtual bool pending() const = 0;
    };

    // Owns a scheduled callback: cancelling, reassigning or destroying the handle stops it, so a
    // callback never outlives the object that holds its handle. detach() lets it run unowned.
    class Handle {
    public:
        Handle() = default;
        explicit Handle(std::shared_ptr<Task> task) : m_task(std::move(task)) {}
        Handle(Handle&& other) noexcept = default;
        Handle& operator=(Handle&& other) noexcept {
            if (this != &other) {
                cancel();
                m_task = std::move(other.m_task);
            }
            return *this;
        }
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
        ~Handle() { cancel(); }

        // Idempotent; safe from inside the callback itself.
        void cancel() {
            if (auto task = std::move(m_task)) task->cancel();
        }
        // A one-shot that has not run yet, or a repeating timer that was not cancelled.
        bool pending() const { return m_task && m_task->pending(); }
        // Gives up ownership: the callback still runs when due, and can no longer be cancelled.
        void detach() { m_task.reset(); }

    private:
        std::shared_ptr<Task> m_task;
    };

    virtual ~Scheduler() = default;

    // Runs `callback` once, `delay` from now (a negative delay counts as zero).
    [[nodiscard]] virtual Handle after(Duration delay, Callback callback) = 0;
    // Runs `callback` every `interval` (at least 1 ms), the first time one interval from now.
    [[nodiscard]] virtual Handle every(Duration interval, Callback callback) = 0;
};

}  // namespace pippet
