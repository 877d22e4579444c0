// SPDX-License-Identifier: MIT
#include "ring/RingItem.h"

namespace pippet {

// Maps ring items to their text names and back. The reverse lookup compares the text with the name
// of each listed item, so the names are spelled in this one switch and both directions agree.
QString rawValue(RingItem item) {
    switch (item) {
        case RingItem::cost:
            return QStringLiteral("cost");
        case RingItem::time:
            return QStringLiteral("time");
        case RingItem::sent:
            return QStringLiteral("sent");
        case RingItem::received:
            return QStringLiteral("received");
        case RingItem::total:
            return QStringLiteral("total");
        case RingItem::focus:
            return QStringLiteral("focus");
        case RingItem::mic:
            return QStringLiteral("mic");
        case RingItem::speaker:
            return QStringLiteral("speaker");
        case RingItem::pin:
            return QStringLiteral("pin");
        case RingItem::settings:
            return QStringLiteral("settings");
    }
    return {};
}

// The comparison is exact and case-sensitive: "cost" gives an item, "Cost" gives none.
std::optional<RingItem> ringItemFromRawValue(QStringView raw) {
    for (RingItem item : allRingItems)
        if (raw == rawValue(item)) return item;
    return std::nullopt;
}

}  // namespace pippet
