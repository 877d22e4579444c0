// SPDX-License-Identifier: MIT
#include "common/SystemClock.h"

namespace pippet {

// Asks Qt for the UTC time and the system zone afresh on each call.
QDateTime SystemClock::now() const {
    return QDateTime::currentDateTimeUtc();
}

QTimeZone SystemClock::timeZone() const {
    return QTimeZone::systemTimeZone();
}

}  // namespace pippet
