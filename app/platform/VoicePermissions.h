// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace pippet {

// Whether voice may use the microphone and the recogniser. There are no prompts on this platform:
// the answers come at once, on the calling (main) thread.
class VoicePermissions {
public:
    virtual ~VoicePermissions() = default;
    virtual void microphone(std::function<void(bool)> completion) = 0;
    virtual void speech(std::function<void(bool)> completion) = 0;
};

}  // namespace pippet
