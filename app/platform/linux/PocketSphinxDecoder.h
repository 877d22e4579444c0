// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

struct ps_decoder_s;
struct cmd_ln_s;

namespace pippet {

// The files a decoder is built from, as paths in the file system's encoding.
struct PocketSphinxFiles {
    std::string acoustic;  // the acoustic model's folder
    std::string dictionary;
    std::string language;  // the general language model
    // The model of spoken coding requests and the pronunciations of its words that the dictionary
    // lacks; mixed with the general model when both are there.
    std::string requests;
    std::string requestsDictionary;
};

// One pocketsphinx decoder, set up the one way both the app's recogniser and the model check
// (pippet-speech-check) build it, so that what the check tries is what the app loads. No Qt.
//
// pocketsphinx ends the process (exit(1)) or crashes on some damaged model files rather than
// return an error: the app builds one only after the check, in a process of its own, built one.
class PocketSphinxDecoder {
public:
    // How the request model went into the search.
    enum class Requests { mixed, missing, broken };

    // The decoder, or none when the library refuses the model.
    static std::unique_ptr<PocketSphinxDecoder> build(const PocketSphinxFiles& files);
    ~PocketSphinxDecoder();
    PocketSphinxDecoder(const PocketSphinxDecoder&) = delete;
    PocketSphinxDecoder& operator=(const PocketSphinxDecoder&) = delete;

    ps_decoder_s* decoder() const { return m_decoder; }
    Requests requests() const { return m_requests; }

private:
    PocketSphinxDecoder(ps_decoder_s* decoder, cmd_ln_s* config, Requests requests)
        : m_decoder(decoder), m_config(config), m_requests(requests) {}

    ps_decoder_s* m_decoder;
    cmd_ln_s* m_config;
    Requests m_requests;
};

}  // namespace pippet
