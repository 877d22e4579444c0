// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <atomic>
#include <vector>

#include "platform/AudioCapture.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_time_event;

namespace pippet {

// Microphone capture from the PulseAudio (or PipeWire-Pulse) server's default source with the
// asynchronous API on libpulse's own thread, as float32 at the source's rate and channels.
class PulseCapture final : public AudioCapture {
public:
    // `server` and `source` empty: the ones PulseAudio chooses (PULSE_SERVER, the default source).
    explicit PulseCapture(QString server = {}, QString source = {})
        : m_server(std::move(server)), m_source(std::move(source)) {}
    ~PulseCapture() override;
    PulseCapture(const PulseCapture&) = delete;
    PulseCapture& operator=(const PulseCapture&) = delete;

    Started start(Buffer onBuffer, Ended onEnded) override;
    void stop() override;

    // What the server says about recording, from one connection that gives up after 3 s. Blocks
    // that long when the server hangs: never called on the main thread.
    struct ServerStatus {
        bool accessDenied = false;     // the server exists and answered "access denied"
        bool sourceAvailable = false;  // it has a source to record from (monitors of outputs do not count)
    };
    static ServerStatus serverStatus();

private:
    static void contextState(pa_context* context, void* self);
    static void streamState(pa_stream* stream, void* self);
    static void streamRead(pa_stream* stream, size_t bytes, void* self);
    void ended();
    // The server answered: the wait for its next answer starts afresh.
    void answered();

    QString m_server;
    QString m_source;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    pa_time_event* m_deadline = nullptr;  // ends the waits of start() when the server stops answering
    bool m_timedOut = false;
    Buffer m_onBuffer;
    Ended m_onEnded;
    int m_channels = 0;
    std::vector<float> m_pending;  // samples waiting for a whole buffer
    bool m_ready = false;          // the stream reached its ready state once
    std::atomic<bool> m_stopping = false;
    bool m_endedReported = false;
};

}  // namespace pippet
