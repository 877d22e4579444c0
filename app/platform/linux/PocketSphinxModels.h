// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <memory>

#include "platform/SpeechRecognizer.h"
#include "platform/linux/SpeechModelCheck.h"

namespace pippet {

// The recognition models of pocketsphinx installed under one folder (Debian's
// /usr/share/pocketsphinx/model): each subfolder "en-us" holding the acoustic model "en-us/", the
// dictionary "cmudict-en-us.dict" (or "<name>.dict") and the language model "<name>.lm.bin" is
// the locale "en-US". PIPPET_SPEECH_MODELS overrides the folder.
//
// The language model of spoken coding requests that the build makes (share/pippet/speech/<name>/
// requests.lm, with requests.dict for the words the general dictionary lacks) is mixed with the
// general one; without it the general model works alone and the log says so.
//
// A load first has the model tried in a process of its own (SpeechModelCheck), which `check` sets
// up: a model that would end or crash the app fails to load instead. When the models go, the
// checks their loads still run are killed.
class PocketSphinxModels final : public SpeechModels {
public:
    explicit PocketSphinxModels(QString folder = defaultFolder(),
                                QString requestsFolder = defaultRequestsFolder(),
                                SpeechModelCheck::Options check = SpeechModelCheck::defaults());
    ~PocketSphinxModels() override;
    PocketSphinxModels(const PocketSphinxModels&) = delete;
    PocketSphinxModels& operator=(const PocketSphinxModels&) = delete;
    static QString defaultFolder();
    static QString defaultRequestsFolder();

    QStringList supportedLocales() const override;
    Loader loader(const QString& locale) const override;

private:
    QString m_folder;
    QString m_requestsFolder;
    std::shared_ptr<SpeechModelCheck> m_check;
};

}  // namespace pippet
