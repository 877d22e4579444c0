// SPDX-License-Identifier: MIT
#include "voice/HttpSession.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QThread>

#include <atomic>
#include <mutex>

namespace pippet {

namespace {

std::once_flag started;
std::atomic<HttpSession*> session{nullptr};
QThread* sessionThreadObject = nullptr;

// Runs from the application object's destructor: finish the session thread so no request
// outlives the application; the session and its manager are deleted on that thread as it ends.
void stopSession() {
    if (!session.exchange(nullptr)) return;
    sessionThreadObject->quit();
    sessionThreadObject->wait();
}

}  // namespace

HttpSession* HttpSession::running() {
    std::call_once(started, [] {
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("pippet-http"));
        auto* made = new HttpSession;
        made->moveToThread(thread);
        QObject::connect(thread, &QThread::finished, made, &QObject::deleteLater);
        sessionThreadObject = thread;
        session = made;
        thread->start();
        qAddPostRoutine(stopSession);
    });
    return session.load();
}

bool HttpSession::post(std::function<void()> job) {
    HttpSession* target = running();
    if (!target) return false;
    return QMetaObject::invokeMethod(target, std::move(job), Qt::QueuedConnection);
}

QThread* HttpSession::sessionThread() {
    return running() ? sessionThreadObject : nullptr;
}

QNetworkAccessManager& HttpSession::manager() {
    HttpSession* self = running();
    Q_ASSERT(self && QThread::currentThread() == self->thread());
    if (!self->m_manager) {
        self->m_manager = new QNetworkAccessManager(self);
        // Every request decides its own redirects (HTTP::send); no cache is set, so nothing is stored.
        self->m_manager->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    }
    return *self->m_manager;
}

}  // namespace pippet
