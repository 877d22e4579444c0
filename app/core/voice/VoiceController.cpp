// SPDX-License-Identifier: MIT
#include "voice/VoiceController.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <utility>

#include "i18n/L.h"
#include "voice/KeyStore.h"
#include "voice/STTProvider.h"
#include "voice/SpeechLocale.h"
#include "voice/WAV.h"

namespace pippet {

// Joins microphone input, recognition, the speaker and the sessions' rings into push-to-talk and
// hands-free conversation. A press or tap goes through begin() and startListening(); the recorded
// phrase comes back through finish(), is transcribed on the device or in the cloud, is sent by
// deliver() and ends in afterUtterance(), which listens again or goes idle. m_listening is the
// session that hears, m_conversation the one in conversation and m_speakingFor the one whose reply
// is read; they can differ. Callbacks and timers hold guarded pointers, because sessions and the
// controller may be gone when they run.
VoiceController::VoiceController(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {
    if (!m_services.apiKey) m_services.apiKey = &KeyStore::get;
    if (!m_services.preferredLanguage) m_services.preferredLanguage = [] { return SpeechLocale::preferred(); };

    VoiceInput& input = m_services.input;
    QPointer<VoiceController> self(this);
    input.onLevel = [self](float level) {
        if (self && self->m_listening) self->m_listening->ring().setLevel(level);
    };
    input.onPartial = [self](const QString& text) {
        // Words guessed in a language the recogniser has no model for would be nonsense, so they
        // are not shown.
        if (self && self->m_listening && !self->m_foreignRecognizer)
            self->m_listening->ring().setCaptionText(text);
    };
    input.onSpeechStart = [self] {
        if (!self || !self->m_listening) return;
        // The user talking over a reply silences it.
        if (self->m_services.speaker.speaking()) self->m_services.speaker.stop();
        self->setMic(MicState::recording, *self->m_listening);
    };
    input.onFalseStart = [self] {
        // Only a conversation falls back to listening. In push-to-talk the ring keeps its
        // recording state until the key is released.
        if (!self || !self->m_listening || self->m_listening != self->m_conversation) return;
        self->m_listening->ring().setCaptionText(QString());
        self->setMic(MicState::listening, *self->m_listening);
    };
    input.onUtterance = [self](const QByteArray& wav, const QString& text) {
        if (self) self->finish(wav, text);
    };
    input.onLost = [self] {
        if (self) self->inputLost();
    };
    input.onFailed = [self](const VoiceError& error) {
        if (self) self->inputFailed(error);
    };
    input.onRecognizerLoading = [self] {
        if (!self) return;
        self->m_modelLoading = true;
        self->showModelLoading();
    };
    input.onRecognizerLoaded = [self](const QString&, bool, const std::optional<VoiceError>& error) {
        if (self) self->recognizerLoaded(error);
    };
    m_services.speaker.onSpeaking = [self](bool speaking) {
        if (self) self->speakingChanged(speaking);
    };
    m_services.speaker.onError = [self](const QString& message) {
        // A speaker error is shown on the session whose reply is being read, and dropped when
        // there is none.
        if (!self || !self->m_speakingFor) return;
        self->showError(*self->m_speakingFor, L(QStringLiteral("Voice failed: ")) + message);
    };
}

// The callbacks are replaced with functions that do nothing, so the input and the speaker can go
// on calling them after the controller is gone.
VoiceController::~VoiceController() {
    VoiceInput& input = m_services.input;
    input.onLevel = [](float) {};
    input.onPartial = [](const QString&) {};
    input.onSpeechStart = [] {};
    input.onFalseStart = [] {};
    input.onUtterance = [](const QByteArray&, const QString&) {};
    input.onLost = [] {};
    input.onFailed = [](const VoiceError&) {};
    input.onRecognizerLoading = [] {};
    input.onRecognizerLoaded = [](const QString&, bool, const std::optional<VoiceError>&) {};
    m_services.speaker.onSpeaking = [](bool) {};
    m_services.speaker.onError = [](const QString&) {};
}

// Holds several pending timers side by side, unlike m_captionWork and m_echoWork with one each.
// Handles that have run are swept out on each call, so the list does not grow.
void VoiceController::later(Scheduler::Duration delay, std::function<void()> work) {
    std::erase_if(m_later, [](const Scheduler::Handle& handle) { return !handle.pending(); });
    m_later.push_back(m_services.scheduler.after(delay, std::move(work)));
}

void VoiceController::setMic(MicState state, VoiceSession& session) {
    session.ring().setMic(state);
    session.setListening(state == MicState::recording);
    // The last level would otherwise stay on the ring after the microphone has gone idle.
    if (state == MicState::idle) session.ring().setLevel(0);
    // m_listening may have changed since the last call, and the loading mark has to follow it.
    showModelLoading();
}

void VoiceController::showModelLoading() {
    VoiceSession* shown = m_modelLoading ? m_listening.data() : nullptr;
    // The mark is taken off the old ring before it goes to the new one, so at most one session
    // shows it.
    if (m_loadingShown && m_loadingShown != shown) m_loadingShown->ring().setModelLoading(false);
    m_loadingShown = shown;
    if (shown && !shown->ring().modelLoading()) shown->ring().setModelLoading(true);
}

void VoiceController::recognizerLoaded(const std::optional<VoiceError>& error) {
    m_modelLoading = false;
    showModelLoading();
    if (!error || !m_listening) return;
    VoiceSession& session = *m_listening;
    const QString reason = L(QStringLiteral("Recognition failed: ")) + error->message;
    if (m_conversation != &session) {
        // Push-to-talk: the phrase ends with the reason once it is handed over.
        m_recognitionFailure = reason;
        return;
    }
    // A conversation finds where a phrase ends by its words: without a recogniser it cannot go on.
    const STTProvider provider = STTProvider::fromSetting(QString::fromStdString(settings().sttProvider));
    if (provider != STTProvider::system && session.ring().mic() == MicState::recording) {
        // The cloud service needs no recogniser: the phrase being said still reaches it.
        m_endAfterDelivery = true;
        m_endReason = reason;
        setMic(MicState::transcribing, session);
        m_services.input.finish();
        return;
    }
    // The conversation ends before the error is shown, because endConversation() hides the
    // caption. `session` is a reference taken earlier, since m_listening is null afterwards.
    endConversation();
    showError(session, reason);
}

// A tap starts a conversation, or ends the one this session has: at once when nothing has been
// said, otherwise after the phrase in progress.
void VoiceController::micTapped(VoiceSession& session) {
    if (m_conversation == &session) {
        if (session.ring().mic() != MicState::recording && session.ring().captionText().isEmpty()) {
            endConversation();
            return;
        }
        // The phrase in progress is delivered, then the conversation ends.
        m_endAfterDelivery = true;
        setMic(MicState::transcribing, session);
        m_services.input.finish();
        return;
    }
    // A conversation in another session ends first, as there is one input for all of them. Does
    // nothing when there is none.
    endConversation();
    m_conversation = &session;
    session.ring().setConversation(true);
    begin(Mode::conversation, session);
}

void VoiceController::pushStart(VoiceSession& session) {
    // A repeated press while the key is held must not restart the recording.
    if (m_pushing) return;
    m_pushing = true;
    m_services.speaker.stop();
    // Only the capture stops. m_conversation stays set, so if the phrase went to that same
    // session, afterUtterance() starts listening again.
    if (m_conversation) m_services.input.stop();
    begin(Mode::push, session);
}

void VoiceController::pushEnd() {
    if (!m_pushing) return;
    m_pushing = false;
    // When nothing is listening yet, the release has only cleared m_pushing, which begin() checks
    // before it starts to listen.
    if (!m_listening) return;
    setMic(MicState::transcribing, *m_listening);
    m_services.input.finish();
}

void VoiceController::begin(Mode mode, VoiceSession& session) {
    // The on-device recogniser would hear another language as words of its own: nothing starts.
    if (const QString refusal = recognitionRefusal(settings()); !refusal.isEmpty()) {
        // Left set, m_pushing would make pushStart() ignore the next press.
        m_pushing = false;
        if (mode == Mode::conversation) endConversation();
        showError(session, refusal);
        return;
    }
    QPointer<VoiceController> self(this);
    QPointer<VoiceSession> target(&session);
    m_services.permissions.microphone([self, target, mode](bool granted) {
        if (!self || !target) return;
        if (!granted) {
            self->m_pushing = false;
            if (mode == Mode::conversation) self->endConversation();
            self->showError(
                *target,
                L(QStringLiteral("The sound server refuses the microphone: allow it in your desktop's "
                                 "sound settings")));
            return;
        }
        // Without recognition phrases carry no text; the answer is not needed here.
        self->m_services.permissions.speech([self, target, mode](bool) {
            if (!self || !target) return;
            // The permission answers may come after the key was released; a push then no longer
            // starts.
            if (mode == Mode::conversation || self->m_pushing) self->startListening(mode, *target);
        });
    });
}

void VoiceController::startListening(Mode mode, VoiceSession& session) {
    const Settings current = settings();
    m_listening = &session;
    VoiceInput& input = m_services.input;
    input.setSilenceSeconds(current.silenceSeconds);
    input.setEchoGuard(m_services.speaker.speaking());
    session.ring().setCaptionText(QString());
    // A hide still pending from an earlier phrase or error must not take away the new caption.
    m_captionWork.cancel();
    // The reason belongs to one recording; kept, it would be shown for a later phrase that merely
    // had no words.
    m_recognitionFailure.reset();
    // A cloud service transcribes the phrase: it does not wait for the recogniser's model.
    input.setWaitForModel(STTProvider::fromSetting(QString::fromStdString(current.sttProvider)) ==
                          STTProvider::system);
    // With a cloud provider the on-device recogniser still tells when a phrase ends, but in a
    // language it has no model for its words are not shown or sent.
    m_foreignRecognizer = !SpeechLocale::covers(m_services.supportedLocales(), recognitionLocale(current));

    // Capture starts before the caption shows: its first showing builds the ring's view, and the
    // user is already speaking.
    const auto error = input.start(mode == Mode::push ? VoiceInput::Mode::push : VoiceInput::Mode::conversation,
                                   recognitionLocale(current));
    if (!error) {
        session.setCaption(true);
        setMic(mode == Mode::push ? MicState::recording : MicState::listening, session);
        return;
    }
    // A failed start is undone before the error is shown. hideCaption() leaves the caption of a
    // listening session up, so with m_listening still set the error would not go away.
    m_pushing = false;
    m_listening = nullptr;
    if (mode == Mode::conversation) endConversation();
    showError(session, error->message);
}

// The language from the settings wins; an empty one means the locale chosen from the system's
// preference.
QString VoiceController::recognitionLocale(const Settings& settings) const {
    const QString language = QString::fromStdString(settings.sttLanguage);
    return language.isEmpty() ? systemSpeechLocale() : language;
}

// Gives the message to show when recognition cannot work with these settings, or an empty string
// when it can. Only the system provider depends on installed models.
QString VoiceController::recognitionRefusal(const Settings& settings) const {
    if (STTProvider::fromSetting(QString::fromStdString(settings.sttProvider)) != STTProvider::system)
        return {};
    const QStringList supported = m_services.supportedLocales();
    if (supported.isEmpty())
        return L(QStringLiteral("No recognition model installed: install the package pocketsphinx-en-us"));
    const QString locale = recognitionLocale(settings);
    if (SpeechLocale::covers(supported, locale)) return {};
    QString language = QLocale(locale).nativeLanguageName();
    // QLocale turns a name it does not know into the C locale, so the identifier itself is shown
    // then.
    if (language.isEmpty() || QLocale(locale).language() == QLocale::C) language = locale;
    return L(QStringLiteral("On-device recognition has no model for %@: choose a cloud provider under Speech "
                            "Recognition in Pippet's settings"),
             {language});
}

// With no model for the preferred language, choose() gives the preference back unchanged: "de-AT"
// against only "en-US" stays "de-AT", and recognitionRefusal() can then name that language.
QString VoiceController::systemSpeechLocale() const {
    return SpeechLocale::choose(m_services.preferredLanguage(), m_services.supportedLocales());
}

// Takes a recorded phrase one of three ways: too short, it is dropped; with the system provider
// the recogniser's own text is delivered; otherwise the recording goes to the cloud service. Each
// way ends in afterUtterance().
void VoiceController::finish(const QByteArray& wav, const QString& recognized) {
    if (!m_listening) return;
    // The recogniser's words count only in a language it has a model for.
    const QString heard = m_foreignRecognizer ? QString() : recognized;
    VoiceSession& session = *m_listening;
    const Settings current = settings();
    const STTProvider provider = STTProvider::fromSetting(QString::fromStdString(current.sttProvider));

    // 32000 bytes of audio count as one second, so 9600 bytes are 0.3 s and dropped, while 16000
    // are 0.5 s and kept. The max() keeps data shorter than a WAV header from giving a negative
    // length.
    const double seconds = std::max<qsizetype>(0, wav.size() - WAV::headerSize) / 32000.0;
    if (seconds <= 0.3) {
        afterUtterance(session, Scheduler::Duration::zero());
        return;
    }
    if (provider == STTProvider::system) {
        if (!heard.isEmpty()) {
            deliver(heard, session, current);
        } else if (m_recognitionFailure) {
            showError(session, *m_recognitionFailure);
            afterUtterance(session, errorCaption);
        } else {
            afterUtterance(session, Scheduler::Duration::zero());
        }
        return;
    }

    setMic(MicState::transcribing, session);
    const QString key = m_services.apiKey(provider.keyProvider());
    const QString locale = recognitionLocale(current);
    // Stays unset when the locale yields no language code.
    std::optional<QString> language;
    if (const QString code = CloudSTT::primaryLanguage(locale); !code.isEmpty()) language = code;
    QPointer<VoiceSession> target(&session);
    // `this` is passed as the context object and captured unguarded, so the service must not
    // answer once the controller is destroyed. `current` is captured too: the phrase is sent with
    // the settings it was finished under, even if they change meanwhile.
    m_services.transcribe(provider, QString::fromStdString(current.sttModel), key, wav, language, this,
                          [this, target, heard, current](VoiceResult<QString> result) {
                              if (!target) return;
                              if (result) {
                                  deliver(result.value(), *target, current);
                              } else if (!heard.isEmpty()) {
                                  // The recogniser's text stands in for the cloud's.
                                  deliver(heard, *target, current);
                              } else {
                                  showError(*target, L(QStringLiteral("Recognition failed: ")) +
                                                         result.error().message);
                                  afterUtterance(*target, errorCaption);
                              }
                          });
}

void VoiceController::deliver(const QString& text, VoiceSession& session, const Settings& settings) {
    const QString trimmed = text.trimmed();
    // A single character or an echo of the reply is treated as if nothing was said. "ok" passes:
    // it has two characters, and isEcho() ignores words that short.
    if (trimmed.size() < 2 || isEcho(trimmed)) {
        afterUtterance(session, Scheduler::Duration::zero());
        return;
    }
    session.ring().setCaptionText(trimmed);
    setMic(MicState::transcribing, session);
    QPointer<VoiceController> self(this);
    QPointer<VoiceSession> target(&session);
    session.send(trimmed, settings.sendWithReturn, [self, target](SendResult result) {
        if (!self || !target) return;
        switch (result) {
            case SendResult::sent:
                self->afterUtterance(*target, sentCaption);
                return;
            case SendResult::noPermission:
                self->showError(
                    *target, L(QStringLiteral("Typing into the terminal needs an X11 session with the XTEST "
                                              "extension")));
                break;
            case SendResult::noWindow:
                self->showError(*target, L(QStringLiteral("Couldn't bring the session's window forward")));
                break;
            case SendResult::noAnswer:
                self->showError(*target, L(QStringLiteral("The session's terminal did not answer")));
                break;
        }
        // Reached by the failures only, since `sent` returns above. The delay matches the time
        // showError() keeps its message up.
        self->afterUtterance(*target, errorCaption);
    });
}

// Splits at anything but letters and drops pieces of one or two: "Don't run 3 tests" gives "don",
// "run" and "tests".
QStringList VoiceController::words(const QString& text) {
    static const QRegularExpression notLetter(QStringLiteral("[^\\p{L}]+"));
    QStringList result;
    for (const QString& piece : text.toLower().split(notLetter, Qt::SkipEmptyParts))
        if (piece.size() > 2) result.append(piece);
    return result;
}

// Compares the heard words with those of the reply. Three of four found is 0.75 and counts as an
// echo; two of three is 0.67 and does not. A word heard twice counts twice.
bool VoiceController::isEcho(const QString& text) const {
    const ReplyVoice& speaker = m_services.speaker;
    if (!speaker.speaking()) {
        const QDateTime stopped = speaker.stoppedAt();
        // For three seconds after a reply stops, a phrase may still hold its last words, so it is
        // checked as well.
        if (!stopped.isValid() || stopped.msecsTo(m_services.clock.now()) >= 3000) return false;
    }
    const QStringList spokenWords = words(speaker.spokenText());
    const QSet<QString> spoken(spokenWords.begin(), spokenWords.end());
    const QStringList heard = words(text);
    // A single word is not enough to judge by, so a short command goes through even if the reply
    // contains it.
    if (heard.size() <= 1 || spoken.isEmpty()) return false;
    qsizetype found = 0;
    for (const QString& word : heard)
        if (spoken.contains(word)) ++found;
    return static_cast<double>(found) / static_cast<double>(heard.size()) > 0.7;
}

// Settles the state after a phrase, whether it was sent, dropped or failed: ends a conversation
// that was waiting for this, goes on with a running one, or returns push-to-talk to idle.
void VoiceController::afterUtterance(VoiceSession& session, Scheduler::Duration keepCaption) {
    if (m_conversation == &session && m_endAfterDelivery) {
        // Taken out first, because endConversation() clears m_endReason.
        const QString reason = std::exchange(m_endReason, QString());
        endConversation();
        if (!reason.isEmpty()) {
            showError(session, reason);
        } else if (keepCaption > Scheduler::Duration::zero()) {
            // endConversation() has just hidden the caption, so it is brought back for the time
            // the sent text should stay readable.
            session.setCaption(true);
            hideCaption(session, keepCaption);
        }
        return;
    }
    if (m_conversation == &session) {
        // After finish() or a push-to-talk phrase the capture may have ended; the conversation
        // then starts it again.
        if (!m_services.input.running()) begin(Mode::conversation, session);
        QPointer<VoiceController> self(this);
        QPointer<VoiceSession> target(&session);
        later(keepCaption, [self, target] {
            if (!self || !target || self->m_conversation != target) return;
            // The user may already be saying the next phrase, whose caption must not be wiped.
            if (target->ring().mic() == MicState::recording) return;
            target->ring().setCaptionText(QString());
            self->setMic(self->m_services.speaker.speaking() ? MicState::speaking : MicState::listening, *target);
        });
        return;
    }
    // Another session may have begun listening while a cloud answer was on its way, and must stay
    // set.
    if (m_listening == &session) m_listening = nullptr;
    setMic(MicState::idle, session);
    hideCaption(session, keepCaption);
}

void VoiceController::hideCaption(VoiceSession& session, Scheduler::Duration after) {
    QPointer<VoiceController> self(this);
    QPointer<VoiceSession> target(&session);
    m_captionWork = m_services.scheduler.after(after, [self, target] {
        if (!self || !target) return;
        // Checked when the timer fires, not when it is set: a session that has started to listen
        // since then keeps its caption.
        if (self->m_listening == target || self->m_conversation == target) return;
        target->setCaption(false);
    });
}

void VoiceController::showError(VoiceSession& session, const QString& text) {
    session.ring().setCaptionText(text, CaptionKind::message);
    session.setCaption(true);
    hideCaption(session, errorCaption);
}

void VoiceController::endConversation() {
    if (!m_conversation) return;
    VoiceSession& session = *m_conversation;
    // Cleared before the stops below. If the speaker reports its end at once, speakingChanged() no
    // longer finds a conversation to put back to listening.
    m_conversation = nullptr;
    m_endAfterDelivery = false;
    m_endReason.clear();
    session.ring().setConversation(false);
    m_services.input.stop();
    m_services.speaker.stop();
    setMic(MicState::idle, session);
    session.setCaption(false);
    m_listening = nullptr;
}

void VoiceController::captionTapped(VoiceSession& session) {
    if (m_conversation != &session || m_listening != &session) return;
    const MicState mic = session.ring().mic();
    // There must be words to send, and a phrase already being transcribed is not sent again.
    if (session.ring().captionText().isEmpty() || (mic != MicState::recording && mic != MicState::listening)) return;
    setMic(MicState::transcribing, session);
    // Hands over the phrase without waiting for silence. m_endAfterDelivery stays as it is, so the
    // tap does not end the conversation.
    m_services.input.sendNow();
}

void VoiceController::widgetClosed(VoiceSession& session) {
    if (m_conversation == &session) endConversation();
    // endConversation() has cleared m_listening if this was the conversation, so this handles a
    // session listening without one.
    if (m_listening == &session) {
        m_services.input.stop();
        m_listening = nullptr;
        m_pushing = false;
    }
    if (m_speakingFor == &session) m_services.speaker.stop();
}

void VoiceController::speakReply(const QString& text, VoiceSession& session) {
    // A reply that arrives while the user is holding the key or speaking is skipped, not queued.
    if (m_pushing) return;
    if (m_listening && m_listening->ring().mic() == MicState::recording) return;
    m_speakingFor = &session;
    // Set before the speaker starts, so the guard is in place for the first sound.
    m_services.input.setEchoGuard(true);
    m_services.speaker.speak(text, settings());
}

void VoiceController::stopSpeaking(VoiceSession& session) {
    if (m_speakingFor == &session) m_services.speaker.stop();
}

void VoiceController::speakingChanged(bool speaking) {
    if (speaking) m_services.input.setEchoGuard(true);
    if (VoiceSession* session = m_speakingFor) {
        const MicState mic = session->ring().mic();
        if (session == m_conversation) {
            // A phrase being said or transcribed keeps its state on the ring; the reply starting
            // or stopping does not overwrite it.
            if (mic != MicState::recording && mic != MicState::transcribing)
                setMic(speaking ? MicState::speaking : MicState::listening, *session);
        } else if (session != m_listening) {
            setMic(speaking ? MicState::speaking : MicState::idle, *session);
        }
    }
    if (speaking) return;
    // Cleared only now, as the ring above is found through it.
    m_speakingFor = nullptr;
    QPointer<VoiceController> self(this);
    // The guard stays on for a while after the reply ends, and is released only if no new reply
    // has begun by then.
    m_echoWork = m_services.scheduler.after(echoRelease, [self] {
        if (self && !self->m_services.speaker.speaking()) self->m_services.input.setEchoGuard(false);
    });
}

void VoiceController::inputFailed(const VoiceError& error) {
    // Capture gave up after the listening face was shown: as a start that failed at once.
    if (!m_listening) return;
    VoiceSession& session = *m_listening;
    m_pushing = false;
    m_listening = nullptr;
    // Ends the conversation before the error is shown, as it hides the caption.
    if (m_conversation == &session) endConversation();
    setMic(MicState::idle, session);
    showError(session, error.message);
}

void VoiceController::inputLost() {
    // The microphone went away mid-phrase: what was heard is delivered, and the microphone comes
    // back to idle so the next press starts afresh.
    if (!m_listening) return;
    VoiceSession& session = *m_listening;
    // Without this afterUtterance() would start listening again on a microphone that has gone.
    if (m_conversation == &session) m_endAfterDelivery = true;
    m_pushing = false;
    setMic(MicState::transcribing, session);
    m_services.input.finish();
}

}  // namespace pippet
