// SPDX-License-Identifier: MIT
#include "voice/SystemVoices.h"

#include <algorithm>

namespace pippet::SystemVoices {

namespace {

// Prepares the system's voices for a menu: novelty voices are filtered out, the rest sorted by
// language, quality and name, and the result is cached in a function-level static.
QList<uint> scalars(const QString& text) {
    return text.normalized(QString::NormalizationForm_C).toUcs4();
}

}  // namespace

QList<SystemVoice> sorted(const QList<SystemVoice>& voices) {
    QList<SystemVoice> result;
    std::copy_if(voices.begin(), voices.end(), std::back_inserter(result),
                 [](const SystemVoice& voice) { return !voice.novelty; });
    std::stable_sort(result.begin(), result.end(), [](const SystemVoice& a, const SystemVoice& b) {
        const auto languageA = scalars(a.language), languageB = scalars(b.language);
        if (languageA != languageB) return languageA < languageB;
        if (a.quality != b.quality) return a.quality > b.quality;
        return scalars(a.name) < scalars(b.name);
    });
    return result;
}

// The reference stays valid for the whole process. Once the cache holds voices, `synthesizer` is
// no longer asked, so voices installed later do not appear.
const QList<SystemVoice>& list(SpeechSynthesizer& synthesizer) {
    // Kept once the synthesiser has answered: an empty first answer is asked again next time.
    static QList<SystemVoice> voices;
    if (voices.isEmpty()) voices = sorted(synthesizer.voices());
    return voices;
}

}  // namespace pippet::SystemVoices
