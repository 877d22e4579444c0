// SPDX-License-Identifier: MIT
#pragma once

#include "voice/HttpSession.h"
#include "voice/VoiceError.h"

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

namespace pippet {

namespace detail {

// Carries one finished call to the caller's thread. Lives on the session thread; a queued
// connection to the caller's context object drops the delivery if that object is gone.
class VoiceCallRelay : public QObject {
    Q_OBJECT

signals:
    void finished();
};

}  // namespace detail

// A cloud speech request in flight, as its caller sees it. The work runs on the session thread;
// the result reaches the caller's callback once, on the thread of the caller's context object.
class VoiceCall {
public:
    template <typename T>
    using Done = std::function<void(VoiceResult<T>)>;

    VoiceCall() = default;

    // Runs `work` on the session thread. Whatever it passes first to its finish function reaches
    // `done` on `context`'s thread, unless `context` is destroyed before then.
    template <typename T>
    static VoiceCall start(QObject* context, Done<T> done,
                           std::function<void(const VoiceCall&, Done<T>)> work);

    // From any thread: the request is aborted and fails as a transport error ("Operation canceled").
    void cancel() const;

    // Session thread only: whether cancel() has arrived, and how to abort the request in flight.
    bool isCancelled() const { return m_state && m_state->cancelled; }
    void setAbort(std::function<void()> abort) const {
        if (m_state) m_state->abort = std::move(abort);
    }

private:
    struct State {
        bool cancelled = false;
        std::function<void()> abort;
    };

    std::shared_ptr<State> m_state;
};

template <typename T>
VoiceCall VoiceCall::start(QObject* context, Done<T> done,
                           std::function<void(const VoiceCall&, Done<T>)> work) {
    Q_ASSERT(context);
    QThread* sessionThread = HttpSession::sessionThread();
    VoiceCall call;
    if (!sessionThread) return call;  // the application is shutting down
    call.m_state = std::make_shared<State>();
    auto result = std::make_shared<std::optional<VoiceResult<T>>>();
    auto* relay = new detail::VoiceCallRelay;
    QObject::connect(
        relay, &detail::VoiceCallRelay::finished, context,
        [result, done = std::move(done)] {
            if (*result && done) done(std::move(**result));
        },
        Qt::QueuedConnection);
    relay->moveToThread(sessionThread);
    Done<T> finish = [relay, result](VoiceResult<T> value) {
        if (*result) return;
        *result = std::move(value);
        emit relay->finished();
        relay->deleteLater();
    };
    HttpSession::post([call, work = std::move(work), finish = std::move(finish)] { work(call, finish); });
    return call;
}

}  // namespace pippet
