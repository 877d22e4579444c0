// SPDX-License-Identifier: MIT
#include "platform/linux/SpeechDispatcherSynthesizer.h"

#include <QLoggingCategory>
#include <QPointer>

#include <libspeechd.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "i18n/L.h"

namespace pippet {

namespace {

Q_LOGGING_CATEGORY(lcSpeechDispatcher, "pippet.voice")

// Shown to the user: looked up when they happen, in the interface language.
QString noDaemon() { return L(QStringLiteral("No system voice: speech-dispatcher is not available.")); }
QString daemonQuit() { return L(QStringLiteral("The system voice stopped: speech-dispatcher quit.")); }
QString notRead() { return L(QStringLiteral("The system voice could not read the text.")); }
QString stuck() { return L(QStringLiteral("The system voice did not finish: no sound came out.")); }

// The daemon's events arrive on libspeechd's own thread with the client's id alone.
std::mutex registryMutex;
std::map<size_t, SpeechDispatcherSynthesizer*>& registry() {
    static std::map<size_t, SpeechDispatcherSynthesizer*> clients;
    return clients;
}

std::atomic<int> nextId{1};

// How long an open waits for a daemon that another client is starting.
constexpr std::chrono::seconds openingTime{10};

SPDConnection* spd(void* connection) {
    return static_cast<SPDConnection*>(connection);
}

// A write to a daemon that has just quit must fail, not kill the program.
void blockBrokenPipes() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

// Opens a connection, starting the daemon when `autospawn` and none answers. libspeechd writes why
// a start or a connection failed through its last argument without checking it: never null.
// Two opens at once (the voice list's and a reading's) would both start a daemon: the later start
// finds the first one still starting ("already running") and fails. So the process opens one at a
// time, and an open that met a daemon starting up, or shutting down, tries again for a while.
SPDConnection* openConnection(const char* name, SPDConnectionMode mode, bool autospawn, QString& failure) {
    static std::mutex opening;
    std::lock_guard lock(opening);
    const auto giveUp = std::chrono::steady_clock::now() + openingTime;
    bool waited = false;
    for (;;) {
        char* error = nullptr;
        SPDConnection* connection = spd_open2("pippet", name, nullptr, mode, nullptr, autospawn, &error);
        failure = error ? QString::fromUtf8(error) : QString();
        std::free(error);
        if (connection) return connection;
        if (failure.isEmpty()) failure = QStringLiteral("no connection");
        if (!autospawn || !failure.contains(QLatin1String("already running")) ||
            std::chrono::steady_clock::now() > giveUp)
            return nullptr;
        if (!waited) qCInfo(lcSpeechDispatcher) << "speech-dispatcher is starting or stopping: waiting for it";
        waited = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

}  // namespace

SpeechDispatcherSynthesizer::SpeechDispatcherSynthesizer(bool autospawn)
    : m_autospawn(autospawn),
      m_id(nextId++),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("speech-dispatcher"))) {
    m_queue->async(blockBrokenPipes);
    m_watch.setInterval(1000);
    QObject::connect(&m_watch, &QTimer::timeout, &m_home, [this] { checkConnection(); });
    m_deadline.setSingleShot(true);
    QObject::connect(&m_deadline, &QTimer::timeout, &m_home, [this] {
        if (!m_speaking) return;
        m_queue->async([this] {
            if (m_connection && !connectionLost()) spd_cancel(spd(m_connection));
        });
        fail(stuck());
    });
}

SpeechDispatcherSynthesizer::~SpeechDispatcherSynthesizer() {
    m_queue->async([this] {
        {
            std::lock_guard lock(registryMutex);
            registry().erase(m_client);
        }
        if (m_connection) {
            spd_cancel(spd(m_connection));
            spd_close(spd(m_connection));
            m_connection = nullptr;
        }
    });
    m_queue.reset();
}

std::chrono::milliseconds SpeechDispatcherSynthesizer::deadline(const Utterance& utterance) {
    // Half the pace of a normal voice (about 15 characters a second), plus time to start.
    const double rate = utterance.rate > 0 ? std::max(utterance.rate, 0.5) : 1.0;
    return std::chrono::milliseconds(5000 + qint64(utterance.text.size() * 1000 / (7.5 * rate)));
}

int SpeechDispatcherSynthesizer::daemonRate(double rate) {
    if (!(rate > 0)) return 0;
    return static_cast<int>(std::lround(qBound(-100.0, 100.0 * std::log2(rate), 100.0)));
}

QList<SystemVoice> SpeechDispatcherSynthesizer::voices() {
    // One list for the process, shared by every synthesiser; a failed load is tried again later.
    struct Loaded {
        std::mutex mutex;
        bool loading = false;
        QList<SystemVoice> voices;
    };
    static auto* loaded = new Loaded;  // the loading thread may outlive every synthesiser
    std::lock_guard lock(loaded->mutex);
    if (loaded->voices.isEmpty() && !loaded->loading) {
        loaded->loading = true;
        std::thread([autospawn = m_autospawn] {
            blockBrokenPipes();
            QList<SystemVoice> found;
            QString failure;
            if (SPDConnection* connection = openConnection("voices", SPD_MODE_SINGLE, autospawn, failure)) {
                SPDVoice** list = spd_list_synthesis_voices(connection);
                for (SPDVoice** each = list; each && *each; ++each) {
                    const SPDVoice& voice = **each;
                    if (!voice.name || (voice.variant && std::strcmp(voice.variant, "none") != 0)) continue;
                    const QString name = QString::fromUtf8(voice.name);
                    found.append({name, name, QString::fromUtf8(voice.language ? voice.language : ""),
                                  SystemVoice::standard, false});
                }
                if (list) free_spd_voices(list);
                spd_close(connection);
            } else {
                qCWarning(lcSpeechDispatcher) << "speech-dispatcher voices:" << failure;
            }
            std::lock_guard done(loaded->mutex);
            loaded->voices = found;
            loaded->loading = false;
        }).detach();
    }
    return loaded->voices;
}

void SpeechDispatcherSynthesizer::speak(const Utterance& utterance) {
    const quint64 serial = ++m_serial;
    m_speaking = true;
    m_message = 0;
    m_early.clear();
    // Starting the daemon on demand may take a while; the reading's own time counts from its start.
    m_deadline.start(deadline(utterance) + openingTime);
    m_queue->async([this, utterance] { return say(utterance); },
                   [this, serial, utterance](const Started& started) {
                       if (serial != m_serial) return;  // stopped or replaced meanwhile
                       if (!started.failure.isEmpty()) {
                           fail(started.failure);
                           return;
                       }
                       m_deadline.start(deadline(utterance));
                       m_message = started.message;
                       m_watch.start();
                       if (m_early.contains(m_message)) event(m_message, m_early.value(m_message));
                   });
}

void SpeechDispatcherSynthesizer::stopSpeaking() {
    ++m_serial;
    m_speaking = false;
    m_message = 0;
    m_watch.stop();
    m_deadline.stop();
    m_queue->async([this] {
        if (m_connection && !connectionLost()) spd_cancel(spd(m_connection));
    });
}

QString SpeechDispatcherSynthesizer::connect() {
    if (m_connection && connectionLost()) {
        {
            std::lock_guard lock(registryMutex);
            registry().erase(m_client);
        }
        spd_close(spd(m_connection));
        m_connection = nullptr;
    }
    if (m_connection) return {};
    const QByteArray name = "speaker-" + QByteArray::number(m_id);
    QString failure;
    m_connection = openConnection(name.constData(), SPD_MODE_THREADED, m_autospawn, failure);
    if (!m_connection) {
        qCWarning(lcSpeechDispatcher) << "speech-dispatcher:" << failure;
        return noDaemon();
    }
    m_client = static_cast<size_t>(spd_get_client_id(spd(m_connection)));
    {
        std::lock_guard lock(registryMutex);
        registry()[m_client] = this;
    }
    spd(m_connection)->callback_end = [](size_t message, size_t client, SPDNotificationType) {
        onEvent(message, client, SPD_EVENT_END);
    };
    spd(m_connection)->callback_cancel = [](size_t message, size_t client, SPDNotificationType) {
        onEvent(message, client, SPD_EVENT_CANCEL);
    };
    spd_set_notification_on(spd(m_connection), SPD_END);
    spd_set_notification_on(spd(m_connection), SPD_CANCEL);
    return {};
}

bool SpeechDispatcherSynthesizer::connectionLost() const {
    pollfd watched{spd(m_connection)->socket, POLLRDHUP, 0};
    return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

SpeechDispatcherSynthesizer::Started SpeechDispatcherSynthesizer::say(const Utterance& utterance) {
    if (const QString failure = connect(); !failure.isEmpty()) return {0, failure};
    spd_cancel(spd(m_connection));  // whatever this reader said before
    if (!utterance.voiceIdentifier.isEmpty()) {
        spd_set_synthesis_voice(spd(m_connection), utterance.voiceIdentifier.toUtf8().constData());
    } else if (!utterance.language.isEmpty()) {
        spd_set_language(spd(m_connection), utterance.language.toUtf8().constData());
    }
    spd_set_voice_rate(spd(m_connection), daemonRate(utterance.rate));
    const int message = spd_say(spd(m_connection), SPD_MESSAGE, utterance.text.toUtf8().constData());
    if (message < 0) return {0, connectionLost() ? daemonQuit() : notRead()};
    return {static_cast<size_t>(message), {}};
}

void SpeechDispatcherSynthesizer::onEvent(size_t message, size_t client, int type) {
    std::lock_guard lock(registryMutex);
    const auto found = registry().find(client);
    if (found == registry().end()) return;
    SpeechDispatcherSynthesizer* self = found->second;
    const bool finished = type == SPD_EVENT_END;
    QMetaObject::invokeMethod(&self->m_home, [self, message, finished] { self->event(message, finished); },
                              Qt::QueuedConnection);
}

void SpeechDispatcherSynthesizer::event(size_t message, bool finished) {
    if (!m_speaking) return;
    if (m_message == 0) {
        m_early.insert(message, finished);
        return;
    }
    if (message != m_message) return;
    m_speaking = false;
    m_message = 0;
    m_watch.stop();
    m_deadline.stop();
    if (finished) {
        onFinish();
    } else {
        onCancel();
    }
}

void SpeechDispatcherSynthesizer::fail(const QString& message) {
    ++m_serial;
    m_speaking = false;
    m_message = 0;
    m_watch.stop();
    m_deadline.stop();
    onFailure(message);
}

void SpeechDispatcherSynthesizer::checkConnection() {
    const quint64 serial = m_serial;
    m_queue->async([this] { return m_connection == nullptr || connectionLost(); },
                   [this, serial](bool lost) {
                       if (lost && serial == m_serial && m_speaking) fail(daemonQuit());
                   });
}

}  // namespace pippet
