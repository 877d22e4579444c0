// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace pippet {

// One loaded recognition model, decoding one phrase at a time from 16 kHz mono samples. Used from
// one thread at a time.
class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;
    // Starts a phrase, ending any phrase still open without a result.
    virtual void startPhrase() = 0;
    virtual void feed(const std::int16_t* samples, std::size_t count) = 0;
    // The best text of the open phrase so far; empty when none.
    virtual QString hypothesis() = 0;
    // Ends the open phrase and returns its final best text.
    virtual QString endPhrase() = 0;
};

// The recognition models installed on this machine.
class SpeechModels {
public:
    virtual ~SpeechModels() = default;
    // Locale identifiers with an installed model ("en-US"), in no particular order.
    virtual QStringList supportedLocales() const = 0;
    // Loads the model of an installed locale; none when it is missing or broken. Slow (up to a
    // second): never called on the main thread.
    virtual std::unique_ptr<SpeechRecognizer> load(const QString& locale) const = 0;
};

}  // namespace pippet
