// SPDX-License-Identifier: MIT
#include "platform/linux/PocketSphinxDecoder.h"

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <mutex>

#include <pocketsphinx.h>
#include <sphinxbase/ckd_alloc.h>
#include <sphinxbase/err.h>
#include <sphinxbase/ngram_model.h>

namespace pippet {

namespace {

// The share of the coding-request model when it is mixed with the general one, chosen on the
// tuning half of bench/recognition.
constexpr double requestsWeight = 0.3;

// pocketsphinx logs every step of a model load to standard error; the app's log stays quiet.
void silenceLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { err_set_logfp(nullptr); });
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The line with every run of white space made one space, and none at either end.
std::string simplified(const std::string& line) {
    std::string out;
    bool gap = false;
    for (const char c : line) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') {
            gap = !out.empty();
            continue;
        }
        if (gap) out += ' ';
        gap = false;
        out += c;
    }
    return out;
}

// Teaches the decoder the words of the request model that the general dictionary lacks.
bool addWords(ps_decoder_t* decoder, const std::string& dictionary) {
    std::ifstream file(dictionary);
    if (!file) return false;
    std::string raw;
    while (std::getline(file, raw)) {
        const std::string line = simplified(raw);
        const std::size_t space = line.find(' ');
        if (line.empty() || line[0] == '#' || space == 0 || space == std::string::npos) continue;
        const std::string word = line.substr(0, space);
        if (char* known = ps_lookup_word(decoder, word.c_str())) {
            ckd_free(known);
            continue;
        }
        if (ps_add_word(decoder, word.c_str(), line.substr(space + 1).c_str(), FALSE) < 0) return false;
    }
    return !file.bad();
}

// The general model and the request model mixed into one search; false when either is unreadable.
bool useRequestModel(ps_decoder_t* decoder, cmd_ln_t* config, const PocketSphinxFiles& files) {
    if (!addWords(decoder, files.requestsDictionary)) return false;
    logmath_t* lmath = ps_get_logmath(decoder);
    ngram_model_t* models[2] = {ngram_model_read(config, files.language.c_str(), NGRAM_AUTO, lmath),
                                ngram_model_read(config, files.requests.c_str(), NGRAM_AUTO, lmath)};
    if (!models[0] || !models[1]) {
        for (ngram_model_t* model : models)
            if (model) ngram_model_free(model);
        return false;
    }
    char generalName[] = "general";
    char requestsName[] = "requests";
    char* names[2] = {generalName, requestsName};
    // The decoder mixes the models' scores after raising each to the language weight, so the shares
    // are raised to it too: the mix then follows the shares as a plain linear mixture would.
    const double languageWeight = cmd_ln_float32_r(config, "-lw");
    const float32 weights[2] = {float32(std::pow(1.0 - requestsWeight, languageWeight)),
                                float32(std::pow(double(requestsWeight), languageWeight))};
    ngram_model_t* mixed = ngram_model_set_init(config, models, names, weights, 2);
    // The set holds references of its own to both models: ours go either way.
    for (ngram_model_t* model : models) ngram_model_free(model);
    if (!mixed) return false;
    // The search keeps its own reference to the mixed model.
    const bool ok = ps_set_lm(decoder, "requests", mixed) == 0 && ps_set_search(decoder, "requests") == 0;
    ngram_model_free(mixed);
    return ok;
}

}  // namespace

std::unique_ptr<PocketSphinxDecoder> PocketSphinxDecoder::build(const PocketSphinxFiles& files) {
    silenceLibraryLog();
    // Dither keeps digital silence (a muted or virtual source) from upsetting the features. The
    // search is narrowed to what live captions and short commands need, which cuts its cost on a
    // core by a third or more: one pass only (no flat-lexicon rescoring), at most 15000 HMMs and
    // 10 word exits a frame, and an 8-frame phone lookahead. Narrower still loses words. The
    // language model comes after the decoder, once the words the request model adds are known.
    cmd_ln_t* config =
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", files.acoustic.c_str(), "-dict",
                    files.dictionary.c_str(), "-logfn", "/dev/null", "-dither", "yes", "-fwdflat", "no",
                    "-maxhmmpf", "15000", "-maxwpf", "10", "-pl_window", "8", nullptr);
    if (!config) return nullptr;
    ps_decoder_t* decoder = ps_init(config);
    if (!decoder) {
        cmd_ln_free_r(config);
        return nullptr;
    }
    Requests requests = Requests::missing;
    if (exists(files.requests) && exists(files.requestsDictionary))
        requests = useRequestModel(decoder, config, files) ? Requests::mixed : Requests::broken;
    if (requests != Requests::mixed && (ps_set_lm_file(decoder, "general", files.language.c_str()) != 0 ||
                                        ps_set_search(decoder, "general") != 0)) {
        ps_free(decoder);
        cmd_ln_free_r(config);
        return nullptr;
    }
    return std::unique_ptr<PocketSphinxDecoder>(new PocketSphinxDecoder(decoder, config, requests));
}

PocketSphinxDecoder::~PocketSphinxDecoder() {
    ps_free(m_decoder);
    cmd_ln_free_r(m_config);
}

}  // namespace pippet
