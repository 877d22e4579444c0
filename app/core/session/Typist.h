// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/Scheduler.h"
#include "platform/TerminalServices.h"
#include "session/HostApp.h"

namespace pippet {

// The outcome of sending text to a session's terminal.
enum class SendResult {
    sent,
    noPermission,  // this program may not post keyboard events
    noWindow,      // no terminal, or it did not come to the front in time
    noAnswer,      // a call into the terminal ran out its time: nothing was typed, nothing will be
};

// Types text into a session's terminal as if the user had: the terminal is brought to the front,
// and once it really is frontmost the text is pasted through the clipboard and the terminal's paste
// chord (or straight into the tmux pane), optionally followed by Return. The user's clipboard is
// put back afterwards. Every delay runs on the injected scheduler; tmux and screen commands run
// with the other calls into terminals (runTerminalCalls). Main thread only.
class Typist {
public:
    using Done = std::function<void(SendResult)>;
    // Brings the session's terminal forward (looking it up again when needed) and gives the
    // terminal now known; nothing when there is none, or when its widget has gone.
    using FocusHost = std::function<std::optional<HostApp>()>;

    static constexpr Scheduler::Duration checkInterval{50};
    // A busy window manager may take seconds to bring the terminal forward: the wait gives up on it
    // only after 200 checks, 9.95 s, rather than losing the text to a machine that was merely slow.
    static constexpr int maxChecks = 200;
    static constexpr int refocusEvery = 10;                // checks between renewed focus attempts
    static constexpr int refocusAttempts = 2;              // then the focus is left where the user puts it
    static constexpr Scheduler::Duration pasteDelay{150};  // frontmost to paste
    // A terminal reads the clipboard in its own time after the paste chord. Return and the restore
    // count from that read: counted from the chord, a busy terminal would read the user's old
    // clipboard, or take Return before the text.
    static constexpr Scheduler::Duration returnDelay{250};   // read to Return
    static constexpr Scheduler::Duration restoreDelay{800};  // read to clipboard restore
    // A terminal that has not read the text by then never asked for it: the user's clipboard comes
    // back, and no Return follows.
    static constexpr Scheduler::Duration unreadLimit{std::chrono::seconds(30)};

    // The services and the scheduler must outlive the typist.
    Typist(TerminalServices& services, Scheduler& scheduler);
    // Drops sends still waiting for their terminal; a clipboard still holding pasted text gets the
    // user's contents back at once.
    ~Typist();
    Typist(const Typist&) = delete;
    Typist& operator=(const Typist&) = delete;

    // The user's paste-chord setting (PasteChord::fromSetting); empty: each terminal's own chord.
    void setPasteChordSetting(const QString& setting) { m_pasteChordSetting = setting; }
    // The chord that pastes into `host`, and whether it reads the primary selection.
    KeyChord pasteChordFor(const HostApp& host) const;

    // Whether keyboard events can be posted at all.
    bool trusted() const;
    // There is no permission prompt on Linux desktops: gives the current trust.
    bool askForPermission();

    // Focuses the terminal, waits until it is frontmost (up to 200 checks 50 ms apart, focusing
    // again at the 10th and 20th; checks while the terminal has not answered the focus yet do not
    // count), then pastes 150 ms later. `done` runs exactly once: before send
    // returns for noPermission and a missing terminal, later otherwise. A session whose tab the
    // terminal cannot bring forward in a window shared with other tabs gets noWindow: the text
    // would go to whichever tab shows. A call into the terminal that runs out its time ends the
    // send with noAnswer: nothing more is asked of the terminal, and nothing is typed.
    void send(const QString& text, bool submit, FocusHost focusHost, Done done);

private:
    struct Delivery;
    // How a paste straight into a tmux pane or screen window went.
    enum class Direct { pasted, refused, unanswered };
    // A selection holding pasted text, and what the user had on it before.
    struct Saved {
        std::optional<ClipboardContents> contents;
        QString pasted;
    };

    void check(Delivery& delivery);
    void deliver(Delivery& delivery);
    void finish(Delivery& delivery, SendResult result);
    // Into the session's tmux pane or screen window, with Return 250 ms later when `submit`; a tmux
    // that refuses falls back to the clipboard while the terminal's window showing the pane has the
    // focus; one that does not answer gets nothing more. `done` gets the send's result, on the main
    // thread.
    void pasteDirectly(const QString& text, bool submit, const HostApp& host, Done done);
    void pressEnterDirectly(const HostApp& host);
    // These two run off the main thread.
    static Direct pasteIntoTmux(TmuxClient& tmux, const QString& text, const TmuxPane& pane);
    static Direct pasteIntoScreen(TerminalRemote& remote, const QString& file, const ScreenWindow& window);
    // Through the clipboard and the terminal's paste chord (an Insert chord puts the text on the
    // primary selection too). Once the terminal has read the text, Return follows 250 ms later when
    // `submit` and the terminal's window still has the focus, and the selections are put back
    // 800 ms after the read. False when no key could be posted.
    bool pasteThroughClipboard(const QString& text, bool submit, const HostApp& host);
    void textRead(uint64_t paste, bool submit, const HostApp& host);
    void later(Scheduler::Duration delay, Scheduler::Callback callback);
    void restoreClipboard();
    void take(Clipboard& selection, Saved& saved, const QString& text, uint64_t paste, bool submit,
              const HostApp& host);
    void giveBack(Clipboard& selection, Saved& saved);
    // Whether the keys would reach the terminal's window that the focus brought forward.
    bool frontmost(const HostApp& host) const;

    TerminalServices& m_services;
    Scheduler& m_scheduler;
    std::vector<std::unique_ptr<Delivery>> m_deliveries;
    std::vector<Scheduler::Handle> m_keys;  // pending Return presses
    // The user's selections while pasted text sits on them; overlapping pastes keep the first save.
    Saved m_clipboard;
    Saved m_primary;
    Scheduler::Handle m_restore;
    uint64_t m_lastPaste = 0;  // the paste whose text the selections offer
    bool m_pasteRead = false;  // whether a terminal has read it yet
    QString m_pasteChordSetting;
    uint64_t m_lastId = 0;
    // Answers from terminals that come back after the typist has gone find this expired.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace pippet
