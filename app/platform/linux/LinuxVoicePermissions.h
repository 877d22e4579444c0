// SPDX-License-Identifier: MIT
#pragma once

#include "platform/SpeechRecognizer.h"
#include "platform/VoicePermissions.h"

namespace pippet {

// Nothing asks the user here. The microphone is refused only when the sound server itself refuses
// this program; a machine without a server or a source is allowed and then reports "No microphone
// input" when capture starts. Speech recognition is allowed when a recognition model is installed.
class LinuxVoicePermissions final : public VoicePermissions {
public:
    explicit LinuxVoicePermissions(const SpeechModels& models) : m_models(models) {}

    void microphone(std::function<void(bool)> completion) override;
    void speech(std::function<void(bool)> completion) override;

private:
    const SpeechModels& m_models;
};

}  // namespace pippet
