// SPDX-License-Identifier: MIT
#include "platform/linux/PulseCapture.h"

#include <pulse/pulseaudio.h>

#include <cstring>
#include <optional>
#include <string>

namespace pippet {

namespace {

// A server that accepts the connection and then never answers must not hang the caller. The limit
// is on silence, not on the whole start: a busy server answers each step late, and still answers.
constexpr pa_usec_t answerLimit = 3 * PA_USEC_PER_SEC;

// Waits on the locked loop until `done` holds or `timedOut` is set; the callbacks signal every change.
template <typename Done>
void waitFor(pa_threaded_mainloop* loop, const bool& timedOut, Done done) {
    while (!done() && !timedOut) pa_threaded_mainloop_wait(loop);
}

// True once connecting has come to an end either way: ready, failed or terminated.
bool contextSettled(pa_context* context) {
    const pa_context_state_t state = pa_context_get_state(context);
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
}

// Shared by start() and the two source callbacks below. It lives on the stack of start(), which
// waits for the answers with the loop locked.
struct SourceQuery {
    PulseCapture* capture;
    pa_threaded_mainloop* loop;
    bool done = false;
    std::string name;
    std::optional<pa_sample_spec> spec;
};

}  // namespace

PulseCapture::~PulseCapture() { stop(); }

// Like the other callbacks, runs on libpulse's thread with the loop's lock held. The signal comes
// last, so that a waiting start() wakes to see the updated state.
void PulseCapture::contextState(pa_context*, void* self) {
    auto* capture = static_cast<PulseCapture*>(self);
    const pa_context_state_t state = pa_context_get_state(capture->m_context);
    if (!PA_CONTEXT_IS_GOOD(state)) capture->ended();
    capture->answered();
    pa_threaded_mainloop_signal(capture->m_loop, 0);
}

// Moves the deadline to three seconds from now. Once start() has freed the timer this does
// nothing, so state changes during recording do not bring it back.
void PulseCapture::answered() {
    if (m_deadline && m_context) pa_context_rttime_restart(m_context, m_deadline, pa_rtclock_now() + answerLimit);
}

void PulseCapture::streamState(pa_stream* stream, void* self) {
    auto* capture = static_cast<PulseCapture*>(self);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    // Stays true when the stream later fails, which is how ended() tells a lost recording from a
    // failed start.
    if (state == PA_STREAM_READY) capture->m_ready = true;
    if (!PA_STREAM_IS_GOOD(state)) capture->ended();
    capture->answered();
    pa_threaded_mainloop_signal(capture->m_loop, 0);
}

// Collects the fragments, whatever their size, and passes on buffers of exactly bufferFrames
// frames. The remainder stays in m_pending for the next call.
void PulseCapture::streamRead(pa_stream* stream, size_t, void* self) {
    auto* capture = static_cast<PulseCapture*>(self);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0) {
        // Zero bytes means there is nothing to read, and then libpulse wants no drop.
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
        // Null data with a length is a hole in the recording: it adds no samples but must still be
        // dropped to move on.
        if (data) {
            const auto* samples = static_cast<const float*>(data);
            capture->m_pending.insert(capture->m_pending.end(), samples, samples + bytes / sizeof(float));
        }
        pa_stream_drop(stream);
        // Counted in samples, not frames. With buffers of 1024 frames in stereo this would be
        // 2048: of 5000 pending samples two buffers go out and 904 stay.
        const size_t whole = static_cast<size_t>(bufferFrames) * static_cast<size_t>(capture->m_channels);
        size_t used = 0;
        while (capture->m_pending.size() - used >= whole) {
            // stop() sets the flag before it takes the lock, so buffers still waiting here are
            // discarded instead of delivered.
            if (!capture->m_stopping) capture->m_onBuffer(capture->m_pending.data() + used, bufferFrames, capture->m_channels);
            used += whole;
        }
        // Erased once after the loop, so the remaining samples are moved down a single time per
        // fragment.
        capture->m_pending.erase(capture->m_pending.begin(), capture->m_pending.begin() + static_cast<long>(used));
    }
}

void PulseCapture::ended() {
    // Only a capture that was running can be lost; a failed start is reported by start().
    if (m_stopping || !m_ready || m_endedReported) return;
    // A dying connection can show in both the context and the stream callback; only the first is
    // passed on.
    m_endedReported = true;
    if (m_onEnded) m_onEnded();
}

// Connects, finds the source and its format, then opens the stream, blocking the caller through
// each step. A result without a format is a failure, and its text, when there is one, is the
// server's reason. Buffers arrive on libpulse's thread and may come before this returns.
AudioCapture::Started PulseCapture::start(Buffer onBuffer, Ended onEnded) {
    // Ends an earlier capture first. Its flags are reset only afterwards, since stop() sets
    // m_stopping.
    stop();
    m_stopping = false;
    m_ready = false;
    m_endedReported = false;
    m_pending.clear();
    m_onBuffer = std::move(onBuffer);
    m_onEnded = std::move(onEnded);

    m_loop = pa_threaded_mainloop_new();
    if (!m_loop) return {std::nullopt, {}};
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Pippet");
    if (!m_context) {
        stop();
        return {std::nullopt, {}};
    }
    pa_context_set_state_callback(m_context, &PulseCapture::contextState, this);
    // Taken before the loop's thread starts, so no callback runs until waitFor() gives the lock up
    // while it sleeps.
    pa_threaded_mainloop_lock(m_loop);
    m_timedOut = false;
    // The timer wakes the waits below through m_timedOut. Each answer moves it on through
    // answered(), so a start of several slow steps may take longer than three seconds in total.
    m_deadline = pa_context_rttime_new(
        m_context, pa_rtclock_now() + answerLimit,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
            auto* capture = static_cast<PulseCapture*>(self);
            capture->m_timedOut = true;
            pa_threaded_mainloop_signal(capture->m_loop, 0);
        },
        this);
    const QByteArray server = m_server.toUtf8();
    // An empty server name becomes null, which leaves the choice to libpulse. NOAUTOSPAWN keeps
    // the attempt from launching a server.
    const bool started =
        pa_threaded_mainloop_start(m_loop) == 0 &&
        pa_context_connect(m_context, server.isEmpty() ? nullptr : server.constData(), PA_CONTEXT_NOAUTOSPAWN,
                           nullptr) == 0;
    if (started) waitFor(m_loop, m_timedOut, [this] { return contextSettled(m_context); });
    if (!started || pa_context_get_state(m_context) != PA_CONTEXT_READY) {
        // Read before stop() releases the context. The lock is given up first too, because stop()
        // waits for the loop's thread to end.
        const int error = pa_context_errno(m_context);
        pa_threaded_mainloop_unlock(m_loop);
        stop();
        // No server at all means no microphone; anything else is the server's own reason.
        if (error == PA_ERR_ACCESS) return {std::nullopt, QString::fromUtf8(pa_strerror(error))};
        return {std::nullopt, {}};
    }

    // The source (by default the server's default one) and its format.
    SourceQuery query{this, m_loop, false, m_source.toStdString(), std::nullopt};
    // The server is asked for its default source only when none was named. The name is copied in
    // the callback, as `info` is valid only during it.
    pa_operation* op = query.name.empty() ? pa_context_get_server_info(
        m_context,
        [](pa_context*, const pa_server_info* info, void* data) {
            auto* q = static_cast<SourceQuery*>(data);
            if (info && info->default_source_name) q->name = info->default_source_name;
            q->done = true;
            q->capture->answered();
            pa_threaded_mainloop_signal(q->loop, 0);
        },
        &query) : nullptr;
    if (op) {
        // A lost connection ends the wait as well, since the answer may then never come.
        waitFor(m_loop, m_timedOut, [&] { return query.done || pa_context_get_state(m_context) != PA_CONTEXT_READY; });
        pa_operation_unref(op);
    }
    if (!query.name.empty()) {
        query.done = false;
        op = pa_context_get_source_info_by_name(
            m_context, query.name.c_str(),
            [](pa_context*, const pa_source_info* info, int eol, void* data) {
                auto* q = static_cast<SourceQuery*>(data);
                if (info && !q->spec) q->spec = info->sample_spec;
                q->capture->answered();
                // The callback comes once for the source and again to mark the end; a non-zero
                // `eol` also stands for an error, such as an unknown name.
                if (eol != 0 || !info) {
                    q->done = true;
                    pa_threaded_mainloop_signal(q->loop, 0);
                }
            },
            &query);
        if (op) {
            waitFor(m_loop, m_timedOut, [&] { return query.done || pa_context_get_state(m_context) != PA_CONTEXT_READY; });
            pa_operation_unref(op);
        }
    }
    // One exit for several cases: no default source, an unknown name, a silent server or an
    // unusable format.
    if (!query.spec || query.spec->rate == 0 || query.spec->channels == 0) {
        pa_threaded_mainloop_unlock(m_loop);
        stop();
        return {std::nullopt, {}};
    }

    // Rate and channels are the source's own, so the server only has to convert the sample type.
    pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, query.spec->rate, query.spec->channels};
    m_channels = spec.channels;
    m_stream = pa_stream_new(m_context, "Pippet voice", &spec, nullptr);
    if (!m_stream) {
        const QString error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
        pa_threaded_mainloop_unlock(m_loop);
        stop();
        return {std::nullopt, error};
    }
    pa_stream_set_state_callback(m_stream, &PulseCapture::streamState, this);
    pa_stream_set_read_callback(m_stream, &PulseCapture::streamRead, this);
    pa_buffer_attr attr;
    // All bits set is -1 in each field, the server's default. Only the fragment size is then
    // chosen, to match one buffer: in stereo a frame takes 8 bytes.
    std::memset(&attr, 0xff, sizeof attr);
    attr.fragsize = static_cast<uint32_t>(bufferFrames * pa_frame_size(&spec));
    const std::string source = query.name;
    if (pa_stream_connect_record(m_stream, source.c_str(), &attr, PA_STREAM_ADJUST_LATENCY) == 0)
        waitFor(m_loop, m_timedOut, [this] {
            const pa_stream_state_t state = pa_stream_get_state(m_stream);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        });
    // The time limit covers the start alone. The timer is freed under the lock, as its callback
    // runs on the loop's thread.
    if (m_deadline) {
        pa_threaded_mainloop_get_api(m_loop)->time_free(m_deadline);
        m_deadline = nullptr;
    }
    // Reached after a refused connection, a failed stream and a timeout alike.
    if (pa_stream_get_state(m_stream) != PA_STREAM_READY) {
        const QString error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
        pa_threaded_mainloop_unlock(m_loop);
        stop();
        return {std::nullopt, error};
    }
    pa_threaded_mainloop_unlock(m_loop);
    return {AudioFormat{static_cast<double>(spec.rate), spec.channels}, {}};
}

// Does nothing without a loop, so repeated calls and the destructor are fine. It also cleans up a
// start that broke off halfway, which is why each part is tested.
void PulseCapture::stop() {
    if (!m_loop) return;
    // Set before waiting for the lock, so a callback running now delivers no more buffers and
    // reports no loss.
    m_stopping = true;
    pa_threaded_mainloop_lock(m_loop);
    if (m_deadline) {
        pa_threaded_mainloop_get_api(m_loop)->time_free(m_deadline);
        m_deadline = nullptr;
    }
    if (m_stream) {
        // Callbacks are removed before disconnecting; otherwise the state change it causes would
        // come back to this object.
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    // The loop's thread needs the lock to finish, so stopping it while holding the lock would
    // deadlock.
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}

// Uses a plain loop turned on the calling thread, so no locking is needed and a running capture is
// untouched.
PulseCapture::ServerStatus PulseCapture::serverStatus() {
    ServerStatus status;
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop) return status;
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Pippet");
    struct Listing {
        bool done = false;
        bool found = false;
    } listing;
    if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) == 0) {
        const pa_usec_t deadline = pa_rtclock_now() + answerLimit;
        // One turn of the loop, waiting at most 100000 microseconds for an event, so the deadline
        // is looked at about every 0.1 s. Unlike in start(), answers do not extend it.
        auto step = [&] {
            return pa_rtclock_now() < deadline && pa_mainloop_prepare(loop, 100000) >= 0 &&
                   pa_mainloop_poll(loop) >= 0 && pa_mainloop_dispatch(loop) >= 0;
        };
        while (!contextSettled(context) && step()) {
        }
        if (pa_context_get_state(context) == PA_CONTEXT_READY) {
            pa_operation* operation = pa_context_get_source_info_list(
                context,
                [](pa_context*, const pa_source_info* info, int eol, void* data) {
                    auto* result = static_cast<Listing*>(data);
                    if (eol) result->done = true;
                    else if (info && info->monitor_of_sink == PA_INVALID_INDEX) result->found = true;
                },
                &listing);
            while (operation && !listing.done && step()) {
            }
            if (operation) pa_operation_unref(operation);
        } else {
            // A timeout is not a denial: both fields then stay false.
            status.accessDenied = pa_context_errno(context) == PA_ERR_ACCESS;
        }
        pa_context_disconnect(context);
    }
    if (context) pa_context_unref(context);
    pa_mainloop_free(loop);
    // A source seen before the deadline counts even if the list was cut short.
    status.sourceAvailable = listing.found;
    return status;
}

}  // namespace pippet
