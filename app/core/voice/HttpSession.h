// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <functional>

class QNetworkAccessManager;
class QThread;

namespace pippet {

// The process-wide network session of the cloud speech clients: one QNetworkAccessManager on a
// thread of its own, so requests and the work on their replies stay off the main thread. Nothing
// is cached or stored on disk. The thread stops when the application object goes away.
class HttpSession : public QObject {
    Q_OBJECT

public:
    // Created once, on first use, however many threads race to it.
    static HttpSession& instance();

    // Runs `job` on the session thread, after every job posted before it.
    void post(std::function<void()> job);
    QThread* sessionThread() const;

    // Only on the session thread.
    QNetworkAccessManager& manager();

private:
    HttpSession() = default;

    QNetworkAccessManager* m_manager = nullptr;
};

}  // namespace pippet
