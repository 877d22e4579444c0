// SPDX-License-Identifier: MIT
#include "platform/linux/LinuxVoicePermissions.h"

#include "platform/linux/PulseCapture.h"

namespace pippet {

void LinuxVoicePermissions::microphone(std::function<void(bool)> completion) {
    completion(!PulseCapture::accessDenied());
}

void LinuxVoicePermissions::speech(std::function<void(bool)> completion) {
    completion(!m_models.supportedLocales().isEmpty());
}

}  // namespace pippet
