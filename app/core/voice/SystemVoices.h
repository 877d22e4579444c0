// SPDX-License-Identifier: MIT
#pragma once

#include "platform/SpeechSynthesizer.h"

#include <QList>

// The system voices the voice settings offer.
namespace pippet::SystemVoices {

// Novelty voices left out; the rest ordered by language, then quality (best first), then name,
// comparing code points after NFC normalisation; ties keep the system's order.
QList<SystemVoice> sorted(const QList<SystemVoice>& voices);

// sorted() of the synthesiser's voices, computed on the first call that finds some and kept for
// the process. Main thread only.
const QList<SystemVoice>& list(SpeechSynthesizer& synthesizer);

}  // namespace pippet::SystemVoices
