// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <memory>
#include <unordered_map>

#include "common/Scheduler.h"

namespace pippet {

// The production scheduler: Qt timers on the thread that owns this object. One-shots are precise;
// repeating timers of 100 ms or more may fire up to 5 % late, so that the event loop wakes once for
// all of them (five widgets' half-second ticks cost two wake-ups a second, not ten).
class QtScheduler final : public QObject, public Scheduler {
    Q_OBJECT

public:
    explicit QtScheduler(QObject* parent = nullptr);
    ~QtScheduler() override;

    Handle after(Duration delay, Callback callback) override;
    Handle every(Duration interval, Callback callback) override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    class Entry;
    Handle start(Duration interval, Callback callback, bool repeat);
    void drop(int timerId);

    std::unordered_map<int, std::shared_ptr<Entry>> m_entries;
};

}  // namespace pippet
