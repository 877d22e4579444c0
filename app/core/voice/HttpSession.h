// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <functional>

class QNetworkAccessManager;
class QThread;

namespace pippet {

// The process-wide network session of the cloud speech clients: one QNetworkAccessManager on a
// thread of its own, so requests and the work on their replies stay off the main thread. Nothing
// is cached or stored on disk. Created once on first use, however many threads race to it; the
// thread stops when the application object goes away.
class HttpSession : public QObject {
    Q_OBJECT

public:
    // Runs `job` on the session thread, after every job posted before it. False (and the job
    // dropped) once the session has stopped.
    static bool post(std::function<void()> job);
    // The session thread; null once the session has stopped.
    static QThread* sessionThread();
    // The network manager. Only on the session thread, inside a posted job.
    static QNetworkAccessManager& manager();

private:
    HttpSession() = default;
    static HttpSession* running();

    QNetworkAccessManager* m_manager = nullptr;
};

}  // namespace pippet
