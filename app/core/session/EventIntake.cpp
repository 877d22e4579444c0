// SPDX-License-Identifier: MIT
#include "session/EventIntake.h"

#include <algorithm>

namespace pippet {

// Checks and converts each message on the offering thread before taking the lock, then queues it
// for take() to drain from the front. The wake call comes just when the queue was empty, so a
// consumer that takes only part of it must come back by itself for the rest.
bool EventIntake::offer(const std::vector<Pair>& pairs) {
    std::size_t bytes = 0;
    bool shaped = pairs.size() <= maxPairs;
    for (const auto& [key, value] : pairs) {
        bytes += key.size() + value.size();
        if (key.empty() || key.size() > maxKeyBytes) shaped = false;
    }
    // Too many bytes or a bad key drops the whole message, while a long value is merely cut below.
    if (!shaped || bytes > maxMessageBytes) {
        reject();
        return false;
    }

    QVariantMap info;
    bool passing = false;
    for (const auto& [key, value] : pairs) {
        // A repeated key overwrites the flag as it does the map entry, so both follow the last
        // value.
        if (key == "kind") passing = value == "icon" || value == "emote";
        const QString name = QString::fromUtf8(key.data(), qsizetype(key.size()));
        const qsizetype limit = name == QLatin1String("text") ? maxTextChars : maxValueChars;
        // Characters, not bytes, and never half a surrogate pair.
        QString text = QString::fromUtf8(value.data(), qsizetype(value.size()));
        if (text.size() > limit) {
            qsizetype cut = limit;
            // With a limit of 256, a high surrogate at index 255 would lose its partner, so 255
            // units stay.
            if (text.at(cut - 1).isHighSurrogate()) --cut;
            text.truncate(cut);
        }
        info.insert(name, text);
    }

    bool wake = false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_events.size() >= capacity) {
            auto out = std::find_if(m_events.begin(), m_events.end(),
                                    [](const Waiting& each) { return each.passing; });
            // With nothing passing in the queue, the oldest event goes.
            m_events.erase(out == m_events.end() ? m_events.begin() : out);
            ++m_counts.displaced;
        }
        wake = m_events.empty();
        m_events.push_back({std::move(info), passing});
        ++m_counts.accepted;
    }
    // Runs after the lock is released: a callback that calls take() would otherwise deadlock on
    // the non-recursive mutex.
    if (wake && m_wake) m_wake();
    return true;
}

// Takes the lock itself, so it must not be called with the mutex held.
void EventIntake::reject() {
    const std::lock_guard lock(m_mutex);
    ++m_counts.rejected;
}

std::vector<QVariantMap> EventIntake::take(std::size_t count) {
    std::vector<QVariantMap> events;
    const std::lock_guard lock(m_mutex);
    while (!m_events.empty() && events.size() < count) {
        events.push_back(std::move(m_events.front().info));
        m_events.pop_front();
    }
    return events;
}

std::size_t EventIntake::waiting() const {
    const std::lock_guard lock(m_mutex);
    return m_events.size();
}

EventIntake::Counts EventIntake::counts() const {
    const std::lock_guard lock(m_mutex);
    return m_counts;
}

}  // namespace pippet
