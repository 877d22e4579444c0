// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

#include "common/Clock.h"

namespace pippet {

// A clock that moves only when told. Drive it through VirtualScheduler::advance so that
// callbacks fall due on the way; set() and advance() here move time without running anything.
class VirtualClock final : public Clock {
public:
    // 2025-01-15 12:00:00 UTC: a weekday noon, far from any night-time rule.
    static QDateTime defaultStart();

    explicit VirtualClock(QDateTime start = defaultStart(), QTimeZone zone = QTimeZone::utc());

    QDateTime now() const override { return m_now; }
    QTimeZone timeZone() const override { return m_zone; }

    void set(const QDateTime& instant) { m_now = instant.toUTC(); }
    void advance(std::chrono::milliseconds duration) { m_now = m_now.addMSecs(duration.count()); }
    void setTimeZone(const QTimeZone& zone) { m_zone = zone; }

private:
    QDateTime m_now;
    QTimeZone m_zone;
};

}  // namespace pippet
