// SPDX-License-Identifier: MIT
#include "voice/HttpSession.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QThread>

namespace pippet {

namespace {

QThread* sessionThreadInstance = nullptr;

// Runs from the application object's destructor: finish the session thread so no request
// outlives the application and the manager is destroyed on its own thread.
void stopSessionThread() {
    if (!sessionThreadInstance) return;
    sessionThreadInstance->quit();
    sessionThreadInstance->wait();
}

}  // namespace

HttpSession& HttpSession::instance() {
    static HttpSession* session = [] {
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("pippet-http"));
        auto* created = new HttpSession;
        created->moveToThread(thread);
        QObject::connect(thread, &QThread::finished, created, &QObject::deleteLater);
        thread->start();
        sessionThreadInstance = thread;
        qAddPostRoutine(stopSessionThread);
        return created;
    }();
    return *session;
}

void HttpSession::post(std::function<void()> job) {
    QMetaObject::invokeMethod(this, std::move(job), Qt::QueuedConnection);
}

QThread* HttpSession::sessionThread() const {
    return thread();
}

QNetworkAccessManager& HttpSession::manager() {
    Q_ASSERT(QThread::currentThread() == thread());
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        // Every request decides its own redirects (HTTP::send); no cache is set, so nothing is stored.
        m_manager->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    }
    return *m_manager;
}

}  // namespace pippet
