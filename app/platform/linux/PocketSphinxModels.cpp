// SPDX-License-Identifier: MIT
#include "platform/linux/PocketSphinxModels.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <mutex>

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

namespace pippet {

namespace {

// pocketsphinx logs every step of a model load to standard error; the app's log stays quiet.
void silenceLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { err_set_logfp(nullptr); });
}

class PocketSphinxRecognizer final : public SpeechRecognizer {
public:
    explicit PocketSphinxRecognizer(ps_decoder_t* decoder, cmd_ln_t* config) : m_decoder(decoder), m_config(config) {}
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

PocketSphinxModels::PocketSphinxModels(QString folder) : m_folder(std::move(folder)) {}

QString PocketSphinxModels::defaultFolder() {
    const QString override = qEnvironmentVariable("PIPPET_SPEECH_MODELS");
    return override.isEmpty() ? QStringLiteral("/usr/share/pocketsphinx/model") : override;
}

std::optional<PocketSphinxModels::Files> PocketSphinxModels::filesOf(const QString& name) const {
    const QDir dir(m_folder + QLatin1Char('/') + name);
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

QStringList PocketSphinxModels::supportedLocales() const {
    QStringList locales;
    for (const QString& name : QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (filesOf(name)) locales.append(localeOf(name));
    return locales;
}

std::unique_ptr<SpeechRecognizer> PocketSphinxModels::load(const QString& locale) const {
    for (const QString& name : QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (localeOf(name).compare(locale, Qt::CaseInsensitive) != 0) continue;
        const auto files = filesOf(name);
        if (!files) return nullptr;
        silenceLibraryLog();
        const QByteArray acoustic = files->acoustic.toLocal8Bit();
        const QByteArray dictionary = files->dictionary.toLocal8Bit();
        const QByteArray language = files->language.toLocal8Bit();
        // Dither keeps digital silence (a muted or virtual source) from upsetting the features. The
        // search is narrowed to what live captions and short commands need, which cuts its cost on a
        // core by a third or more: one pass only (no flat-lexicon rescoring), at most 15000 HMMs and
        // 10 word exits a frame, and an 8-frame phone lookahead. Narrower still loses words.
        cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.constData(), "-lm",
                                       language.constData(), "-dict", dictionary.constData(), "-logfn",
                                       "/dev/null", "-dither", "yes", "-fwdflat", "no",
                                       "-maxhmmpf", "15000", "-maxwpf", "10", "-pl_window", "8", nullptr);
        if (!config) return nullptr;
        ps_decoder_t* decoder = ps_init(config);
        if (!decoder) {
            cmd_ln_free_r(config);
            return nullptr;
        }
        return std::make_unique<PocketSphinxRecognizer>(decoder, config);
    }
    return nullptr;
}

}  // namespace pippet
