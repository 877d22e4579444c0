// SPDX-License-Identifier: MIT
#pragma once

#include <QMetaType>

namespace pippet {

// The microphone state of one session, as the microphone bubble and the caption draw it.
enum class MicState {
    idle,          // nothing happens
    listening,     // the microphone is open and waiting for speech
    recording,     // speech is being recorded
    transcribing,  // a phrase is being turned into text
    speaking,      // a reply is being read aloud
};

}  // namespace pippet

Q_DECLARE_METATYPE(pippet::MicState)
