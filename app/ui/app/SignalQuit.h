// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace pippet {

// Turns SIGTERM, SIGINT and SIGHUP into an orderly quit of the event loop, so that a logout or a
// kill still flushes the persona and removes "app.pid". One per process.
class SignalQuit : public QObject {
    Q_OBJECT

public:
    explicit SignalQuit(QObject* parent = nullptr);
    ~SignalQuit() override;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace pippet
