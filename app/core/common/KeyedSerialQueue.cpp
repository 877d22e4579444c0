// SPDX-License-Identifier: MIT
#include "common/KeyedSerialQueue.h"

namespace pippet {

KeyedSerialQueue::KeyedSerialQueue(const QString& label, SerialQueue::Quality quality)
    : m_label(label), m_quality(quality) {}

// The queues are ended one after another, but their workers run on meanwhile: waiting for one
// queue's last task leaves the others that much less to do.
KeyedSerialQueue::~KeyedSerialQueue() = default;

void KeyedSerialQueue::cancelPending() {
    for (auto& [key, lane] : m_lanes) lane.queue->cancelPending();
}

KeyedSerialQueue::Lane& KeyedSerialQueue::laneFor(const QString& key) {
    Lane& lane = m_lanes[key];
    if (!lane.queue) lane.queue = std::make_unique<SerialQueue>(m_label, m_quality);
    return lane;
}

void KeyedSerialQueue::finished(const QString& key) {
    const auto found = m_lanes.find(key);
    if (found == m_lanes.end() || --found->second.unfinished > 0) return;
    // Not from inside the queue's own delivery: it ends once that has returned, unless a task came
    // for the key meanwhile.
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, key] {
            const auto idle = m_lanes.find(key);
            if (idle != m_lanes.end() && idle->second.unfinished == 0) m_lanes.erase(idle);
        },
        Qt::QueuedConnection);
}

}  // namespace pippet
