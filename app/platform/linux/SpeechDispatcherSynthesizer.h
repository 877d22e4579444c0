// SPDX-License-Identifier: MIT
#pragma once

#include "common/SerialQueue.h"
#include "platform/SpeechSynthesizer.h"

#include <QHash>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace pippet {

// The system voice through speech-dispatcher (libspeechd). Every call to the daemon runs on a
// worker thread, so a slow or wedged daemon never stalls the interface; the connection is opened
// at the first use (starting the daemon when `autospawn`), and again after the daemon went away.
// SPEECHD_ADDRESS chooses the daemon, as for every speech-dispatcher client.
class SpeechDispatcherSynthesizer final : public SpeechSynthesizer {
public:
    explicit SpeechDispatcherSynthesizer(bool autospawn = true);
    ~SpeechDispatcherSynthesizer() override;

    // Plain voices only: espeak-ng's effect variants ("English+Demonic") are left out.
    QList<SystemVoice> voices() override;
    double minimumRate() const override { return 0.5; }
    double defaultRate() const override { return 1.0; }
    double maximumRate() const override { return 2.0; }
    void speak(const Utterance& utterance) override;
    void stopSpeaking() override;
    bool isSpeaking() const override { return m_speaking; }

    // speech-dispatcher's rate (-100 to 100, 0 the voice's normal pace) for a rate of this interface:
    // doubling the rate adds 100.
    static int daemonRate(double rate);
    // How long an utterance may take before it counts as stuck: speech-dispatcher never reports the
    // end of a text it cannot play (no sound server), so a reading must not wait for it forever.
    static std::chrono::milliseconds deadline(const Utterance& utterance);

private:
    struct Started {
        size_t message = 0;
        QString failure;
    };

    // Worker thread.
    QString connect();
    bool connectionLost() const;
    Started say(const Utterance& utterance);
    static void onEvent(size_t message, size_t client, int type);

    // Main thread.
    void event(size_t message, bool finished);
    void fail(const QString& message);
    void checkConnection();

    bool m_autospawn;
    int m_id;
    QObject m_home;  // receives the daemon's events on the main thread
    bool m_speaking = false;
    quint64 m_serial = 0;
    size_t m_message = 0;  // the utterance being read, 0 before the daemon has answered
    QHash<size_t, bool> m_early;  // events that arrived before the daemon's answer to speak()
    QList<SystemVoice> m_voices;
    bool m_voicesAsked = false;
    QTimer m_watch;
    QTimer m_deadline;

    // Worker thread only.
    void* m_connection = nullptr;  // libspeechd's SPDConnection, an unnamed struct
    size_t m_client = 0;
    // Last, so it is gone (its tasks done) before the members it uses.
    std::unique_ptr<SerialQueue> m_queue;
};

}  // namespace pippet
