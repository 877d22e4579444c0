// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <utility>

#include "common/SerialQueue.h"

namespace pippet {

// Serial queues found by a key and made on first use: the tasks of one key run one after another in
// the order they were queued, each key on a worker thread of its own, so a task that hangs holds up
// the tasks of its key and no others. A key's queue ends (and its thread with it) once its last
// result has been delivered. Used from the creating thread only; results come back through its
// event loop. Destroying it ends every queue as SerialQueue's destructor does; the queues run at
// once, so it waits about as long as the longest of their tasks, not their sum.
class KeyedSerialQueue {
public:
    explicit KeyedSerialQueue(const QString& label,
                              SerialQueue::Quality quality = SerialQueue::Quality::Utility);
    ~KeyedSerialQueue();
    KeyedSerialQueue(const KeyedSerialQueue&) = delete;
    KeyedSerialQueue& operator=(const KeyedSerialQueue&) = delete;

    // Runs `work` on the queue of `key`, then `done` with its result (none for void work) on the
    // creating thread's event loop.
    template <typename Work, typename Done>
    void async(const QString& key, Work work, Done done) {
        Lane& lane = laneFor(key);
        ++lane.unfinished;
        lane.queue->async(std::move(work), [this, key, done = std::move(done)](auto&&... result) mutable {
            done(std::forward<decltype(result)>(result)...);
            finished(key);
        });
    }

    // Drops the tasks that have not started, in every queue; the running ones finish. Their queues
    // stay until the end.
    void cancelPending();

    // How many keys have a queue now.
    std::size_t queues() const { return m_lanes.size(); }

private:
    struct Lane {
        std::unique_ptr<SerialQueue> queue;
        int unfinished = 0;  // tasks queued whose result has not been delivered yet
    };

    Lane& laneFor(const QString& key);
    void finished(const QString& key);

    QString m_label;
    SerialQueue::Quality m_quality;
    std::map<QString, Lane> m_lanes;
    // Ends idle queues after the delivery that left them idle; goes before the queues.
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
};

}  // namespace pippet
