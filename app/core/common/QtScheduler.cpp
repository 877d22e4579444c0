// SPDX-License-Identifier: MIT
#include "common/QtScheduler.h"

#include <QPointer>
#include <QTimerEvent>
#include <algorithm>

namespace pippet {

// Runs callbacks from Qt timers, with each live timer's id as the key to its entry in the
// scheduler's map. A timer event looks up the entry and calls its callback; cancelling and
// one-shot firing both retire the timer through drop(). An entry can outlive the scheduler, so it
// refers back through a QPointer.
class QtScheduler::Entry final : public Scheduler::Task {
public:
    Entry(QtScheduler* owner, int id, bool repeat, Callback callback)
        : m_owner(owner),
          m_id(id),
          m_repeat(repeat),
          m_callback(std::make_shared<Callback>(std::move(callback))) {}

    void cancel() override {
        if (!m_pending) return;
        // Cleared before drop() releases the map's share of this entry; a second cancel() then
        // returns early.
        m_pending = false;
        if (m_owner) m_owner->drop(m_id);
    }
    bool pending() const override { return m_pending; }

    QPointer<QtScheduler> m_owner;
    int m_id;
    bool m_repeat;
    bool m_pending = true;
    std::shared_ptr<Callback> m_callback;
};

QtScheduler::QtScheduler(QObject* parent) : QObject(parent) {}

QtScheduler::~QtScheduler() {
    for (auto& [id, entry] : m_entries) {
        // Makes a later cancel() return at once instead of reaching into a scheduler being
        // destroyed.
        entry->m_pending = false;
        killTimer(id);
    }
}

Scheduler::Handle QtScheduler::after(Duration delay, Callback callback) {
    return start(std::max(delay, Duration::zero()), std::move(callback), false);
}

Scheduler::Handle QtScheduler::every(Duration interval, Callback callback) {
    return start(std::max(interval, Duration(1)), std::move(callback), true);
}

Scheduler::Handle QtScheduler::start(Duration interval, Callback callback, bool repeat) {
    // Coarse timers may drift by about 5%, accepted only for slower repeats; one-shots stay
    // precise.
    const Qt::TimerType type = repeat && interval >= Duration(100) ? Qt::CoarseTimer : Qt::PreciseTimer;
    const int id = startTimer(interval, type);
    if (id == 0) return Handle();  // no event dispatcher on this thread
    auto entry = std::make_shared<Entry>(this, id, repeat, std::move(callback));
    m_entries.emplace(id, entry);
    return Handle(entry);
}

void QtScheduler::drop(int timerId) {
    killTimer(timerId);
    m_entries.erase(timerId);
}

void QtScheduler::timerEvent(QTimerEvent* event) {
    const auto found = m_entries.find(event->timerId());
    if (found == m_entries.end()) return;
    // This copy keeps the entry alive when drop() erases it from the map.
    const std::shared_ptr<Entry> entry = found->second;
    if (!entry->m_repeat) {
        // A one-shot is retired before its callback runs, so the callback already sees it as not
        // pending.
        entry->m_pending = false;
        drop(entry->m_id);
    }
    // Held here so the callback survives its handle being dropped while it runs.
    const std::shared_ptr<Callback> callback = entry->m_callback;
    if (*callback) (*callback)();
}

}  // namespace pippet
