// SPDX-License-Identifier: MIT
#include "common/VirtualClock.h"

#include <utility>

namespace pippet {

// Starts virtual time at a fixed default instant and converts a caller's start to UTC; the zone is
// kept separately.
QDateTime VirtualClock::defaultStart() {
    return QDateTime(QDate(2025, 1, 15), QTime(12, 0), Qt::UTC);
}

VirtualClock::VirtualClock(QDateTime start, QTimeZone zone) : m_now(start.toUTC()), m_zone(std::move(zone)) {}

}  // namespace pippet
