// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QTimeZone>

namespace pippet {

// "Now" for every piece of logic that measures time. Production reads the system clock
// (SystemClock); tests move a VirtualClock by hand.
class Clock {
public:
    virtual ~Clock() = default;

    // The current instant, in UTC, to the millisecond.
    virtual QDateTime now() const = 0;
    // The user's time zone, for local hours and dates.
    virtual QTimeZone timeZone() const = 0;

    // The current instant as the user's local date and time.
    QDateTime localNow() const { return now().toTimeZone(timeZone()); }
    qint64 msecsSinceEpoch() const { return now().toMSecsSinceEpoch(); }
};

}  // namespace pippet
