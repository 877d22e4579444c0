// SPDX-License-Identifier: MIT
#pragma once

#include "platform/SpeechRecognizer.h"
#include "platform/VoicePermissions.h"

namespace pippet {

class SoundServerStatus;

// Nothing asks the user here. The microphone is refused only when the sound server itself refuses
// this program; a machine without a server or a source is allowed and then reports "No microphone
// input" when capture starts. The server's last answer is used, so a press never waits for it.
// Speech recognition is allowed when a recognition model is installed.
class LinuxVoicePermissions final : public VoicePermissions {
public:
    LinuxVoicePermissions(const SpeechModels& models, SoundServerStatus& server)
        : m_models(models), m_server(server) {}

    void microphone(std::function<void(bool)> completion) override;
    void speech(std::function<void(bool)> completion) override;

private:
    const SpeechModels& m_models;
    SoundServerStatus& m_server;
};

}  // namespace pippet
