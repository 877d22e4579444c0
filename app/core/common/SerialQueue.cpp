// SPDX-License-Identifier: MIT
#include "common/SerialQueue.h"

#include <QLoggingCategory>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <exception>

namespace pippet {

namespace {

Q_LOGGING_CATEGORY(lcQueue, "pippet.queue")

// Linux applies nice values per thread: a lower priority for background work keeps the interface
// responsive while a large transcript is read.
int niceFor(SerialQueue::Quality quality) {
    switch (quality) {
        case SerialQueue::Quality::UserInitiated:
            return 0;
        case SerialQueue::Quality::Utility:
            return 4;
        case SerialQueue::Quality::Background:
            return 10;
    }
    return 0;
}

}  // namespace

SerialQueue::SerialQueue(const QString& label, Quality quality)
    : m_label(label), m_quality(quality), m_home(std::make_unique<QObject>()) {
    m_thread = std::thread([this] { run(); });
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) m_thread.join();
    // m_home goes after the worker: results posted to it and not yet delivered are dropped with it.
}

void SerialQueue::async(std::function<void()> task) {
    if (!task) return;
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void SerialQueue::cancelPending() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_tasks);
    }
    // The dropped tasks are destroyed here, outside the lock.
}

void SerialQueue::run() {
    // Thread names are limited to 15 bytes.
    pthread_setname_np(pthread_self(), m_label.toUtf8().left(15).constData());
    if (const int nice = niceFor(m_quality); nice != 0) {
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), nice);
    }
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_tasks.empty()) return;  // stopping, and everything queued has run
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // An exception must not end the thread and strand the tasks behind it.
        try {
            task();
        } catch (const std::exception& error) {
            qCWarning(lcQueue) << m_label << "task failed:" << error.what();
        } catch (...) {
            qCWarning(lcQueue) << m_label << "task failed";
        }
    }
}

}  // namespace pippet
