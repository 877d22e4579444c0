// SPDX-License-Identifier: MIT
#include "platform/linux/PocketSphinxModels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cmath>
#include <cstdio>
#include <mutex>

#include <pocketsphinx.h>
#include <sphinxbase/ckd_alloc.h>
#include <sphinxbase/err.h>
#include <sphinxbase/ngram_model.h>

#include "common/Bundle.h"

namespace pippet {

namespace {

Q_LOGGING_CATEGORY(lcRecognizer, "pippet.voice")

// The share of the coding-request model when it is mixed with the general one, chosen on the
// tuning half of bench/recognition.
constexpr double requestsWeight = 0.3;

// pocketsphinx logs every step of a model load to standard error; the app's log stays quiet.
void silenceLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { err_set_logfp(nullptr); });
}

class PocketSphinxRecognizer final : public SpeechRecognizer {
public:
    explicit PocketSphinxRecognizer(ps_decoder_t* decoder, cmd_ln_t* config)
        : m_decoder(decoder), m_config(config) {}
    ~PocketSphinxRecognizer() override {
        if (m_open) ps_end_utt(m_decoder);
        ps_free(m_decoder);
        cmd_ln_free_r(m_config);
    }

    void startPhrase() override {
        if (m_open) ps_end_utt(m_decoder);
        m_open = ps_start_utt(m_decoder) == 0;
    }
    void feed(const std::int16_t* samples, std::size_t count) override {
        if (m_open) ps_process_raw(m_decoder, samples, count, FALSE, FALSE);
    }
    QString hypothesis() override {
        if (!m_open) return {};
        return text();
    }
    QString endPhrase() override {
        if (!m_open) return {};
        ps_end_utt(m_decoder);
        m_open = false;
        return text();
    }

private:
    QString text() {
        int32 score = 0;
        const char* hyp = ps_get_hyp(m_decoder, &score);
        return hyp ? QString::fromUtf8(hyp).simplified() : QString();
    }

    ps_decoder_t* m_decoder;
    cmd_ln_t* m_config;
    bool m_open = false;
};

// "en-us" is the locale "en-US"; a name without a region stays as it is.
QString localeOf(const QString& name) {
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    if (dash <= 0) return name;
    return name.left(dash).toLower() + QLatin1Char('-') + name.mid(dash + 1).toUpper();
}

}  // namespace

PocketSphinxModels::PocketSphinxModels(QString folder, QString requestsFolder)
    : m_folder(std::move(folder)), m_requestsFolder(std::move(requestsFolder)) {}

QString PocketSphinxModels::defaultFolder() {
    const QString override = qEnvironmentVariable("PIPPET_SPEECH_MODELS");
    return override.isEmpty() ? QStringLiteral("/usr/share/pocketsphinx/model") : override;
}

QString PocketSphinxModels::defaultRequestsFolder() {
    return QString::fromStdString((Bundle::resources() / "speech").string());
}

namespace {

struct Files {
    QString acoustic, dictionary, language;
};

// The files of the model in `folder`'s subfolder `name`; none when one is missing.
std::optional<Files> filesOf(const QString& folder, const QString& name) {
    const QDir dir(folder + QLatin1Char('/') + name);
    Files files{dir.filePath(name), dir.filePath(name + QStringLiteral(".dict")),
                dir.filePath(name + QStringLiteral(".lm.bin"))};
    if (!QFileInfo::exists(files.dictionary)) {
        const QStringList dicts = dir.entryList({QStringLiteral("*.dict")}, QDir::Files, QDir::Name);
        if (dicts.isEmpty()) return std::nullopt;
        files.dictionary = dir.filePath(dicts.first());
    }
    if (!QFileInfo(files.acoustic).isDir() || !QFileInfo::exists(files.language)) return std::nullopt;
    return files;
}

}  // namespace

QStringList PocketSphinxModels::supportedLocales() const {
    QStringList locales;
    for (const QString& name : QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (filesOf(m_folder, name)) locales.append(localeOf(name));
    return locales;
}

namespace {

// Teaches the decoder the words of the request model that the general dictionary lacks.
bool addWords(ps_decoder_t* decoder, const QString& dictionary) {
    QFile file(dictionary);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().simplified();
        const qsizetype space = line.indexOf(' ');
        if (line.isEmpty() || line.startsWith('#') || space <= 0) continue;
        const QByteArray word = line.left(space);
        if (char* known = ps_lookup_word(decoder, word.constData())) {
            ckd_free(known);
            continue;
        }
        if (ps_add_word(decoder, word.constData(), line.mid(space + 1).constData(), FALSE) < 0) return false;
    }
    return true;
}

// The general model and the request model mixed into one search; false when either is unreadable.
bool useRequestModel(ps_decoder_t* decoder, cmd_ln_t* config, const QByteArray& general,
                     const QString& requests, const QString& dictionary) {
    if (!addWords(decoder, dictionary)) return false;
    logmath_t* lmath = ps_get_logmath(decoder);
    ngram_model_t* models[2] = {
        ngram_model_read(config, general.constData(), NGRAM_AUTO, lmath),
        ngram_model_read(config, requests.toLocal8Bit().constData(), NGRAM_AUTO, lmath)};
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

// The decoder of the model in `folder`'s subfolder `name`, mixed with the request model in
// `requestsFolder`'s subfolder of the same name when there is one.
std::unique_ptr<SpeechRecognizer> decoderOf(const QString& folder, const QString& requestsFolder,
                                            const QString& name) {
    const auto files = filesOf(folder, name);
    if (!files) return nullptr;
    silenceLibraryLog();
    const QDir requestsDir(requestsFolder + QLatin1Char('/') + name);
    const QString requests = requestsDir.filePath(QStringLiteral("requests.lm"));
    const QString requestsDictionary = requestsDir.filePath(QStringLiteral("requests.dict"));
    const bool adapted = QFileInfo::exists(requests) && QFileInfo::exists(requestsDictionary);
    bool adaptedSearch = false;
    const QByteArray acoustic = files->acoustic.toLocal8Bit();
    const QByteArray dictionary = files->dictionary.toLocal8Bit();
    const QByteArray language = files->language.toLocal8Bit();
    // Dither keeps digital silence (a muted or virtual source) from upsetting the features. The
    // search is narrowed to what live captions and short commands need, which cuts its cost on a
    // core by a third or more: one pass only (no flat-lexicon rescoring), at most 15000 HMMs and
    // 10 word exits a frame, and an 8-frame phone lookahead. Narrower still loses words. The
    // language model comes after the decoder, once the words the request model adds are known.
    cmd_ln_t* config =
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.constData(), "-dict", dictionary.constData(),
                    "-logfn", "/dev/null", "-dither", "yes", "-fwdflat", "no", "-maxhmmpf", "15000",
                    "-maxwpf", "10", "-pl_window", "8", nullptr);
    if (!config) return nullptr;
    ps_decoder_t* decoder = ps_init(config);
    if (!decoder) {
        cmd_ln_free_r(config);
        return nullptr;
    }
    if (!adapted)
        qCWarning(lcRecognizer).noquote() << "on-device recognition: no coding-request model in"
                                          << requestsDir.path() << "- using the general English model alone";
    else if (!useRequestModel(decoder, config, language, requests, requestsDictionary))
        qCWarning(lcRecognizer).noquote()
            << "on-device recognition: the coding-request model in" << requestsDir.path()
            << "did not load - using the general English model alone";
    else
        adaptedSearch = true;
    if (!adaptedSearch && (ps_set_lm_file(decoder, "general", language.constData()) != 0 ||
                           ps_set_search(decoder, "general") != 0)) {
        ps_free(decoder);
        cmd_ln_free_r(config);
        return nullptr;
    }
    return std::make_unique<PocketSphinxRecognizer>(decoder, config);
}

}  // namespace

SpeechModels::Loader PocketSphinxModels::loader(const QString& locale) const {
    return [folder = m_folder, requestsFolder = m_requestsFolder,
            locale]() -> std::unique_ptr<SpeechRecognizer> {
        for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (localeOf(name).compare(locale, Qt::CaseInsensitive) != 0) continue;
            auto recognizer = decoderOf(folder, requestsFolder, name);
            if (!recognizer)
                qCWarning(lcRecognizer).noquote()
                    << "on-device recognition: the model in" << QDir(folder).filePath(name) << "did not load";
            return recognizer;
        }
        return nullptr;
    };
}

}  // namespace pippet
