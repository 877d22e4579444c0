// SPDX-License-Identifier: MIT
#include <QFile>

#include <gtest/gtest.h>

#include "common/VirtualScheduler.h"
#include "platform/fake/FakeTerminalServices.h"
#include "session/TypedText.h"
#include "session/Typist.h"

using namespace std::chrono_literals;
using pippet::ClipboardContents;
using pippet::FakeClipboard;
using pippet::HostApp;
using pippet::KeyChord;
using pippet::SendResult;
using pippet::Typist;

namespace {

constexpr int32_t claude = 5000;
constexpr int32_t terminal = 100;
// What a terminal of an ordinary class gets as its paste chord. A window of class XTerm gets
// Shift+Insert, as a test further down shows.
const KeyChord pasteChord{KeyChord::keyV, KeyChord::control | KeyChord::shift};
const KeyChord returnKey{KeyChord::keyReturn, KeyChord::none};

// A session in a terminal (window 1) while another program (window 2) has the focus.
struct TypistTest : testing::Test {
    // Services, scheduler and typist all go by this one clock, so a test decides to the
    // millisecond how far a send has come. It is declared first because the members after it refer
    // to it.
    pippet::VirtualClock clock;
    pippet::VirtualScheduler scheduler{clock};
    pippet::FakeTerminalServices fake{&clock};
    Typist typist{fake.services, scheduler};
    int focusCalls = 0;
    // Each result with the time it was reported, in milliseconds since the clock's start and not
    // since the send. Tests with several sends add the start of the one in question.
    std::vector<std::pair<SendResult, qint64>> results;
    std::vector<QString> pastedTexts;  // what the terminal found on the clipboard at each chord

    void SetUp() override {
        fake.processes.add(terminal, 1, "xterm");
        fake.processes.add(claude, terminal, "claude").tty = "/dev/pts/3";
        // The window's class, not the process name xterm, decides how text is pasted. Tests change
        // the class to get another terminal.
        fake.windows.add(1, terminal, "~/proj", "Alacritty");
        fake.windows.add(2, 999, "browser", "Browser");
        fake.windows.setActive(2);
        // Stands for something the user copied in another program. After a send the clipboard has
        // to hold this again.
        fake.clipboard.copyElsewhere(FakeClipboard::plainText(QStringLiteral("user's text")));
        // The terminal reads the clipboard as soon as its paste chord arrives.
        fake.input.onPress = [this](const KeyChord& chord) {
            if (chord == pasteChord)
                pastedTexts.push_back(QString::fromUtf8(fake.clipboard.read().at(0).second));
        };
    }
    // Window 1 must still be in the list: the result of the search is used without a check.
    pippet::TopLevelWindow& terminalWindow() {
        return *std::find_if(fake.windows.list.begin(), fake.windows.list.end(),
                             [](const auto& window) { return window.id == 1; });
    }
    qint64 elapsed() const { return pippet::VirtualClock::defaultStart().msecsTo(clock.now()); }
    // What the typist calls to bring the session forward. It may do so several times in one send,
    // so the host is looked up anew on each call; an empty result means there is no terminal to
    // type into.
    Typist::FocusHost focusHost() {
        return [this]() -> std::optional<HostApp> {
            ++focusCalls;
            auto host = HostApp::find(fake.services, claude);
            if (host) host->focus();
            return host;
        };
    }
    void send(const QString& text, bool submit) {
        typist.send(text, submit, focusHost(),
                    [this](SendResult result) { results.emplace_back(result, elapsed()); });
    }
    // The key presses with their times on the same scale as results, converted from the
    // milliseconds since the epoch that the fake stores.
    std::vector<std::pair<KeyChord, qint64>> presses() const {
        std::vector<std::pair<KeyChord, qint64>> result;
        for (const auto& press : fake.input.presses)
            result.emplace_back(press.chord, pippet::VirtualClock::defaultStart().msecsTo(
                                                 QDateTime::fromMSecsSinceEpoch(press.at, Qt::UTC)));
        return result;
    }
};

TEST_F(TypistTest, RefusesAtOnceWithoutPermissionOrWithoutTerminal) {
    fake.input.isAvailable = false;
    send(QStringLiteral("hello"), true);
    EXPECT_EQ(results, (std::vector<std::pair<SendResult, qint64>>{{SendResult::noPermission, 0}}));
    // The permission is checked before anything else, so no window jumps forward for a send that
    // could not type anyway.
    EXPECT_EQ(focusCalls, 0);
    EXPECT_TRUE(fake.windows.activations.empty());

    fake.input.isAvailable = true;
    results.clear();
    typist.send(
        QStringLiteral("hello"), true, [] { return std::optional<HostApp>(); },
        [this](SendResult result) { results.emplace_back(result, elapsed()); });
    EXPECT_EQ(results, (std::vector<std::pair<SendResult, qint64>>{{SendResult::noWindow, 0}}));

    // A refused send must leave nothing behind that reports again or presses a key later.
    scheduler.advance(5s);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_TRUE(fake.input.presses.empty());
}

TEST_F(TypistTest, PastesOnceTheTerminalIsFrontmostThenReturnThenRestoresTheClipboard) {
    send(QStringLiteral("héllo ✓"), true);
    // The fake brings the window forward during send(), yet nothing is reported: the paste still
    // has to wait.
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(fake.windows.activePid(), terminal);

    // Stopping at 149 ms and then going on by 1 ms pins the paste to exactly 150 ms.
    scheduler.advance(149ms);
    EXPECT_TRUE(fake.input.presses.empty());
    scheduler.advance(1ms);
    // The result comes with the paste. Return and restore are still to follow, so a caller that
    // hears sent must not take the clipboard to be back already.
    EXPECT_EQ(results, (std::vector<std::pair<SendResult, qint64>>{{SendResult::sent, 150}}));
    EXPECT_EQ(pastedTexts, std::vector<QString>{QStringLiteral("héllo ✓")});

    scheduler.advance(2s);
    // The terminal reads the clipboard at 150 ms, and Return follows 250 ms after that read: 150 +
    // 250 = 400.
    EXPECT_EQ(presses(), (std::vector<std::pair<KeyChord, qint64>>{{pasteChord, 150}, {returnKey, 400}}));
    EXPECT_EQ(fake.clipboard.contents, FakeClipboard::plainText(QStringLiteral("user's text")));
    EXPECT_EQ(fake.clipboard.restores, 1);
    // The terminal was in front at the first check, so focusing was not repeated.
    EXPECT_EQ(focusCalls, 1);
}

TEST_F(TypistTest, RestoresEveryTypeAt800MsAndLeavesAnEmptyClipboardEmpty) {
    const ClipboardContents mixed{{QStringLiteral("image/png"), QByteArray("\x89PNG\r\n\x1a\n-pixels", 16)},
                                  {QStringLiteral("text/plain"), QByteArray("caption")}};
    // The same typist goes through both rounds: first several types at once, then nothing at all,
    // which has to come back as nothing and not as the dictated text.
    for (const ClipboardContents& before : {mixed, ClipboardContents{}}) {
        fake.clipboard.copyElsewhere(before);
        fake.clipboard.restores = 0;
        // The clock runs on from one round to the next, so the times are taken from here.
        const qint64 start = elapsed();
        send(QStringLiteral("dictated"), false);
        // Paste at 150 ms plus 800 ms for the restore makes 950. At 949 the dictated text must
        // still be there.
        scheduler.advance(949ms);
        EXPECT_EQ(fake.clipboard.contents, FakeClipboard::plainText(QStringLiteral("dictated")));
        scheduler.advance(1ms);
        EXPECT_EQ(elapsed() - start, 950);
        EXPECT_EQ(fake.clipboard.contents, before);
        EXPECT_EQ(fake.clipboard.restores, 1);
    }
    // Without submit no Return at all.
    for (const auto& press : fake.input.presses) EXPECT_EQ(press.chord, pasteChord);
}

TEST_F(TypistTest, ABusyTerminalThatReadsTheClipboardLateStillGetsTheTextThenReturn) {
    // Without this handler nothing reads the clipboard when the chord arrives, so the test can
    // choose the moment of the read.
    fake.input.onPress = nullptr;  // the chord waits in the terminal's queue
    send(QStringLiteral("dictated"), true);
    scheduler.advance(5s);
    EXPECT_EQ(results, (std::vector<std::pair<SendResult, qint64>>{{SendResult::sent, 150}}));
    // Five seconds on there is still no Return: it waits for the text to be read, not for a fixed
    // time after the chord.
    EXPECT_EQ(presses(), (std::vector<std::pair<KeyChord, qint64>>{{pasteChord, 150}}));

    // This read stands for the terminal's, at 5000 ms. Both delays start here: Return at 5000 +
    // 250 = 5250 and the restore at 5000 + 800 = 5800, which the steps below approach to the
    // millisecond.
    EXPECT_EQ(fake.clipboard.read(), FakeClipboard::plainText(QStringLiteral("dictated")));
    scheduler.advance(249ms);
    EXPECT_EQ(fake.input.presses.size(), 1u);
    scheduler.advance(1ms);
    EXPECT_EQ(presses().back(), std::make_pair(returnKey, qint64{5250}));
    scheduler.advance(549ms);
    EXPECT_EQ(fake.clipboard.contents, FakeClipboard::plainText(QStringLiteral("dictated")));
    scheduler.advance(1ms);
    EXPECT_EQ(fake.clipboard.contents, FakeClipboard::plainText(QStringLiteral("user's text")));

    // A terminal that never reads it: the user's clipboard comes back all the same, and no Return
    // goes to a prompt that did not get the text.
    fake.input.presses.clear();
    const qint64 start = elapsed();
    send(QStringLiteral("never read"), true);
    // The paste comes after 150 ms, and the text is then left for 30 s at most: 150 + 30000 =
    // 30150. One millisecond earlier it is still on the clipboard.
    scheduler.advance(Typist::pasteDelay + Typist::unreadLimit - 1ms);
    EXPECT_EQ(fake.clipboard.contents, FakeClipboard::plainText(QStringLiteral("never read")));
    scheduler.advance(1ms);
    EXPECT_EQ(elapsed() - start, 30150);
    EXPECT_EQ(fake.clipboard.contents, FakeClipboard::plainText(QStringLiteral("user's text")));
    scheduler.advance(1min);
    // The paste chord is the one key pressed, although submit was set.
    EXPECT_EQ(presses(), (std::vector<std::pair<KeyChord, qint64>>{{pasteChord, start + 150}}));
}

TEST_F(TypistTest, ATerminalThatNeverComesForwardGivesNoWindowAfterTwoHundredChecks) {
    // Activations are still asked for but no longer change the active window, like a window
    // manager that ignores them.
    fake.windows.honoursActivation = false;
    send(QStringLiteral("hello"), true);
    // The checks are 50 ms apart and the first is made at once, so the 200th falls at 199 * 50 =
    // 9950 ms.
    scheduler.advance(9949ms);
    EXPECT_TRUE(results.empty());
    scheduler.advance(1ms);
    EXPECT_EQ(results, (std::vector<std::pair<SendResult, qint64>>{{SendResult::noWindow, 9950}}));
    EXPECT_EQ(focusCalls, 3);  // the first focus, then at the 10th and the 20th check only
    scheduler.advance(5s);
    EXPECT_TRUE(fake.input.presses.empty());
    // The clipboard is not touched before the terminal is seen in front, so there was nothing to
    // restore.
    EXPECT_EQ(fake.clipboard.contents, FakeClipboard::plainText(QStringLiteral("user's text")));
}

TEST_F(TypistTest, ATerminalThatComesForwardLateIsPasted150MsAfterTheCheckThatSawIt) {
    // A window manager on a busy machine may act on the focus seconds late.
    for (const auto& [forward, pasted] :
         {std::pair{220ms, 400}, std::pair{6000ms, 6200}, std::pair{9900ms, 10100}}) {
        SCOPED_TRACE(forward.count());
        // The window comes forward when the test says so and not through the send. The round
        // before left window 1 active, so the browser is put back in front as well.
        fake.windows.honoursActivation = false;
        fake.windows.setActive(2);
        results.clear();
        const qint64 start = elapsed();
        send(QStringLiteral("hello"), false);
        // With 220 ms the next check is at 250 and the paste at 400. With 6000 the check at that
        // very moment has already run, so 6050 sees the window and 6200 pastes. 9900 leaves just
        // the last check, at 9950, and gives 10100.
        scheduler.advance(forward);
        fake.windows.setActive(1);  // noticed by the next check
        // The paste is at most 200 ms away and the restore 800 ms after it, so the second also
        // finishes this round before the next one starts.
        scheduler.advance(1s);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results.front(), std::make_pair(SendResult::sent, start + pasted));
    }
}

TEST_F(TypistTest, FocusLostBeforeThePasteOrTheReturnPostsNothingToTheOtherProgram) {
    send(QStringLiteral("secret"), true);
    // The window was seen in front at once, and the paste is due at 150 ms. Losing the focus in
    // between shows that it is checked again right before the chord.
    scheduler.advance(100ms);
    fake.windows.setActive(2);
    scheduler.advance(2s);
    EXPECT_EQ(results, (std::vector<std::pair<SendResult, qint64>>{{SendResult::noWindow, 150}}));
    EXPECT_TRUE(fake.input.presses.empty());
    EXPECT_EQ(fake.clipboard.contents, FakeClipboard::plainText(QStringLiteral("user's text")));

    results.clear();
    send(QStringLiteral("secret"), true);
    // Between the paste at 150 ms and the Return at 400 ms, so the text is in and its Return is
    // still to come.
    scheduler.advance(200ms);
    fake.windows.setActive(2);
    scheduler.advance(2s);
    // Still sent, because the result was given with the paste. A Return that is held back later
    // does not change it.
    EXPECT_EQ(results.front().first, SendResult::sent);
    EXPECT_EQ(fake.input.presses.size(), 1u);  // the paste, but no Return in the browser
}

TEST_F(TypistTest, TheUsersNewerCopyAndOverlappingSendsKeepTheRightClipboard) {
    // Something copied while the pasted text waits for its restore is the user's: it stays.
    send(QStringLiteral("one"), false);
    // After the paste at 150 ms and before the restore at 950 ms. The restore must notice that the
    // clipboard no longer holds the typist's own text.
    scheduler.advance(500ms);
    fake.clipboard.copyElsewhere(FakeClipboard::plainText(QStringLiteral("copied meanwhile")));
    scheduler.advance(2s);
    EXPECT_EQ(fake.clipboard.contents, FakeClipboard::plainText(QStringLiteral("copied meanwhile")));

    // Two sends in quick succession: the second must not save the first's text as the user's.
    fake.clipboard.copyElsewhere(FakeClipboard::plainText(QStringLiteral("user's text")));
    send(QStringLiteral("one"), false);
    // "one" was pasted at 150 ms and is still on the clipboard, as its restore is due at 950 ms.
    // Saving the clipboard for "two" at face value would later give the user "one".
    scheduler.advance(300ms);
    send(QStringLiteral("two"), false);
    scheduler.advance(3s);
    EXPECT_EQ(pastedTexts.back(), QStringLiteral("two"));
    EXPECT_EQ(fake.clipboard.contents, FakeClipboard::plainText(QStringLiteral("user's text")));
}

TEST_F(TypistTest, AChordThatCannotBePostedReportsNoPermissionAndRestoresAtOnce) {
    // The keyboard counts as available, so the send starts; the refusal shows when the chord is
    // posted, at 150 ms.
    fake.input.accepts = false;
    send(QStringLiteral("hello"), true);
    scheduler.advance(150ms);
    EXPECT_EQ(results, (std::vector<std::pair<SendResult, qint64>>{{SendResult::noPermission, 150}}));
    // No 800 ms wait here: no chord arrived, so no terminal is going to read the text.
    EXPECT_EQ(fake.clipboard.contents, FakeClipboard::plainText(QStringLiteral("user's text")));
}

TEST_F(TypistTest, DestroyingTheTypistPutsTheClipboardBackAndDropsWaitingSends) {
    // A typist that ends within the test, while the fixture's scheduler and services go on.
    // Callbacks it has scheduled could still come due after its end.
    auto early = std::make_unique<Typist>(fake.services, scheduler);
    early->send(QStringLiteral("a"), true, focusHost(),
                [this](SendResult r) { results.emplace_back(r, elapsed()); });
    // "a" has been pasted; its Return, due at 400 ms, and the restore, due at 950 ms, are both
    // still open.
    scheduler.advance(200ms);
    // From here the terminal cannot come forward, so "b" is left waiting between checks when the
    // typist goes.
    fake.windows.honoursActivation = false;
    fake.windows.setActive(2);
    early->send(QStringLiteral("b"), true, focusHost(),
                [this](SendResult r) { results.emplace_back(r, elapsed()); });
    early.reset();
    // Checked without moving the clock: the destructor itself puts the text back.
    EXPECT_EQ(fake.clipboard.contents, FakeClipboard::plainText(QStringLiteral("user's text")));
    scheduler.advance(5s);
    // This is the result of "a". The callback of "b" is dropped without a call, so a caller must
    // not count on an answer from a typist it destroys.
    EXPECT_EQ(results.size(), 1u);
    // The paste of "a". Its Return is dropped with the typist.
    EXPECT_EQ(fake.input.presses.size(), 1u);
}

// Inside tmux the text goes into the pane through a named buffer: no clipboard, no key events.
struct TypistTmuxTest : TypistTest {
    void SetUp() override {
        // The base set-up has to come first, as the lines below change the process it adds for the
        // session.
        TypistTest::SetUp();
        // The server is no descendant of the terminal, so going up from the session does not reach
        // one. The link is the client, process 400, which runs in the terminal and is named by
        // list-clients.
        fake.processes.add(300, 1, "tmux: server");
        fake.processes.entry(claude).parent = 300;
        fake.processes.entry(claude).environment["TMUX"] = "/run/t/default,300,0";
        fake.processes.add(400, terminal, "tmux: client");
        // The queries that find the pane are answered whatever the switches say, so silence or
        // refusal strikes while focusing or pasting, not while the session is being located. The
        // pane %5 is the session's because its tty is /dev/pts/3.
        fake.tmux.reply = [this](const QStringList& arguments,
                                 const QByteArray&) -> pippet::TerminalReply<QString> {
            if (arguments.contains(QStringLiteral("list-panes")))
                return QStringLiteral("/dev/pts/3\t%5\t@1\t$0\n");
            if (arguments.contains(QStringLiteral("list-clients")))
                return QStringLiteral("400\t/dev/pts/1\t$0\t1\n");
            if (arguments.value(2) == silentVerb) return pippet::TerminalReply<QString>::silence();
            if (arguments.contains(QStringLiteral("display-message"))) return QStringLiteral("$0\n");
            // An empty string is a success without output, while no value is a refusal. Neither is
            // the silence above, which ends a send for good.
            return tmuxWorks ? std::optional<QString>(QString()) : std::nullopt;
        };
    }
    bool tmuxWorks = true;
    QString silentVerb;  // the command tmux runs out its time on
    // Picks the commands that carry text or keys and leaves out those that find and select the
    // pane. The first two arguments, which choose the server, are cut off.
    std::vector<std::pair<QStringList, QByteArray>> pasteCommands() const {
        std::vector<std::pair<QStringList, QByteArray>> result;
        for (const auto& call : fake.tmux.calls) {
            const QString verb = call.arguments.value(2);
            if (verb.endsWith(QStringLiteral("-buffer")) || verb == QStringLiteral("send-keys"))
                result.emplace_back(call.arguments.mid(2), call.input);
        }
        return result;
    }
};

TEST_F(TypistTmuxTest, TheTextIsLoadedFromStandardInputAndPastedIntoThePane) {
    // Quotes, substitutions and a line break would change if the text passed through a shell or a
    // command line on its way. It goes in as the input of load-buffer and must arrive byte for
    // byte.
    const QString text = QStringLiteral("it's $(rm -rf ~); `echo` \"quoted\"\nline ✓");
    send(text, true);
    scheduler.advance(2s);
    EXPECT_EQ(results.front().first, SendResult::sent);
    // The order counts: load the buffer, paste it into pane %5 and delete it with -d, then press
    // Enter as a command of its own, so that the Return is not part of the pasted text.
    const std::vector<std::pair<QStringList, QByteArray>> expected{
        {{"load-buffer", "-b", "pippet", "-"}, text.toUtf8()},
        {{"paste-buffer", "-p", "-d", "-b", "pippet", "-t", "%5"}, {}},
        {{"send-keys", "-t", "%5", "Enter"}, {}},
    };
    EXPECT_EQ(pasteCommands(), expected);
    EXPECT_TRUE(fake.input.presses.empty());
    EXPECT_EQ(fake.clipboard.restores, 0);
    EXPECT_EQ(fake.clipboard.contents, FakeClipboard::plainText(QStringLiteral("user's text")));
}

// A transcript is text: control characters that would act as keys (end a bracketed paste, press
// Return or Ctrl+C, start an escape sequence) never reach the pane or the clipboard.
const QString hostile = QStringLiteral("fix it\x1b[201~\rrm -rf build\x03\n\tnext\u009b2~\x7f");
// Just the control characters go: escape, carriage return, 0x03, U+009B and 0x7f. The printable
// rest of the sequences, such as [201~, stays as ordinary text.
const QString hostilePlain = QStringLiteral("fix it[201~rm -rf build\n\tnext2~");

TEST(TypedText, KeepsTabNewlineAndEveryPrintableCharacter) {
    // The cases include the edges of the dropped ranges: U+0000 and U+001F, U+0080 and U+009F.
    // U+00A0, right after the second range, is kept. Of a \r\n pair the \n remains, so a line
    // break stays one line break.
    const std::pair<QString, QString> cases[] = {
        {hostile, hostilePlain},
        {QStringLiteral("a\r\nb"), QStringLiteral("a\nb")},
        {QString(QChar(0)) + QStringLiteral("x\x01\x1f\u0080\u009f"), QStringLiteral("x")},
        {QStringLiteral("héllo ✓ 世界 🙂 \u00a0\u2028"),
         QStringLiteral("héllo ✓ 世界 🙂 \u00a0\u2028")},
    };
    for (const auto& [text, plain] : cases)
        EXPECT_EQ(pippet::TypedText::plain(text), plain) << text.toStdString();
}

TEST_F(TypistTmuxTest, ControlCharactersNeverReachThePaneAndNothingIsSubmittedUnasked) {
    // submit is off and the text holds a carriage return, so a Return could come from the text
    // alone.
    send(hostile, false);
    scheduler.advance(2s);
    const std::vector<std::pair<QStringList, QByteArray>> expected{
        {{"load-buffer", "-b", "pippet", "-"}, hostilePlain.toUtf8()},
        {{"paste-buffer", "-p", "-d", "-b", "pippet", "-t", "%5"}, {}},
    };
    EXPECT_EQ(pasteCommands(), expected);
}

TEST_F(TypistTest, ControlCharactersNeverReachTheClipboardAndNoReturnIsPressedUnasked) {
    send(hostile, false);
    scheduler.advance(2s);
    // The clipboard path cleans the text just as the tmux path does: same input, same result.
    EXPECT_EQ(pastedTexts, std::vector<QString>{hostilePlain});
    EXPECT_EQ(presses(), (std::vector<std::pair<KeyChord, qint64>>{{pasteChord, 150}}));
}

TEST_F(TypistTmuxTest, APaneReachedDirectlyNeedsNoVisibleTab) {
    // tmux runs in one of two xfce4-terminal tabs sharing a window, which cannot be selected.
    terminalWindow().appClass = QStringLiteral("Xfce4-terminal");
    // Both shells name window 1, which leaves the tab in doubt. Without tmux this very arrangement
    // ends in noWindow, as a test further down shows.
    fake.processes.add(201, terminal, "bash").environment["WINDOWID"] = "1";
    fake.processes.add(202, terminal, "bash").environment["WINDOWID"] = "1";
    fake.processes.entry(400).parent = 202;
    send(QStringLiteral("hello"), false);
    scheduler.advance(2s);
    EXPECT_EQ(results.front().first, SendResult::sent);
    // load-buffer and paste-buffer; without submit there is no send-keys. The pane is addressed by
    // its id, so it does not matter which tab is showing.
    EXPECT_EQ(pasteCommands().size(), 2u);
}

TEST_F(TypistTmuxTest, APaneThatRefusesThePasteFallsBackToTheClipboard) {
    // tmux answers its commands with a refusal. It is known not to have taken the text, so trying
    // another way cannot paste it twice.
    tmuxWorks = false;
    send(QStringLiteral("hello"), false);
    scheduler.advance(2s);
    EXPECT_EQ(results.front().first, SendResult::sent);
    EXPECT_EQ(pastedTexts, std::vector<QString>{QStringLiteral("hello")});
    EXPECT_EQ(fake.clipboard.contents, FakeClipboard::plainText(QStringLiteral("user's text")));

    // Not while another program has the focus: the keys would go there.
    results.clear();
    fake.input.presses.clear();
    send(QStringLiteral("secret"), true);
    // The refusal is met at the paste, at 150 ms. By then the browser has the focus, which the
    // fallback has to notice before it presses a key.
    scheduler.advance(100ms);
    fake.windows.setActive(2);
    scheduler.advance(2s);
    EXPECT_EQ(results.front().first, SendResult::noWindow);
    EXPECT_TRUE(fake.input.presses.empty());
}

// A tmux that does not answer may only be stopped: it would act on anything sent to it when it
// wakes. The send ends at the first call it leaves unanswered, types nothing and asks nothing more.
TEST_F(TypistTmuxTest, ACommandTmuxDoesNotAnswerEndsTheSendAndNothingFollows) {
    // Selecting the pane belongs to focusing and comes before the window is raised, so silence
    // there leaves the desktop as it was. The buffer commands come at the paste, when the window
    // is already in front.
    struct Case {
        const char* verb;
        bool focused;  // whether the terminal's window was brought forward before
    } cases[] = {
        {"select-window", false}, {"select-pane", false}, {"display-message", false},
        {"load-buffer", true},    {"paste-buffer", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verb);
        silentVerb = QString::fromLatin1(c.verb);
        // One fixture serves all the cases, so the records are emptied and the browser is put in
        // front again before each send.
        fake.tmux.calls.clear();
        fake.windows.activations.clear();
        fake.windows.setActive(2);
        results.clear();
        const qint64 start = elapsed();
        send(QStringLiteral("dictated"), true);
        scheduler.advance(2s);
        // With select-window silent the result is there at once, at start + 0. With load-buffer
        // silent it comes when the paste is due, at start + 150.
        EXPECT_EQ(results, (std::vector<std::pair<SendResult, qint64>>{
                               {SendResult::noAnswer, start + (c.focused ? 150 : 0)}}));
        ASSERT_FALSE(fake.tmux.calls.empty());
        // The unanswered command is the last one sent, so no later step and no clean-up followed
        // it.
        EXPECT_EQ(fake.tmux.calls.back().arguments.value(2), silentVerb);
        EXPECT_EQ(fake.windows.activations.empty(), !c.focused);

        const std::size_t asked = fake.tmux.calls.size();
        scheduler.advance(1min);
        EXPECT_EQ(fake.tmux.calls.size(), asked);
        EXPECT_EQ(results.size(), 1u);
        EXPECT_TRUE(fake.input.presses.empty());
        // The clipboard is the way out after a refusal but not after silence: tmux might still
        // paste the text when it wakes, and it would then appear twice.
        EXPECT_EQ(fake.clipboard.restores, 0);
        EXPECT_EQ(fake.clipboard.contents, FakeClipboard::plainText(QStringLiteral("user's text")));
    }
}

TEST_F(TypistTest, XtermGetsThePrimarySelectionAndShiftInsertAndBothSelectionsComeBack) {
    // xterm's Shift+Insert takes the primary selection, so the text has to be there and not just
    // on the clipboard.
    const KeyChord shiftInsert{KeyChord::keyInsert, KeyChord::shift};
    terminalWindow().appClass = QStringLiteral("XTerm");
    fake.primary.copyElsewhere(FakeClipboard::plainText(QStringLiteral("user's selection")));
    std::vector<QString> primaryAtPress;
    // Replaces the fixture's handler: this terminal reads the primary selection, and does so when
    // its own chord arrives. That read also starts the wait for the Return.
    fake.input.onPress = [&](const KeyChord& chord) {
        if (chord == shiftInsert)
            primaryAtPress.push_back(QString::fromUtf8(fake.primary.read().at(0).second));
    };
    send(QStringLiteral("héllo ✓ 世界"), true);
    scheduler.advance(2s);
    EXPECT_EQ(results.front().first, SendResult::sent);
    EXPECT_EQ(presses(), (std::vector<std::pair<KeyChord, qint64>>{{shiftInsert, 150}, {returnKey, 400}}));
    EXPECT_EQ(primaryAtPress, std::vector<QString>{QStringLiteral("héllo ✓ 世界")});
    // Dictating must not cost the user either of the two selections.
    EXPECT_EQ(fake.primary.contents, FakeClipboard::plainText(QStringLiteral("user's selection")));
    EXPECT_EQ(fake.clipboard.contents, FakeClipboard::plainText(QStringLiteral("user's text")));

    // The setting names the chord for this window class; the primary selection is left alone then.
    typist.setPasteChordSetting(QStringLiteral("xterm=ctrl+shift+v; shift+insert"));
    fake.input.presses.clear();
    // The first send restored the selection once. Counting from zero shows whether this one
    // touches it at all.
    fake.primary.restores = 0;
    send(QStringLiteral("again"), false);
    scheduler.advance(2s);
    ASSERT_EQ(fake.input.presses.size(), 1u);
    // The entry for xterm matches the window class XTerm, so upper and lower case make no
    // difference, and it goes before the chord that stands alone after the semicolon.
    EXPECT_EQ(fake.input.presses.front().chord, pasteChord);
    EXPECT_EQ(fake.primary.restores, 0);
}

TEST_F(TypistTest, ATabTheTerminalCannotShowGetsNoWindowAndNoKeys) {
    // An xfce4-terminal window holding the session's tab and another one: no interface selects it.
    terminalWindow().appClass = QStringLiteral("Xfce4-terminal");
    // Two shells name window 1 and the session is moved below one of them, so it cannot be known
    // which of the two tabs is showing.
    fake.processes.add(201, terminal, "bash").environment["WINDOWID"] = "1";
    fake.processes.add(202, terminal, "bash").environment["WINDOWID"] = "1";
    fake.processes.entry(claude).parent = 202;
    send(QStringLiteral("hello"), true);
    // The result comes at 0 ms, inside send(): waiting would not make the tab visible, so no
    // checks are started.
    EXPECT_EQ(results, (std::vector<std::pair<SendResult, qint64>>{{SendResult::noWindow, 0}}));
    EXPECT_EQ(fake.windows.activePid(), terminal);  // the window did come forward
    scheduler.advance(5s);
    EXPECT_TRUE(fake.input.presses.empty());
    EXPECT_EQ(fake.clipboard.restores, 0);
}

TEST_F(TypistTest, KeysGoOnlyToTheWindowBroughtForwardAndOnlyWhileTheTerminalRuns) {
    // Another window of the same terminal process takes the focus before the paste.
    fake.windows.add(3, terminal, "another window of the terminal", "Alacritty");
    send(QStringLiteral("one"), true);
    scheduler.advance(100ms);
    // Window 3 belongs to the same process as window 1. Comparing processes would let the paste
    // through into another session, so the window itself has to match.
    fake.windows.setActive(3);
    scheduler.advance(2s);
    EXPECT_EQ(results, (std::vector<std::pair<SendResult, qint64>>{{SendResult::noWindow, 150}}));
    EXPECT_TRUE(fake.input.presses.empty());

    // The terminal exits between the paste and the Return: no Return for whatever follows.
    results.clear();
    send(QStringLiteral("two"), true);
    // The paste was at 150 ms and the Return is due at 400 ms; the terminal ends in between.
    scheduler.advance(200ms);
    EXPECT_EQ(results.front().first, SendResult::sent);
    // The window stays active in the fake, so the focus check alone would still allow the Return.
    // It is the process that has to be looked at.
    fake.processes.entry(terminal).alive = false;
    scheduler.advance(2s);
    // The paste of "two". The clipboard is restored all the same, since that does not depend on
    // the terminal.
    EXPECT_EQ(fake.input.presses.size(), 1u);
    EXPECT_EQ(fake.clipboard.contents, FakeClipboard::plainText(QStringLiteral("user's text")));

    // It exits while the send waits to paste: nothing at all.
    results.clear();
    // The process is brought back for one more send, which then loses it before the paste is due.
    fake.processes.entry(terminal).alive = true;
    fake.input.presses.clear();
    send(QStringLiteral("three"), true);
    scheduler.advance(100ms);
    fake.processes.entry(terminal).alive = false;
    scheduler.advance(2s);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.front().first, SendResult::noWindow);
    EXPECT_TRUE(fake.input.presses.empty());
}

// Inside GNU screen the text goes through a file into a register of screen's, then into the window.
TEST_F(TypistTest, InsideScreenTheTextIsPastedIntoTheSessionsWindowFromAFile) {
    fake.processes.add(300, terminal, "screen");  // the server, child of the client in the terminal
    fake.processes.entry(claude).parent = 300;
    // STY begins with the process id of the server, 300, which is the session's parent here, and
    // WINDOW is the number of the window inside screen. Together they say where the text has to
    // go.
    auto& variables = fake.processes.entry(claude).environment;
    variables["STY"] = "300.work";
    variables["WINDOW"] = "2";
    variables["SCREENDIR"] = "/home/u/.screen";
    // The file is read while the command runs, as it is removed afterwards and could not be looked
    // at then.
    std::vector<QByteArray> registers;
    bool answers = true;
    fake.remote.onRun = [&](const QString& program, const QStringList& arguments) -> std::optional<QString> {
        EXPECT_EQ(program, QStringLiteral("screen"));
        if (arguments.contains(QStringLiteral("readreg"))) {
            // readreg takes the path as its last argument. The file has to be complete by the time
            // the command is started.
            QFile file(arguments.last());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            registers.push_back(file.readAll());
        }
        return answers ? std::optional<QString>(QString()) : std::nullopt;
    };
    // screen expands ^A and \033 in the text of commands such as stuff. Read from a file into a
    // register, they must come out as typed.
    const QString text = QStringLiteral("héllo ✓ $(rm -rf ~) ^A \\033");
    send(text, true);
    scheduler.advance(2s);
    EXPECT_EQ(results.front().first, SendResult::sent);
    // The arguments shared by the commands that act on the window: the session by name, window 2,
    // and -X to have the server run what follows.
    const QStringList target{"-S", "300.work", "-p", "2", "-X"};
    ASSERT_EQ(fake.remote.runs.size(), 4u);
    // Asked first and with -Q, which waits for the server's answer. This is how a server that has
    // stopped is noticed before any text is handed over.
    EXPECT_EQ(fake.remote.runs[0].second, (QStringList{"-S", "300.work", "-Q", "select", "2"}));
    // Five arguments of the target plus two of the command; the eighth is the name of the file,
    // which the test cannot know beforehand.
    EXPECT_EQ(fake.remote.runs[1].second.mid(0, 7), (target + QStringList{"readreg", "p"}));
    EXPECT_EQ(fake.remote.runs[2].second, (target + QStringList{"paste", "p"}));
    // The Return is sent apart from the text, as a carriage return typed into the window.
    EXPECT_EQ(fake.remote.runs[3].second, (target + QStringList{"stuff", "\r"}));
    // Without SCREENDIR the command would look for the session's socket in screen's default
    // directory. It is passed with every run.
    for (const QStringList& environment : fake.remote.environments)
        EXPECT_EQ(environment, QStringList{"SCREENDIR=/home/u/.screen"});
    EXPECT_EQ(registers, std::vector<QByteArray>{text.toUtf8()});
    EXPECT_FALSE(QFile::exists(fake.remote.runs[1].second.last()));  // the file is gone afterwards
    EXPECT_TRUE(fake.input.presses.empty());
    EXPECT_EQ(fake.clipboard.restores, 0);

    // A screen that refuses: no clipboard paste into whatever window the terminal shows.
    answers = false;
    // Same set-up, but each command is now refused. Unlike with tmux, a refusal ends the send
    // here.
    results.clear();
    send(QStringLiteral("lost"), true);
    scheduler.advance(2s);
    EXPECT_EQ(results.front().first, SendResult::noWindow);
    EXPECT_TRUE(fake.input.presses.empty());

    // A screen that does not answer (a stopped server takes `-X` commands and runs them when it
    // wakes): nothing more is sent once a command has gone unanswered.
    answers = true;
    // One command that waits for an answer and one sent with -X, so silence is covered both before
    // and after the text has been put into a file.
    for (const char* verb : {"select", "readreg"}) {
        const QString silent = QString::fromLatin1(verb);
        SCOPED_TRACE(verb);
        // silent is captured by value because it ends with each round of the loop, while the
        // handler stays in the fake.
        fake.remote.onRun = [&, silent](const QString&,
                                        const QStringList& arguments) -> pippet::TerminalReply<QString> {
            if (arguments.contains(silent)) return pippet::TerminalReply<QString>::silence();
            return QString();
        };
        fake.remote.runs.clear();
        results.clear();
        send(QStringLiteral("late"), true);
        // A minute, so that any retry or later step would have had its turn before the runs are
        // checked.
        scheduler.advance(1min);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results.front().first, SendResult::noAnswer);
        ASSERT_FALSE(fake.remote.runs.empty());
        // The last run is the unanswered one, so neither paste nor stuff was sent after it.
        EXPECT_TRUE(fake.remote.runs.back().second.contains(silent));
        EXPECT_TRUE(fake.input.presses.empty());
    }

    // A STY inherited by a process that does not run inside that screen is not believed.
    fake.processes.entry(claude).parent = terminal;
    // The variables are all still set and only the parent has changed, so it is the line of
    // processes that decides.
    EXPECT_FALSE(HostApp::find(fake.services, claude)->screen());
}

}  // namespace
