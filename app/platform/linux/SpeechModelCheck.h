// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stop_token>

#include "platform/linux/PocketSphinxDecoder.h"

namespace pippet {

// Tries a speech model in a process of its own, libexec/pippet/pippet-speech-check, before the app
// loads it in its own: pocketsphinx ends (exit(1)) or crashes the process that loads some damaged
// models. A model that loaded is remembered in a small file in the user's cache, by a fingerprint
// of every file its load reads (path, device, inode, size, modification time), so it is tried
// again only once one of them has changed. Loads on several threads may check at once.
class SpeechModelCheck {
public:
    struct Options {
        std::filesystem::path program;  // the check program
        // The models known to load; none when empty. One that cannot be written costs the check
        // next time, nothing more.
        std::filesystem::path verdicts;
        // A check still running by then (a model file on a hung file system) is killed.
        std::chrono::milliseconds limit;
    };
    // The bundle's program, $XDG_CACHE_HOME/dev.hollin.pippet/speech-models, and a limit a little
    // past the one after which a phrase stops waiting for its model.
    static Options defaults();

    explicit SpeechModelCheck(Options options) : m_options(std::move(options)) {}
    ~SpeechModelCheck() { stop(); }
    SpeechModelCheck(const SpeechModelCheck&) = delete;
    SpeechModelCheck& operator=(const SpeechModelCheck&) = delete;

    // Why the model does not load; none when it loads. A model remembered answers at once, any
    // other waits for its check, up to the limit.
    std::optional<QString> failure(const PocketSphinxFiles& files);
    // Kills the checks under way, whose loads then fail, and refuses further ones: the app quits.
    void stop() { m_stop.request_stop(); }
    bool stopped() const { return m_stop.stop_requested(); }

private:
    std::optional<QString> run(const PocketSphinxFiles& files);
    bool remembered(const QByteArray& fingerprint) const;
    void remember(const QByteArray& fingerprint) const;

    const Options m_options;
    std::stop_source m_stop;
};

}  // namespace pippet
