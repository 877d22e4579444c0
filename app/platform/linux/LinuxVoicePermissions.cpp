// SPDX-License-Identifier: MIT
#include "platform/linux/LinuxVoicePermissions.h"

#include "platform/linux/SoundServerStatus.h"

namespace pippet {

// Answers both permission questions on the spot: each completion runs on the caller's thread
// before the method returns.
void LinuxVoicePermissions::microphone(std::function<void(bool)> completion) {
    completion(m_server.microphoneAllowed());
}

void LinuxVoicePermissions::speech(std::function<void(bool)> completion) {
    completion(!m_models.supportedLocales().isEmpty());
}

}  // namespace pippet
