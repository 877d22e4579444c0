// SPDX-License-Identifier: MIT
#pragma once

#include <QVariantMap>

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace pippet {

// The events that arrived from the bus and wait for the main thread. Any program on the session bus
// can post them, so what one message may hold and how many may wait are both bounded: oversized or
// malformed messages are dropped at the door, and when the main thread falls behind the oldest
// waiting events make room for the newest, which decide the faces. Pictures and emotions go first:
// a face keeps only the last few of them anyway, while a stop or a prompt among them decides what it
// shows next, and the bus may well deliver a session's stop before the end of a burst of its
// pictures. Thread-safe.
class EventIntake {
public:
    using Pair = std::pair<std::string_view, std::string_view>;

    static constexpr std::size_t capacity = 256;         // events waiting at most
    static constexpr std::size_t maxPairs = 16;          // keys of one event
    static constexpr std::size_t maxKeyBytes = 64;
    static constexpr std::size_t maxMessageBytes = 256 * 1024;  // all keys and values of one event
    // Characters kept of a value: the reply text of a stop as pipctl cuts it, anything else as long
    // as any name or id of a session.
    static constexpr qsizetype maxTextChars = 20000;
    static constexpr qsizetype maxValueChars = 256;

    // Called on the offering thread when the queue goes from empty to not empty.
    explicit EventIntake(std::function<void()> wake = {}) : m_wake(std::move(wake)) {}

    // One message's key/value pairs, in order; a repeated key keeps its last value. False when the
    // message was dropped.
    bool offer(const std::vector<Pair>& pairs);
    // Counts a message of the wrong shape (for the figures only).
    void reject();

    // Up to `count` events, oldest first.
    std::vector<QVariantMap> take(std::size_t count);
    std::size_t waiting() const;

    struct Counts {
        std::size_t accepted = 0;
        std::size_t rejected = 0;  // oversized or malformed
        std::size_t displaced = 0;  // pushed out by newer events
    };
    Counts counts() const;

private:
    struct Waiting {
        QVariantMap info;
        bool passing = false;  // a picture or an emotion
    };

    std::function<void()> m_wake;
    mutable std::mutex m_mutex;
    std::deque<Waiting> m_events;
    Counts m_counts;
};

}  // namespace pippet
