// SPDX-License-Identifier: MIT
#pragma once

#include <QMap>
#include <QMetaType>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace pippet {

// The bubbles of the ring, in ring order. Each is identified by its raw value, the case name.
enum class RingItem { cost, time, sent, received, total, focus, mic, speaker, pin, settings };

inline constexpr std::array<RingItem, 10> allRingItems{
    RingItem::cost,  RingItem::time, RingItem::sent,    RingItem::received, RingItem::total,
    RingItem::focus, RingItem::mic,  RingItem::speaker, RingItem::pin,      RingItem::settings,
};

// "cost", "time", ... "settings".
QString rawValue(RingItem item);
// Exactly the ten raw values; any other text gives no item.
std::optional<RingItem> ringItemFromRawValue(QStringView raw);

// Centre of each placed bubble relative to the emoji's centre, x to the right, y downwards.
using RingOffsets = QMap<RingItem, QSizeF>;

}  // namespace pippet

Q_DECLARE_METATYPE(pippet::RingItem)
