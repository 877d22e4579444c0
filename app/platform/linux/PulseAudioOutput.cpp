// SPDX-License-Identifier: MIT
#include "platform/linux/PulseAudioOutput.h"

#include "i18n/L.h"
#include "platform/linux/Mpg123Decoder.h"
#include "voice/WAV.h"

#include <QObject>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace pippet {

namespace {

// What the playing thread shares with its player; it outlives the player when the player goes first.
struct Playback {
    PCMAudio audio;
    // Set on the caller's side and read by the playing thread between blocks, so it is atomic
    // rather than under the mutex.
    std::atomic<bool> stopped{false};
    std::mutex mutex;
    QObject* home = nullptr;  // cleared when the player goes
    std::function<void(bool, const QString&)> finished;

    // The lock is held while posting, so the player cannot clear `home` and go between the check
    // and the call. The queued call runs on the thread `home` belongs to, not on the playing one.
    void report(bool successfully, const QString& error) {
        std::lock_guard lock(mutex);
        if (!home) return;
        QMetaObject::invokeMethod(
            home, [callback = finished, successfully, error] { callback(successfully, error); }, Qt::QueuedConnection);
    }

    void run() {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(audio.sampleRate),
                                  static_cast<uint8_t>(audio.channels)};
        // One frame is a sample for each channel. At 44100 Hz in stereo that is 4 bytes, so a
        // tenth of a second is 17640 bytes.
        const size_t frameBytes = sizeof(qint16) * size_t(audio.channels);
        // A short server buffer, so stop() silences it within a tenth of a second.
        const uint32_t tenth = static_cast<uint32_t>(frameBytes * size_t(audio.sampleRate) / 10);
        // The value -1 leaves a field to the server; only the target length is set.
        const pa_buffer_attr buffer{uint32_t(-1), tenth, uint32_t(-1), uint32_t(-1), uint32_t(-1)};
        int error = 0;
        pa_simple* stream = pa_simple_new(nullptr, "Pippet", PA_STREAM_PLAYBACK, nullptr, "Reply read aloud", &spec,
                                          nullptr, &buffer, &error);
        if (!stream) {
            report(false, L(QStringLiteral("No sound output: %@."), {QString::fromUtf8(pa_strerror(error))}));
            return;
        }
        const auto* bytes = reinterpret_cast<const char*>(audio.samples.data());
        const size_t total = audio.samples.size() * sizeof(qint16);
        // About a quarter of the server buffer, rounded down to whole frames: 17640 / 4 = 4410
        // becomes 4408 bytes, some 25 ms between looks at `stopped`. The lower bound of one frame
        // keeps the loop advancing at very low rates.
        const size_t block = std::max<size_t>(frameBytes, tenth / 4 / frameBytes * frameBytes);
        bool failed = false;
        for (size_t at = 0; at < total && !stopped; at += block) {
            if (pa_simple_write(stream, bytes + at, std::min(block, total - at), &error) < 0) {
                failed = true;
                break;
            }
        }
        // Draining waits until the queued sound has been heard, so success is not reported while
        // the end still plays.
        if (!failed && !stopped && pa_simple_drain(stream, &error) < 0) failed = true;
        if (stopped) pa_simple_flush(stream, nullptr);
        pa_simple_free(stream);
        // A stopped playback reports neither success nor failure.
        if (stopped) return;
        if (failed) {
            report(false, L(QStringLiteral("Sound output failed: %@."), {QString::fromUtf8(pa_strerror(error))}));
        } else {
            report(true, {});
        }
    }
};

class PulsePlayer final : public AudioPlayer {
public:
    explicit PulsePlayer(PCMAudio audio) : m_playback(std::make_shared<Playback>()) {
        m_playback->audio = std::move(audio);
        m_playback->home = &m_home;
        // The raw `this` holds because the call is queued on m_home, and Qt drops calls still
        // queued for an object that is destroyed.
        m_playback->finished = [this](bool successfully, const QString& error) {
            // Catches a report that was already queued when stop() was called.
            if (m_playback->stopped) return;
            const auto callback = onFinish;  // the callback may destroy this player
            callback(successfully, error);
        };
    }

    ~PulsePlayer() override {
        stop();
        // Waits for a report in progress; later ones find no home and return.
        std::lock_guard lock(m_playback->mutex);
        m_playback->home = nullptr;
    }

    void play() override {
        // A player plays once: a second play() does nothing, even after stop().
        if (m_started) return;
        m_started = true;
        // Detached: it ends on its own within a tenth of a second of stop(), never holding up the caller.
        std::thread([playback = m_playback] { playback->run(); }).detach();
    }

    void stop() override { m_playback->stopped = true; }

private:
    QObject m_home;
    std::shared_ptr<Playback> m_playback;
    bool m_started = false;
};

}  // namespace

// Chooses the decoder by the file's bytes, WAV first. An unknown format and a failed decoding give
// the same error and no player.
std::unique_ptr<AudioPlayer> PulseAudioOutput::makePlayer(const QByteArray& file, QString& error) {
    std::optional<PCMAudio> audio;
    if (WAV::recognises(file)) {
        audio = WAV::read(file);
    } else if (Mpg123Decoder::recognises(file)) {
        audio = Mpg123Decoder::decode(file);
    }
    if (!audio) {
        error = L(QStringLiteral("The voice's audio could not be read."));
        return nullptr;
    }
    return std::make_unique<PulsePlayer>(std::move(*audio));
}

}  // namespace pippet
