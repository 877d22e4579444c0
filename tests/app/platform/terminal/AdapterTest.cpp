// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Desktop.h"

#include "common/VirtualScheduler.h"
#include "platform/linux/DesktopEntries.h"
#include "platform/linux/LinuxTerminalServices.h"
#include "platform/linux/ProcProcessTable.h"
#include "platform/linux/X11WindowSystem.h"
#include "session/HostApp.h"
#include "session/Typist.h"

using pippet::DesktopEntries;
using pippet::DesktopEntry;
using pippet::X11WindowSystem;

namespace {

TEST(X11WindowIcon, PicksTheSmallestAtLeastTheSizeElseTheLargest) {
    // Three pictures: 16x16, 48x32 and 128x128, each filled with its width.
    std::vector<uint32_t> values;
    // Each picture is its width, its height, then width times height pixels, one after another:
    // 258, 1538 and 16386 values here. Filling with the width lets a single pixel tell which
    // picture was returned.
    for (const uint32_t side : {16u, 48u, 128u}) {
        const uint32_t height = side == 48 ? 32 : side;
        values.push_back(side);
        values.push_back(height);
        values.insert(values.end(), std::size_t(side) * height, side);
    }
    struct Case {
        int size;
        int width;
    };
    // Size 40 passes over 16 and takes 48, although that picture is only 32 high; 64 passes over
    // 48 and takes 128; 512 is larger than them all and falls back to the largest.
    for (const Case c : {Case{8, 16}, Case{16, 16}, Case{40, 48}, Case{64, 128}, Case{512, 128}}) {
        const auto icon = X11WindowSystem::pickIcon(values, c.size);
        ASSERT_FALSE(icon.isNull()) << c.size;
        EXPECT_EQ(icon.width, c.width) << c.size;
        EXPECT_EQ(icon.argb.front(), uint32_t(c.width));
        EXPECT_EQ(icon.argb.size(), std::size_t(icon.width) * icon.height);
    }
    // A truncated or nonsensical property gives what was whole before it, or nothing.
    std::vector<uint32_t> truncated(values.begin(), values.begin() + 2 + 256 + 2 + 10);
    // The cut leaves the 16x16 picture whole (2 + 256 values), then the 48x32 header with 10 of
    // its 1536 pixels. The incomplete picture is ignored, so 16 is returned even though 64 was
    // asked for.
    EXPECT_EQ(X11WindowSystem::pickIcon(truncated, 64).width, 16);
    // A width of 0 describes no picture.
    EXPECT_TRUE(X11WindowSystem::pickIcon({0, 5}, 64).isNull());
    // The header promises 70000 pixels and one follows.
    EXPECT_TRUE(X11WindowSystem::pickIcon({70000, 1, 0}, 64).isNull());
}

TEST(DesktopEntriesTest, NameInTheUsersLanguageFoundByFileNameOrStartupClass) {
    // Languages are tried in the order given: the de_AT name is empty and is passed over, so the
    // de name wins. Name and Icon of the action group must not replace those of the main group.
    const auto parsed = DesktopEntries::parse(
        "[Desktop Entry]\nName=Terminal\\sPlus\nName[de]=Terminal Plus "
        "DE\nName[de_AT]=\nIcon=utilities-terminal\n"
        "[Desktop Action new]\nName=New Window\nIcon=other\n",
        {"de_AT", "de"});
    EXPECT_EQ(parsed, (DesktopEntry{"Terminal Plus DE", "utilities-terminal"}));
    // No fr name exists, so the plain Name is used, with its \s escape turned into a space.
    EXPECT_EQ(DesktopEntries::parse("[Desktop Entry]\nName=Terminal\\sPlus\n", {"fr"})->name,
              "Terminal Plus");
    EXPECT_FALSE(DesktopEntries::parse("[Other]\nName=x\n", {}));

    QTemporaryDir dir;
    // ASSERT_TRUE leaves only this lambda, not the test. The file is closed when the lambda
    // returns, so its text is on disk before any lookup.
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("foot.desktop", "[Desktop Entry]\nName=Foot\n");
    write("org.example.Console.desktop", "[Desktop Entry]\nName=Console\nStartupWMClass=example-console\n");
    DesktopEntries entries({dir.path()}, {"en"});
    EXPECT_EQ(entries.find("foot", "foot")->name, "Foot");
    // The file is called org.example.Console, so this match can only come from StartupWMClass.
    EXPECT_EQ(entries.find("Example-console", "example-console")->name, "Console");
    EXPECT_FALSE(entries.find("XTerm", "xterm"));
    EXPECT_FALSE(entries.find("../etc", "../etc"));
}

TEST(ProcProcessTableTest, ReadsTheEnvironmentAProcessStartedWith) {
    QProcess child;
    QProcessEnvironment environment;
    // The value itself contains an equals sign, so name and value must be split at the first one
    // only.
    environment.insert(QStringLiteral("TMUX"), QStringLiteral("/tmp/a=b,c/default,42,0"));
    // Starts with TMUX_PANE but is a different variable; the lookup of TMUX_PANE below must
    // compare whole names and find nothing.
    environment.insert(QStringLiteral("TMUX_PANE_X"), QStringLiteral("wrong"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    const pippet::ProcProcessTable table;
    const auto pid = int32_t(child.processId());
    // The kernel fills in the new environment a moment after the start is reported.
    EXPECT_TRUE(pippet::test::waitFor([&] { return table.environment(pid, "TMUX").has_value(); }));
    EXPECT_EQ(table.environment(pid, "TMUX"), "/tmp/a=b,c/default,42,0");
    EXPECT_EQ(table.environment(pid, "TMUX_PANE"), std::nullopt);
    EXPECT_EQ(table.environment(pid, ""), std::nullopt);
    EXPECT_EQ(table.environment(-1, "TMUX"), std::nullopt);
    // QProcess starts the child directly from this program, which makes the test process its
    // parent.
    EXPECT_EQ(table.parent(pid), int32_t(QCoreApplication::applicationPid()));
    // The sleep would otherwise go on for up to 30 s; waiting afterwards lets QProcess collect its
    // exit.
    child.kill();
    child.waitForFinished();
}

TEST(LinuxTerminalServicesTest, WithoutAnXServerNothingIsFoundAndASendHasNoPermission) {
    // The variable is needed only while create() chooses the backend. It is removed right after,
    // so that later tests in this process aren't affected.
    qputenv("PIPPET_TERMINAL_BACKEND", "none");
    const auto real = pippet::LinuxTerminalServices::create();
    qunsetenv("PIPPET_TERMINAL_BACKEND");
    EXPECT_EQ(real->backend(), QStringLiteral("none"));
    EXPECT_FALSE(pippet::HostApp::find(real->services(), int32_t(QCoreApplication::applicationPid())));

    pippet::VirtualClock clock;
    pippet::VirtualScheduler scheduler(clock);
    pippet::Typist typist(real->services(), scheduler);
    std::optional<pippet::SendResult> result;
    typist.send(
        QStringLiteral("text"), true, [] { return std::optional<pippet::HostApp>(); },
        [&](pippet::SendResult value) { result = value; });
    // Checked without advancing the virtual clock, so send() must report before it returns. If the
    // callback had not run, result would still be empty and the comparison would fail.
    EXPECT_EQ(result, pippet::SendResult::noPermission);
}

}  // namespace
