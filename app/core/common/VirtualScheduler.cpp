// SPDX-License-Identifier: MIT
#include "common/VirtualScheduler.h"

#include <algorithm>

namespace pippet {

// Keeps scheduled callbacks as shared entries and runs them as virtual time is advanced. add()
// stores an entry and gives the handle a reference to the same one; advance() repeatedly picks the
// earliest pending entry, moves the clock to its due time and calls it. Cancelling only clears a
// flag, and the next pass of advance() removes the entry, so callbacks may cancel or add entries
// while the loop runs.
class VirtualScheduler::Entry final : public Scheduler::Task {
public:
    void cancel() override { m_pending = false; }
    bool pending() const override { return m_pending; }

    qint64 m_due = 0;  // milliseconds since the epoch
    std::uint64_t m_sequence = 0;
    qint64 m_interval = 0;
    bool m_repeat = false;
    bool m_pending = true;
    std::shared_ptr<Callback> m_callback;
};

// Handles can outlive the scheduler because they share the entries; clearing the flag makes their
// pending() false.
VirtualScheduler::~VirtualScheduler() {
    for (auto& entry : m_entries) entry->m_pending = false;
}

Scheduler::Handle VirtualScheduler::after(Duration delay, Callback callback) {
    return add(std::max(delay, Duration::zero()), Duration::zero(), std::move(callback), false);
}

Scheduler::Handle VirtualScheduler::every(Duration interval, Callback callback) {
    // A zero interval would leave the due time where it is, and advance() would never end.
    const Duration step = std::max(interval, Duration(1));
    return add(step, step, std::move(callback), true);
}

Scheduler::Handle VirtualScheduler::add(Duration delay, Duration interval, Callback callback, bool repeat) {
    auto entry = std::make_shared<Entry>();
    entry->m_due = m_clock.msecsSinceEpoch() + delay.count();
    entry->m_sequence = m_nextSequence++;
    entry->m_interval = interval.count();
    entry->m_repeat = repeat;
    entry->m_callback = std::make_shared<Callback>(std::move(callback));
    m_entries.push_back(entry);
    return Handle(entry);
}

void VirtualScheduler::advance(Duration duration) {
    const qint64 target = m_clock.msecsSinceEpoch() + std::max(duration, Duration::zero()).count();
    for (;;) {
        std::erase_if(m_entries, [](const auto& entry) { return !entry->m_pending; });
        const auto next =
            std::min_element(m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) {
                return a->m_due != b->m_due ? a->m_due < b->m_due : a->m_sequence < b->m_sequence;
            });
        if (next == m_entries.end() || (*next)->m_due > target) break;
        const std::shared_ptr<Entry> entry = *next;
        // An entry can be overdue when the clock was set directly; time must not run backwards for
        // it.
        if (entry->m_due > m_clock.msecsSinceEpoch())
            m_clock.set(QDateTime::fromMSecsSinceEpoch(entry->m_due, Qt::UTC));
        // The entry is updated before the call, so a callback that cancels its own handle has the
        // last word. The next time counts from the due time: with a 500 ms interval, advancing
        // 1200 ms from 0 runs it at 500 and 1000 and leaves 1500 due.
        if (entry->m_repeat) {
            entry->m_due += entry->m_interval;
            entry->m_sequence = m_nextSequence++;
        } else {
            entry->m_pending = false;
        }
        const std::shared_ptr<Callback> callback = entry->m_callback;
        if (*callback) (*callback)();
    }
    if (target > m_clock.msecsSinceEpoch()) m_clock.set(QDateTime::fromMSecsSinceEpoch(target, Qt::UTC));
}

std::size_t VirtualScheduler::pendingCount() const {
    return std::count_if(m_entries.begin(), m_entries.end(),
                         [](const auto& entry) { return entry->m_pending; });
}

}  // namespace pippet
