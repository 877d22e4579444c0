// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include "platform/linux/LinuxTerminalServices.h"
#include "platform/linux/X11GlobalShortcut.h"

namespace pippet {
namespace {

// Drives X11GlobalShortcut against a running X server: xdotool sends the key events, and the
// shortcut's callbacks count them in presses and releases. The tests wait through pumpUntil, which
// keeps Qt's event loop turning while it polls those counters. Without an X server or xdotool the
// fixture skips its tests.
constexpr std::uint32_t keyV = 'v';
constexpr std::uint32_t controlAlt = GlobalShortcut::control | GlobalShortcut::alt;

// Runs the event loop until `done` holds, with a bounded deadline.
template <typename Done>
bool pumpUntil(Done done, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    // The condition is tested before the deadline, so one that already holds succeeds whatever the
    // time limit, and one met during the last round of events still counts.
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

bool xdotool(const QStringList& args) {
    // Blocks until xdotool exits. A failure to start or a crash gives a negative result, so it
    // counts as false too.
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

class GlobalShortcutTest : public testing::Test {
protected:
    void SetUp() override {
        if (!LinuxTerminalServices::x11DisplayAnswers()) GTEST_SKIP() << "no X server";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "no xdotool";
        shortcut = X11GlobalShortcut::open();
        ASSERT_NE(shortcut, nullptr);
        shortcut->onPress = [this] { ++presses; };
        shortcut->onRelease = [this] { ++releases; };
    }

    std::unique_ptr<X11GlobalShortcut> shortcut;
    int presses = 0, releases = 0;
};

TEST_F(GlobalShortcutTest, HeldKeyIsOnePressAndOneReleaseWithOrWithoutLocks) {
    ASSERT_TRUE(shortcut->grab(keyV, controlAlt));
    // Held past the auto-repeat delay: repeats are dropped.
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+v")}));
    EXPECT_TRUE(pumpUntil([&] { return presses == 1; }));
    // Keeps the loop running for 900 ms with the key down, so that repeats would be delivered and
    // counted. The 1000 ms limit only has to be longer than the hold; the check that presses is
    // still 1 comes after the release.
    QDeadlineTimer hold(900);
    pumpUntil([&] { return hold.hasExpired(); }, 1000);
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("v"), QStringLiteral("alt"), QStringLiteral("ctrl")}));
    EXPECT_TRUE(pumpUntil([&] { return releases == 1; }));
    EXPECT_EQ(presses, 1);

    // With NumLock on the grab still holds.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+v")}));
    EXPECT_TRUE(pumpUntil([&] { return presses == 2 && releases == 2; }));
    // Num_Lock toggles, so a second stroke puts the server's lock state back for whatever runs
    // next.
    xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});

    // Without its modifiers the key is not ours.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("v")}));
    // Nothing is expected to arrive, so there is no condition to wait for. Pending events are
    // handled for at most 200 ms, and the count must stay at 2.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(presses, 2);

    shortcut->ungrab();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+v")}));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(presses, 2);
}

TEST_F(GlobalShortcutTest, KeyHeldByAnotherProgramCannotBeGrabbed) {
    // A second instance plays the other program: its grab on the same key and modifiers is what
    // makes the fixture's own grab fail.
    const auto first = X11GlobalShortcut::open();
    ASSERT_TRUE(first->grab(keyV, controlAlt));
    // The capture spans both failed attempts, so the single newline counted below covers the two
    // together.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(shortcut->grab(keyV, controlAlt));
    EXPECT_FALSE(shortcut->grab(keyV, controlAlt));
    const std::string stderrText = testing::internal::GetCapturedStderr();
    // The reason is written once, not at every attempt.
    EXPECT_EQ(std::count(stderrText.begin(), stderrText.end(), '\n'), 1) << stderrText;
    EXPECT_NE(stderrText.find("another program holds it"), std::string::npos) << stderrText;
    // Once the other program lets go, it can be had.
    first->ungrab();
    EXPECT_TRUE(shortcut->grab(keyV, controlAlt));
    EXPECT_EQ(shortcut->keyText(keyV), QStringLiteral("v"));
    EXPECT_TRUE(shortcut->keyText(0xffff).isEmpty());  // Delete types nothing
}

}  // namespace
}  // namespace pippet
