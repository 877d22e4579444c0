// SPDX-License-Identifier: MIT
#include "session/Typist.h"

#include <QDir>
#include <QTemporaryFile>
#include <algorithm>

#include "session/PasteChord.h"
#include "session/TypedText.h"

namespace pippet {

namespace {

// A named buffer, so the user's own tmux paste buffers are left alone.
const QString tmuxBuffer = QStringLiteral("pippet");
// A register of GNU screen's own, so its paste buffer (".") keeps what the user copied.
const QString screenRegister = QStringLiteral("p");

}  // namespace

struct Typist::Delivery {
    QString text;
    bool submit = false;
    FocusHost focusHost;
    Done done;
    HostApp host;
    int checks = 0;
    Scheduler::Handle next;
    uint64_t id = 0;
};

Typist::Typist(TerminalServices& services, Scheduler& scheduler)
    : m_services(services), m_scheduler(scheduler) {}

Typist::~Typist() {
    m_deliveries.clear();
    if (m_restore.pending()) {
        m_restore.cancel();
        restoreClipboard();
    }
}

bool Typist::trusted() const {
    return m_services.input.available();
}

bool Typist::askForPermission() {
    return trusted();
}

void Typist::send(const QString& text, bool submit, FocusHost focusHost, Done done) {
    if (!trusted()) {
        askForPermission();
        done(SendResult::noPermission);
        return;
    }
    std::optional<HostApp> host = focusHost ? focusHost() : std::nullopt;
    if (!host) {
        done(SendResult::noWindow);
        return;
    }
    // Whatever the text says, it arrives as text: Return only when `submit` asks for it.
    auto delivery = std::unique_ptr<Delivery>(new Delivery{TypedText::plain(text),
                                                           submit,
                                                           std::move(focusHost),
                                                           std::move(done),
                                                           std::move(*host),
                                                           0,
                                                           {},
                                                           ++m_lastId});
    Delivery& current = *delivery;
    m_deliveries.push_back(std::move(delivery));
    check(current);
}

bool Typist::frontmost(const HostApp& host) const {
    if (m_services.windows.activePid() != host.pid()) return false;
    return !host.focusedWindow() || m_services.windows.activeWindow() == host.focusedWindow();
}

KeyChord Typist::pasteChordFor(const HostApp& host) const {
    return PasteChord::fromSetting(m_pasteChordSetting, host.windowClass()).value_or(host.pasteChord());
}

void Typist::check(Delivery& delivery) {
    // The terminal has not answered the focus yet: nothing can be judged, and the wait is not
    // counted (each of its calls has a time limit of its own).
    if (delivery.host.focusPending()) {
        delivery.next = m_scheduler.after(checkInterval, [this, &delivery] { check(delivery); });
        return;
    }
    // The terminal did not answer the focus in time: asking it again, or typing, would only pile
    // more on a terminal that may act on all of it when it wakes.
    if (!delivery.host.focusAnswered()) {
        finish(delivery, SendResult::noAnswer);
        return;
    }
    ++delivery.checks;
    // tmux and screen take the text straight into the session's pane or window, whatever tab shows.
    const bool direct = delivery.host.tmux() || delivery.host.screen();
    if (delivery.host.tabHidden() && !direct) {
        finish(delivery, SendResult::noWindow);
        return;
    }
    if (frontmost(delivery.host)) {
        delivery.next = m_scheduler.after(pasteDelay, [this, &delivery] { deliver(delivery); });
        return;
    }
    if (delivery.checks >= maxChecks) {
        finish(delivery, SendResult::noWindow);
        return;
    }
    if (delivery.checks % refocusEvery == 0 && delivery.checks <= refocusAttempts * refocusEvery) {
        // The terminal may have been looked up again, or its tab found elsewhere.
        if (auto refreshed = delivery.focusHost()) delivery.host = std::move(*refreshed);
    }
    delivery.next = m_scheduler.after(checkInterval, [this, &delivery] { check(delivery); });
}

void Typist::deliver(Delivery& delivery) {
    // Keys go to whatever has the focus: a terminal that lost it meanwhile gets nothing, rather
    // than the text landing in another program. A tmux pane is reached directly.
    const HostApp& host = delivery.host;
    if (!host.tmux() && !host.screen()) {
        if (!host.running() || !frontmost(host)) {
            finish(delivery, SendResult::noWindow);
            return;
        }
        finish(delivery, pasteThroughClipboard(delivery.text, delivery.submit, host)
                             ? SendResult::sent
                             : SendResult::noPermission);
        return;
    }
    pasteDirectly(delivery.text, delivery.submit, host,
                  [this, alive = std::weak_ptr<int>(m_alive), id = delivery.id](SendResult result) {
                      if (alive.expired()) return;
                      const auto found = std::find_if(m_deliveries.begin(), m_deliveries.end(),
                                                      [&](const auto& item) { return item->id == id; });
                      if (found != m_deliveries.end()) finish(**found, result);
                  });
}

void Typist::finish(Delivery& delivery, SendResult result) {
    Done done = std::move(delivery.done);
    // The delivery goes before `done` runs, which may start another send.
    std::erase_if(m_deliveries, [&](const auto& item) { return item.get() == &delivery; });
    if (done) done(result);
}

void Typist::pasteDirectly(const QString& text, bool submit, const HostApp& host, Done done) {
    auto pasted = [this, alive = std::weak_ptr<int>(m_alive), text, submit, host,
                   done = std::move(done)](Direct outcome) {
        if (alive.expired()) return;
        switch (outcome) {
            case Direct::pasted:
                if (submit) pressEnterDirectly(host);
                return done(SendResult::sent);
            case Direct::unanswered:
                // The server may be hung: it would take the text, or keys typed into the terminal
                // showing it, whenever it wakes. Nothing goes after them.
                return done(SendResult::noAnswer);
            case Direct::refused:
                break;
        }
        // tmux refused: the clipboard reaches the pane only through the terminal's window showing it,
        // and never through whichever window has the focus now. A screen that refuses may show
        // another of its windows: the clipboard would paste there. A refusing server is a terminal
        // gone, not a missing permission.
        const bool viaWindow = host.tmux() && !host.tabHidden() && host.running() && frontmost(host);
        done(viaWindow && pasteThroughClipboard(text, submit, host) ? SendResult::sent
                                                                    : SendResult::noWindow);
    };
    if (const auto& pane = host.tmux()) {
        runTerminalCalls(
            m_services, tmuxCalls(pane->socket),
            [&tmux = m_services.tmux, text, pane = *pane] { return pasteIntoTmux(tmux, text, pane); },
            std::move(pasted));
        return;
    }
    // screen reads the text from a file of ours into one of its registers and pastes that into the
    // session's window: no command line carries the text, and the user's paste buffer stays.
    auto file = std::make_shared<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/pippet-paste-XXXXXX"));
    if (!file->open() || file->write(text.toUtf8()) != text.toUtf8().size() || !file->flush()) {
        pasted(Direct::refused);
        return;
    }
    runTerminalCalls(
        m_services, screenCalls(*host.screen()),
        [&remote = m_services.remote, name = file->fileName(), window = *host.screen()] {
            return pasteIntoScreen(remote, name, window);
        },
        [this, alive = std::weak_ptr<int>(m_alive), file, pasted = std::move(pasted)](Direct outcome) {
            // The server reads the file after `screen -X` has returned: it stays a while longer.
            if (!alive.expired()) later(restoreDelay, [file] { file->remove(); });
            pasted(outcome);
        });
}

void Typist::pressEnterDirectly(const HostApp& host) {
    later(returnDelay, [this, host] {
        if (const auto& pane = host.tmux()) {
            runTerminalCalls(
                m_services, tmuxCalls(pane->socket),
                [&tmux = m_services.tmux, socket = pane->socket, target = pane->pane] {
                    tmux.run({QStringLiteral("-S"), socket, QStringLiteral("send-keys"), QStringLiteral("-t"),
                              target, QStringLiteral("Enter")});
                },
                [] {});
        } else if (const auto& window = host.screen()) {
            runTerminalCalls(
                m_services, screenCalls(*window),
                [&remote = m_services.remote, window = *window] {
                    remote.run(QStringLiteral("screen"),
                               {QStringLiteral("-S"), window.session, QStringLiteral("-p"), window.window,
                                QStringLiteral("-X"), QStringLiteral("stuff"), QStringLiteral("\r")},
                               window.environment());
                },
                [] {});
        }
    });
}

Typist::Direct Typist::pasteIntoTmux(TmuxClient& tmux, const QString& text, const TmuxPane& pane) {
    const QStringList server{QStringLiteral("-S"), pane.socket};
    const auto loaded = tmux.run(server + QStringList{QStringLiteral("load-buffer"), QStringLiteral("-b"),
                                                      tmuxBuffer, QStringLiteral("-")},
                                 text.toUtf8());
    if (!loaded) return loaded.answered() ? Direct::refused : Direct::unanswered;
    // -p: bracketed paste when the program in the pane asked for it; -d: the buffer goes after use.
    const auto pasted = tmux.run(server + QStringList{QStringLiteral("paste-buffer"), QStringLiteral("-p"),
                                                      QStringLiteral("-d"), QStringLiteral("-b"), tmuxBuffer,
                                                      QStringLiteral("-t"), pane.pane});
    if (pasted) return Direct::pasted;
    if (!pasted.answered()) return Direct::unanswered;
    tmux.run(server + QStringList{QStringLiteral("delete-buffer"), QStringLiteral("-b"), tmuxBuffer});
    return Direct::refused;
}

Typist::Direct Typist::pasteIntoScreen(TerminalRemote& remote, const QString& file,
                                       const ScreenWindow& window) {
    const QStringList target{QStringLiteral("-S"), window.session, QStringLiteral("-p"), window.window,
                             QStringLiteral("-X")};
    const QStringList environment = window.environment();
    for (const QStringList& command : {QStringList{QStringLiteral("readreg"), screenRegister, file},
                                       QStringList{QStringLiteral("paste"), screenRegister}}) {
        const auto reply = remote.run(QStringLiteral("screen"), target + command, environment);
        if (!reply) return reply.answered() ? Direct::refused : Direct::unanswered;
    }
    return Direct::pasted;
}

bool Typist::pasteThroughClipboard(const QString& text, bool submit, const HostApp& host) {
    const KeyChord chord = pasteChordFor(host);
    const uint64_t paste = ++m_lastPaste;
    m_pasteRead = false;
    take(m_services.clipboard, m_clipboard, text, paste, submit, host);
    if (PasteChord::readsPrimary(chord)) take(m_services.primary, m_primary, text, paste, submit, host);
    // The text stays on offer until the terminal has read it (textRead moves the restore closer).
    m_restore = m_scheduler.after(unreadLimit, [this] { restoreClipboard(); });
    if (!m_services.input.press(chord)) {
        m_restore.cancel();
        restoreClipboard();
        return false;
    }
    return true;
}

void Typist::textRead(uint64_t paste, bool submit, const HostApp& host) {
    // Only the first read of the text on offer now counts: the other selection, or an older paste's
    // text, read later, changes nothing.
    if (paste != m_lastPaste || m_pasteRead) return;
    m_pasteRead = true;
    if (submit) {
        // Return sent before the terminal has the text would overtake it. A terminal that lost the
        // focus meanwhile (or closed) gets none, nor does anyone else.
        later(returnDelay, [this, host] {
            if (host.running() && frontmost(host))
                m_services.input.press(KeyChord{KeyChord::keyReturn, KeyChord::none});
        });
    }
    m_restore = m_scheduler.after(restoreDelay, [this] { restoreClipboard(); });
}

void Typist::later(Scheduler::Duration delay, Scheduler::Callback callback) {
    std::erase_if(m_keys, [](const Scheduler::Handle& handle) { return !handle.pending(); });
    m_keys.push_back(m_scheduler.after(delay, std::move(callback)));
}

void Typist::take(Clipboard& selection, Saved& saved, const QString& text, uint64_t paste, bool submit,
                  const HostApp& host) {
    if (!saved.contents) saved.contents = selection.save();
    selection.setText(text, [this, alive = std::weak_ptr<int>(m_alive), paste, submit, host] {
        if (!alive.expired()) textRead(paste, submit, host);
    });
    saved.pasted = text;
}

void Typist::giveBack(Clipboard& selection, Saved& saved) {
    // Something copied since the paste is the user's newer choice: it stays.
    if (saved.contents && selection.holdsOwnText(saved.pasted)) selection.restore(*saved.contents);
    saved = Saved();
}

void Typist::restoreClipboard() {
    giveBack(m_services.clipboard, m_clipboard);
    giveBack(m_services.primary, m_primary);
}

}  // namespace pippet
