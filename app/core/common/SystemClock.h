// SPDX-License-Identifier: MIT
#pragma once

#include "common/Clock.h"

namespace pippet {

// The real wall clock and the system's time zone.
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    QTimeZone timeZone() const override;
};

}  // namespace pippet
