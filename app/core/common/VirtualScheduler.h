// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/Scheduler.h"
#include "common/VirtualClock.h"

namespace pippet {

// A scheduler on virtual time for tests: nothing runs until advance().
class VirtualScheduler final : public Scheduler {
public:
    explicit VirtualScheduler(VirtualClock& clock) : m_clock(clock) {}
    ~VirtualScheduler() override;

    Handle after(Duration delay, Callback callback) override;
    Handle every(Duration interval, Callback callback) override;

    // Moves the clock forward by `duration`, running every callback that falls due on the way in
    // time order (ties in the order they were scheduled), with the clock set to each one's due time.
    // Callbacks scheduled by callbacks run too when they fall due inside the window.
    void advance(Duration duration);
    // Runs what is due now (zero delays) without moving the clock.
    void runDue() { advance(Duration::zero()); }

    // Callbacks still waiting (repeating ones count until cancelled).
    std::size_t pendingCount() const;

    VirtualClock& clock() { return m_clock; }

private:
    class Entry;
    Handle add(Duration delay, Duration interval, Callback callback, bool repeat);

    VirtualClock& m_clock;
    std::vector<std::shared_ptr<Entry>> m_entries;
    std::uint64_t m_nextSequence = 0;
};

}  // namespace pippet
