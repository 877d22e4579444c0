// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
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
    // Loads one model; none when it is missing or broken. Slow: a second, seconds on a busy
    // machine, for ever on a hung file system. It holds what it needs by value, so it may run on a
    // thread of its own and outlive the models object.
    using Loader = std::function<std::unique_ptr<SpeechRecognizer>()>;

    virtual ~SpeechModels() = default;
    // Locale identifiers with an installed model ("en-US"), in no particular order.
    virtual QStringList supportedLocales() const = 0;
    // The loader of an installed locale's model. Cheap: it touches no file.
    virtual Loader loader(const QString& locale) const = 0;
    // Loads at once, on the calling thread: never the main thread.
    std::unique_ptr<SpeechRecognizer> load(const QString& locale) const { return loader(locale)(); }
};

}  // namespace pippet
