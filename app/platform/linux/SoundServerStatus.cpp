// SPDX-License-Identifier: MIT
#include "platform/linux/SoundServerStatus.h"

#include "common/SerialQueue.h"
#include "platform/linux/PulseCapture.h"

namespace pippet {

// Keeps the sound server's last answer and refreshes it in the background. Each getter first
// starts a check on the worker queue, then returns the stored value without waiting; the
// completion stores the new answer and emits changed() if it differs.
SoundServerStatus::SoundServerStatus(QObject* parent)
    : QObject(parent), m_queue(std::make_unique<SerialQueue>(QStringLiteral("pippet.soundserver"))) {}

SoundServerStatus::~SoundServerStatus() = default;

bool SoundServerStatus::microphoneAllowed() {
    refresh();
    return m_allowed;
}

bool SoundServerStatus::sourceAvailable() {
    refresh();
    return m_source;
}

void SoundServerStatus::refresh() {
    if (m_checking) return;
    m_checking = true;
    m_queue->async([] { return PulseCapture::serverStatus(); },
                   [this](PulseCapture::ServerStatus status) {
                       m_checking = false;
                       // Compared before the fields are overwritten; afterwards the two would
                       // always be equal.
                       const bool changedNow =
                           m_allowed != !status.accessDenied || m_source != status.sourceAvailable;
                       m_allowed = !status.accessDenied;
                       m_source = status.sourceAvailable;
                       if (changedNow) emit changed();
                   });
}

}  // namespace pippet
