// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <memory>

namespace pippet {

class SerialQueue;

// What the sound server last said about the microphone, asked off the main thread: a server that
// accepts the connection and never answers holds up the check (up to 3 s), never a hot-key press or
// the settings window. Every read gives the last answer and asks again unless a check is running.
// Main thread only.
class SoundServerStatus : public QObject {
    Q_OBJECT

public:
    explicit SoundServerStatus(QObject* parent = nullptr);
    ~SoundServerStatus() override;

    // Until the first answer the microphone counts as allowed (capture itself then says what is
    // wrong) and as absent.
    bool microphoneAllowed();
    bool sourceAvailable();
    // Asks the server again unless a check is running.
    void refresh();
    bool checking() const { return m_checking; }

signals:
    // An answer differs from the one before.
    void changed();

private:
    std::unique_ptr<SerialQueue> m_queue;
    bool m_checking = false;
    bool m_allowed = true;
    bool m_source = false;
};

}  // namespace pippet
