// SPDX-License-Identifier: MIT
#include "usage/UsageSnapshot.h"

namespace pippet {

bool UsageSnapshot::operator==(const UsageSnapshot& other) const {
    // QDateTime compares instants, whatever time zone each carries.
    return input == other.input && cacheWrite == other.cacheWrite && cacheRead == other.cacheRead &&
           output == other.output && cost == other.cost && costIsPartial == other.costIsPartial &&
           start == other.start && models == other.models;
}

}  // namespace pippet
