// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

#include "platform/SpeechRecognizer.h"

namespace pippet {

// The recognition models of pocketsphinx installed under one folder (Debian's
// /usr/share/pocketsphinx/model): each subfolder "en-us" holding the acoustic model "en-us/", the
// dictionary "cmudict-en-us.dict" (or "<name>.dict") and the language model "<name>.lm.bin" is
// the locale "en-US". PIPPET_SPEECH_MODELS overrides the folder.
class PocketSphinxModels final : public SpeechModels {
public:
    explicit PocketSphinxModels(QString folder = defaultFolder());
    static QString defaultFolder();

    QStringList supportedLocales() const override;
    std::unique_ptr<SpeechRecognizer> load(const QString& locale) const override;

private:
    struct Files {
        QString acoustic, dictionary, language;
    };
    std::optional<Files> filesOf(const QString& name) const;

    QString m_folder;
};

}  // namespace pippet
