// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <memory>
#include <unordered_map>

#include "common/Scheduler.h"

namespace pippet {

// The production scheduler: precise Qt timers on the thread that owns this object.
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
