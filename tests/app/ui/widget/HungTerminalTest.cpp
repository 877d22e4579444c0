// SPDX-License-Identifier: MIT
// A terminal that stops answering holds up the calls into terminals, never the faces: they keep
// playing and take clicks while the call waits out its time limit on the calls' own thread.
#include <QCoreApplication>

#include <condition_variable>
#include <mutex>

#include "WidgetFixture.h"
#include "common/KeyedSerialQueue.h"
#include "emotion/EmojiView.h"
#include "ring/RingModel.h"
#include "tests/app/platform/terminal/Desktop.h"

namespace pippet::test {
namespace {

using namespace std::chrono_literals;

class CountingPresenter final : public FramePresenter {
public:
    explicit CountingPresenter(int& count) : m_count(count) {}
    bool present(const QImage&) override {
        ++m_count;
        return true;
    }

private:
    int& m_count;
};

// konsole's bus name answers for the terminal, but its objects do not reply: each call waits until
// the test lets it go (an error reply) or runs its time out (no reply at all).
struct HungTerminalTest : WidgetTest {
    std::mutex mutex;
    std::condition_variable wake;
    bool released = false;
    bool timedOut = false;
    int waiting = 0;  // calls inside the stand-in now
    std::unique_ptr<KeyedSerialQueue> calls =
        std::make_unique<KeyedSerialQueue>(QStringLiteral("terminal calls"));

    void SetUp() override {
        withTerminal();
        for (TopLevelWindow& window : fake.windows.list)
            if (window.pid == 100) window.appClass = QStringLiteral("konsole");
        fake.remote.busNames[QStringLiteral("org.kde.konsole-100")] = 100;
        fake.remote.onCall = [this](const BusCall&) -> TerminalReply<QVariantList> {
            if (hang()) return TerminalReply<QVariantList>::silence();
            return std::nullopt;
        };
        fake.services.calls = calls.get();
    }
    // Whether the call ran out its time.
    bool hang() {
        std::unique_lock lock(mutex);
        ++waiting;
        wake.notify_all();
        wake.wait_for(lock, 20s, [this] { return released; });
        --waiting;
        return timedOut;
    }
    bool waitForACall() {
        std::unique_lock lock(mutex);
        return wake.wait_for(lock, 5s, [this] { return waiting > 0 || released; }) && waiting > 0;
    }
    void TearDown() override {
        release();
        calls.reset();
        fake.services.calls = nullptr;
    }
    void release(bool runOut = false) {
        std::lock_guard lock(mutex);
        released = true;
        timedOut = runOut;
        wake.notify_all();
    }
    // Lets virtual time pass while the calls' threads work, until `condition` holds (false when it
    // still does not after a generous deadline).
    bool advanceUntil(const std::function<bool()>& condition) {
        return waitFor(
            [&] {
                advance(50ms);
                return condition();
            },
            20000);
    }
    // Lets every call queued so far on `terminal`'s queue come back.
    void drain(const QString& terminal) {
        bool drained = false;
        calls->async(
            terminal, [] {}, [&drained] { drained = true; });
        while (!drained) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    bool callWaiting() {
        std::lock_guard lock(mutex);
        return waiting > 0;
    }
};

TEST_F(HungTerminalTest, FacesKeepPlayingAndClicksAreAnsweredWhileTheTerminalHangs) {
    SessionWidget& w = make();
    int frames = 0;
    w.emojiView().setPresenter(std::make_unique<CountingPresenter>(frames));

    w.emojiView().onClick();
    EXPECT_EQ(host->calls, (std::vector<std::string>{"touched"}));
    ASSERT_TRUE(waitForACall()) << "the click waited for the terminal's answer";

    // The terminal's time limit passes on the face's clock: every frame is drawn, a second click
    // and a send are taken at once, and nothing is focused or typed before the terminal answers.
    std::optional<SendResult> sent;
    for (int tick = 0; tick < 20; ++tick) {
        advance(100ms);
        QCoreApplication::processEvents();
        if (tick == 5) w.emojiView().onClick();
        if (tick == 10) w.send(QStringLiteral("hello"), false, [&](SendResult result) { sent = result; });
    }
    EXPECT_GE(frames, 10);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"touched", "touched"}));
    EXPECT_TRUE(callWaiting());
    EXPECT_TRUE(fake.windows.activations.empty());
    EXPECT_FALSE(sent);
    EXPECT_TRUE(fake.input.presses.empty());

    // The terminal answers with an error: the window comes forward once, for the newest click, then
    // the text.
    release();
    while (w.host()->focusPending()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(fake.windows.activations, (std::vector<WindowId>{1}));
    advance(Typist::checkInterval + Typist::pasteDelay);
    EXPECT_EQ(sent, SendResult::sent);
    EXPECT_FALSE(fake.input.presses.empty());
}

// Inside tmux, tmux tells which terminal shows the session: a widget whose tmux hangs shows its face
// at once, and its terminal (with the ring's focus bubble) once tmux answers.
TEST_F(HungTerminalTest, AWidgetInsideAHungTmuxPlaysItsFaceAndFindsItsTerminalLater) {
    fake.processes.add(300, 1, "tmux: server");
    fake.processes.add(claude, 300, "claude").environment["TMUX"] = "/tmp/tmux-0/default,300,0";
    fake.processes.add(400, 100, "tmux: client");
    fake.tmux.reply = [this](const QStringList& arguments, const QByteArray&) -> std::optional<QString> {
        hang();
        if (arguments.contains(QStringLiteral("list-panes")))
            return QStringLiteral("/dev/pts/7\t%1\t@1\t$0\n");
        if (arguments.contains(QStringLiteral("list-clients")))
            return QStringLiteral("400\t/dev/pts/9\t$0\t1\n");
        return QString();
    };

    SessionWidget& w = make();
    int frames = 0;
    w.emojiView().setPresenter(std::make_unique<CountingPresenter>(frames));
    ASSERT_TRUE(waitForACall()) << "the widget waited for tmux";
    EXPECT_FALSE(w.host());
    EXPECT_FALSE(w.ring().items().contains(RingItem::focus));
    for (int tick = 0; tick < 10; ++tick) {
        advance(100ms);
        QCoreApplication::processEvents();
    }
    EXPECT_GE(frames, 5);
    EXPECT_TRUE(callWaiting());
    // A send meanwhile waits for the terminal rather than finding none.
    std::optional<SendResult> sent;
    w.send(QStringLiteral("hello"), false, [&](SendResult result) { sent = result; });
    EXPECT_FALSE(sent);

    release();
    for (int step = 0; step < 20 && !sent; ++step) {
        drain(tmuxCalls(QStringLiteral("/tmp/tmux-0/default")));
        drain(terminalCalls(100));
        advance(50ms);
    }
    EXPECT_EQ(sent, SendResult::sent);
    ASSERT_TRUE(w.host());
    EXPECT_EQ(w.host()->pid(), 100);
    ASSERT_TRUE(w.host()->tmux());
    EXPECT_EQ(w.host()->tmux()->pane, QStringLiteral("%1"));
    EXPECT_TRUE(w.ring().items().contains(RingItem::focus));
}

// A terminal that runs out the time of a call the send makes may only be stopped, and would act on
// anything sent when it wakes: the send ends there, with nothing activated or typed, then or later.
TEST_F(HungTerminalTest, ASendTheTerminalDoesNotAnswerEndsWithNoAnswerAndTypesNothing) {
    SessionWidget& w = make();
    std::optional<SendResult> sent;
    w.send(QStringLiteral("hello"), true, [&](SendResult result) { sent = result; });
    ASSERT_TRUE(waitForACall());
    release(true);
    ASSERT_TRUE(advanceUntil([&] { return sent.has_value(); }));
    EXPECT_EQ(sent, SendResult::noAnswer);
    EXPECT_EQ(fake.remote.busCalls.size(), 1u);
    advance(1min);
    EXPECT_TRUE(fake.windows.activations.empty());
    EXPECT_TRUE(fake.input.presses.empty());
}

// Inside tmux the send looks its terminal up first: a tmux that does not answer that ends the send.
TEST_F(HungTerminalTest, ASendToASessionInATmuxThatDoesNotAnswerEndsWithNoAnswer) {
    fake.processes.add(300, 1, "tmux: server");
    fake.processes.add(claude, 300, "claude").environment["TMUX"] = "/tmp/tmux-0/default,300,0";
    fake.tmux.reply = [this](const QStringList&, const QByteArray&) -> TerminalReply<QString> {
        if (hang()) return TerminalReply<QString>::silence();
        return std::nullopt;
    };
    SessionWidget& w = make();
    ASSERT_TRUE(waitForACall());
    std::optional<SendResult> sent;
    w.send(QStringLiteral("hello"), true, [&](SendResult result) { sent = result; });
    release(true);
    ASSERT_TRUE(advanceUntil([&] { return sent.has_value(); }));
    EXPECT_EQ(sent, SendResult::noAnswer);
    EXPECT_FALSE(w.host());
    // Each lookup stopped at its first silent call: the widget's own, then the send's.
    EXPECT_EQ(fake.tmux.calls.size(), 2u);
    EXPECT_TRUE(fake.input.presses.empty());
}

}  // namespace
}  // namespace pippet::test
