// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "common/Clock.h"
#include "common/Scheduler.h"
#include "platform/VoicePermissions.h"
#include "ring/MicState.h"
#include "shared/Settings.h"
#include "voice/CloudSTT.h"
#include "voice/KeyProvider.h"
#include "voice/ReplyVoice.h"
#include "voice/VoiceInput.h"
#include "voice/VoiceSession.h"

namespace pippet {

// Turns microphone gestures into text typed into a session's terminal, and finished replies into
// speech. Decides which session listens, converses or is spoken for, picks the recognition locale,
// chooses between the recogniser's text and a cloud transcription, drops phrases that are too short
// or an echo of the reply being read, and drives the session's microphone state, level, caption
// and conversation flag. Sessions are held weakly. Main thread only.
class VoiceController : public QObject {
    Q_OBJECT

public:
    using Transcribe = std::function<VoiceCall(STTProvider, const QString& model, const QString& apiKey,
                                               const QByteArray& wav, const std::optional<QString>& language,
                                               QObject* context, CloudSTT::Done done)>;

    // What the controller runs on; all of it outlives the controller.
    struct Services {
        Services(VoiceInput& input, ReplyVoice& speaker, VoicePermissions& permissions, Scheduler& scheduler,
                 Clock& clock)
            : input(input), speaker(speaker), permissions(permissions), scheduler(scheduler), clock(clock) {}

        VoiceInput& input;
        ReplyVoice& speaker;
        VoicePermissions& permissions;
        Scheduler& scheduler;
        Clock& clock;
        // The recogniser's supported locales.
        std::function<QStringList()> supportedLocales = [] { return QStringList(); };
        // The user's preferred language identifier when no recognition language is set.
        std::function<QString()> preferredLanguage;
        Transcribe transcribe = &CloudSTT::transcribe;
        std::function<QString(std::optional<KeyProvider>)> apiKey;
    };

    explicit VoiceController(Services services, QObject* parent = nullptr);
    ~VoiceController() override;

    // The current settings, read afresh at every use.
    std::function<Settings()> settings = [] { return Settings(); };

    // Entry points.
    void micTapped(VoiceSession& session);
    void pushStart(VoiceSession& session);
    void pushEnd();
    void captionTapped(VoiceSession& session);
    bool inConversation(const VoiceSession& session) const { return m_conversation.data() == &session; }
    void endConversation();
    void widgetClosed(VoiceSession& session);
    void speakReply(const QString& text, VoiceSession& session);
    void stopSpeaking(VoiceSession& session);

    // The recognition locale when no recognition language is set.
    QString systemSpeechLocale() const;
    // Whether a heard phrase repeats what the speaker reads or read less than 3 s ago.
    bool isEcho(const QString& text) const;
    // Lower-case pieces of letters longer than 2 characters.
    static QStringList words(const QString& text);

    VoiceSession* listening() const { return m_listening; }
    VoiceSession* conversation() const { return m_conversation; }
    VoiceSession* speakingFor() const { return m_speakingFor; }
    bool pushing() const { return m_pushing; }

    static constexpr Scheduler::Duration errorCaption{3500};
    static constexpr Scheduler::Duration sentCaption{1600};
    static constexpr Scheduler::Duration echoRelease{1500};

private:
    enum class Mode { push, conversation };

    void setMic(MicState state, VoiceSession& session);
    void begin(Mode mode, VoiceSession& session);
    void startListening(Mode mode, VoiceSession& session);
    void finish(const QByteArray& wav, const QString& heard);
    void deliver(const QString& text, VoiceSession& session, const Settings& settings);
    void afterUtterance(VoiceSession& session, Scheduler::Duration keepCaption);
    void hideCaption(VoiceSession& session, Scheduler::Duration after);
    void showError(VoiceSession& session, const QString& text);
    void speakingChanged(bool speaking);
    void inputLost();
    void inputFailed(const VoiceError& error);
    // The recogniser's model loaded, or did not (`error`).
    void recognizerLoaded(const std::optional<VoiceError>& error);
    // While the recogniser's model loads, the caption of the session that listens says so.
    void showModelLoading();
    QString recognitionLocale(const Settings& settings) const;
    // Why the on-device recogniser cannot take a phrase in the settings' language; empty when it can
    // or a cloud provider transcribes.
    QString recognitionRefusal(const Settings& settings) const;
    void later(Scheduler::Duration delay, std::function<void()> work);

    Services m_services;
    QPointer<VoiceSession> m_listening;
    QPointer<VoiceSession> m_conversation;
    QPointer<VoiceSession> m_speakingFor;
    bool m_pushing = false;
    bool m_endAfterDelivery = false;
    bool m_foreignRecognizer = false;  // the recogniser listening has no model for the phrase's language
    bool m_modelLoading = false;
    QPointer<VoiceSession> m_loadingShown;  // the session whose caption says the model loads
    // Why the recogniser heard nothing since listening began: its model did not load.
    std::optional<QString> m_recognitionFailure;
    QString m_endReason;  // shown when the conversation ends after the phrase in progress
    Scheduler::Handle m_captionWork;
    Scheduler::Handle m_echoWork;
    std::vector<Scheduler::Handle> m_later;
};

}  // namespace pippet
