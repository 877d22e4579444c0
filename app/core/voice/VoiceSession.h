// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "ring/RingModel.h"
#include "session/Typist.h"

namespace pippet {

// A session as the voice controller drives it: its ring model (microphone state, level, caption
// text, conversation flag), its caption, its listening face and its sender. A QObject so the
// controller holds it weakly: a session that goes away drops out of every role.
class VoiceSession : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual RingModel& ring() = 0;
    // Shows or hides the caption; a repeated value does nothing.
    virtual void setCaption(bool on) = 0;
    // The listening face while the microphone records.
    virtual void setListening(bool on) = 0;
    // Types the text into the session's terminal; `done` runs once, on the main thread.
    virtual void send(const QString& text, bool submit, std::function<void(SendResult)> done) = 0;
};

}  // namespace pippet
