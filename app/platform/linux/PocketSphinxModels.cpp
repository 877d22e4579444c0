// SPDX-License-Identifier: MIT
#include "platform/linux/PocketSphinxModels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <pocketsphinx.h>

#include "common/Bundle.h"
#include "platform/linux/PocketSphinxDecoder.h"

namespace pippet {

namespace {

// Finds pocketsphinx models in the subfolders of one folder and turns them into recognisers.
// supportedLocales() and the function made by loader() walk the same subfolders and name them
// through localeOf(), so a listed locale can be found again for loading. Loading goes from
// filesOf() to the model check and only then to PocketSphinxDecoder::build. The recogniser expects
// startPhrase, then feed as often as needed, then endPhrase, with hypothesis available in between.
Q_LOGGING_CATEGORY(lcRecognizer, "pippet.voice")

class PocketSphinxRecognizer final : public SpeechRecognizer {
public:
    // Needs a decoder that is not null, since it is dereferenced here. m_owner is declared before
    // m_decoder and so is already set when the second initialiser reads it.
    explicit PocketSphinxRecognizer(std::unique_ptr<PocketSphinxDecoder> decoder)
        : m_owner(std::move(decoder)), m_decoder(m_owner->decoder()) {}
    // Ends an open utterance while the decoder still exists; m_owner frees it afterwards.
    ~PocketSphinxRecognizer() override {
        if (m_open) ps_end_utt(m_decoder);
    }

    void startPhrase() override {
        // A phrase still open is given up and its text dropped, because the library does not start
        // an utterance inside another.
        if (m_open) ps_end_utt(m_decoder);
        // If the start fails, m_open stays false: feed then ignores its samples and both text
        // methods return an empty string.
        m_open = ps_start_utt(m_decoder) == 0;
    }
    void feed(const std::int16_t* samples, std::size_t count) override {
        // The two flags say that the search is to run right away, which keeps hypothesis()
        // current, and that these samples are only part of the utterance.
        if (m_open) ps_process_raw(m_decoder, samples, count, FALSE, FALSE);
    }
    QString hypothesis() override {
        if (!m_open) return {};
        return text();
    }
    QString endPhrase() override {
        if (!m_open) return {};
        // Ending the utterance first lets the search finish the frames it still held back, so the
        // final text can differ from the last hypothesis.
        ps_end_utt(m_decoder);
        m_open = false;
        return text();
    }

private:
    QString text() {
        int32 score = 0;
        // Null when nothing was recognised. The text belongs to the decoder, so it is copied into
        // a QString before the decoder is used again.
        const char* hyp = ps_get_hyp(m_decoder, &score);
        return hyp ? QString::fromUtf8(hyp).simplified() : QString();
    }

    std::unique_ptr<PocketSphinxDecoder> m_owner;
    ps_decoder_t* m_decoder;
    bool m_open = false;
};

// "en-us" is the locale "en-US"; a name without a region stays as it is.
QString localeOf(const QString& name) {
    // For "en-us" the dash is at 2, which gives "en", "-" and "US". A name that starts with a dash
    // is returned unchanged.
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    if (dash <= 0) return name;
    return name.left(dash).toLower() + QLatin1Char('-') + name.mid(dash + 1).toUpper();
}

}  // namespace

PocketSphinxModels::PocketSphinxModels(QString folder, QString requestsFolder,
                                       SpeechModelCheck::Options check)
    : m_folder(std::move(folder)),
      m_requestsFolder(std::move(requestsFolder)),
      m_check(std::make_shared<SpeechModelCheck>(std::move(check))) {}

PocketSphinxModels::~PocketSphinxModels() {
    // Loaders share ownership of the check and may outlive this object, so it is told to stop
    // rather than left to be destroyed.
    m_check->stop();
}

QString PocketSphinxModels::defaultFolder() {
    // A variable that is set but empty counts as unset.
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
    // For "en-us" these are the folder en-us/en-us and the files en-us/en-us.dict and
    // en-us/en-us.lm.bin.
    Files files{dir.filePath(name), dir.filePath(name + QStringLiteral(".dict")),
                dir.filePath(name + QStringLiteral(".lm.bin"))};
    if (!QFileInfo::exists(files.dictionary)) {
        // A dictionary with another name will do; sorting by name makes the choice the same on
        // every run when there are several.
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
    // A subfolder without a complete model is left out, and a missing folder gives an empty list.
    for (const QString& name : QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (filesOf(m_folder, name)) locales.append(localeOf(name));
    return locales;
}

namespace {

// The decoder of the model in `folder`'s subfolder `name`, mixed with the request model in
// `requestsFolder`'s subfolder of the same name when there is one; tried first by `check`.
std::unique_ptr<SpeechRecognizer> decoderOf(SpeechModelCheck& check, const QString& folder,
                                            const QString& requestsFolder, const QString& name) {
    const QString model = QDir(folder).filePath(name);
    auto failed = [&model](const QString& why = {}) -> std::unique_ptr<SpeechRecognizer> {
        qCWarning(lcRecognizer).noquote()
            << "on-device recognition: the model in" << model
            << QStringLiteral("did not load") + (why.isEmpty() ? why : QStringLiteral(": ") + why);
        return nullptr;
    };
    const auto files = filesOf(folder, name);
    if (!files) return failed();
    const QDir requestsDir(requestsFolder + QLatin1Char('/') + name);
    // Gives the library paths in the file system's encoding, which is what PocketSphinxFiles asks
    // for.
    auto path = [](const QString& file) { return QFile::encodeName(file).toStdString(); };
    const PocketSphinxFiles paths{path(files->acoustic), path(files->dictionary), path(files->language),
                                  path(requestsDir.filePath(QStringLiteral("requests.lm"))),
                                  path(requestsDir.filePath(QStringLiteral("requests.dict")))};
    // Has to come before build(), which loads the same files into this process, where a damaged
    // model could end it.
    if (const auto why = check.failure(paths)) {
        // Nothing is logged once the app quits: its logging may be gone already.
        return check.stopped() ? nullptr : failed(*why);
    }
    auto decoder = PocketSphinxDecoder::build(paths);
    if (!decoder) return failed();
    if (decoder->requests() == PocketSphinxDecoder::Requests::missing)
        qCWarning(lcRecognizer).noquote() << "on-device recognition: no coding-request model in"
                                          << requestsDir.path() << "- using the general English model alone";
    else if (decoder->requests() == PocketSphinxDecoder::Requests::broken)
        qCWarning(lcRecognizer).noquote()
            << "on-device recognition: the coding-request model in" << requestsDir.path()
            << "did not load - using the general English model alone";
    return std::make_unique<PocketSphinxRecognizer>(std::move(decoder));
}

}  // namespace

SpeechModels::Loader PocketSphinxModels::loader(const QString& locale) const {
    // Captures copies and a shared check instead of `this`, so the loader can still run after the
    // PocketSphinxModels that made it is gone.
    return [folder = m_folder, requestsFolder = m_requestsFolder, check = m_check,
            locale]() -> std::unique_ptr<SpeechRecognizer> {
        // The folder is read when the loader runs, not when it is made. The first name that
        // matches decides: if that model fails to load, no other is tried.
        for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            if (localeOf(name).compare(locale, Qt::CaseInsensitive) == 0)
                return decoderOf(*check, folder, requestsFolder, name);
        return nullptr;
    };
}

}  // namespace pippet
