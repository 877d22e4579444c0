// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>

#include "shared/Proc.h"

namespace pippet {
namespace {

// A forked child that runs `setup`, reports ready and then waits until the test lets it go.
class Child {
public:
    // Two pipes form a handshake. The child writes one byte to the first after setup, and the
    // constructor waits for it, so a test sees the child with its new name or session already in
    // place. The second pipe holds the child until reap().
    explicit Child(const std::function<void()>& setup) {
        int ready[2];
        int release[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            // Runs in the child alone, so a changed name, session or terminal does not affect the
            // test process.
            setup();
            char byte = 'r';
            if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
            // No byte is ever sent; the loop ends when read reports that the write end is closed.
            // The child had to close its own copy of that end first, or it would keep itself
            // waiting.
            while (::read(release[0], &byte, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        // Closing this end is the signal that lets the child exit.
        m_release = release[1];
        char byte = 0;
        // If setup left through _exit, no byte comes and read returns 0, which fails this check.
        // That works because the parent has already closed its copy of the write end.
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
    }
    // Also covers a test that leaves early through a failed ASSERT.
    ~Child() { reap(); }

    // May be called more than once: the pid is set to -1 after the first time, and a failed fork
    // leaves it at -1 too. The pipe must be closed before waitpid, or both processes would wait
    // for each other.
    void reap() {
        if (m_pid <= 0) return;
        ::close(m_release);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_release = -1;
};

TEST(Proc, ReadsTheCallingProcess) {
    // The kernel writes at most 16 bytes including the NUL, so the array stays terminated. Asking
    // it for the name avoids writing down the test program's, which may be cut short.
    char comm[17] = {};
    ASSERT_EQ(::prctl(PR_GET_NAME, comm), 0);
    EXPECT_EQ(Proc::parent(::getpid()), ::getppid());
    EXPECT_EQ(Proc::name(::getpid()), comm);
    EXPECT_TRUE(Proc::alive(::getpid()));
}

TEST(Proc, ReadsAChildAndForgetsItOnceReaped) {
    // Parentheses and spaces inside the name would mislead a parser that stops at the first
    // closing one. At 17 bytes it is also too long, and the last two are cut.
    Child child([] { ::prctl(PR_SET_NAME, "a) b (c d e f g h"); });
    const pid_t pid = child.pid();
    EXPECT_EQ(Proc::parent(pid), ::getpid());
    EXPECT_EQ(Proc::name(pid), "a) b (c d e f g");  // the kernel keeps 15 bytes
    EXPECT_TRUE(Proc::alive(pid));
    // Started after us: a later start time, which names this process and no later one with its pid.
    ASSERT_TRUE(Proc::startTime(pid) && Proc::startTime(::getpid()));
    // Equal is allowed, since both processes can start within the same clock tick.
    EXPECT_GE(*Proc::startTime(pid), *Proc::startTime(::getpid()));
    // Has to come before the checks below: an exited child that nobody has waited for keeps its
    // entry as a zombie.
    child.reap();
    EXPECT_EQ(Proc::startTime(pid), std::nullopt);
    EXPECT_FALSE(Proc::alive(pid));
    EXPECT_EQ(Proc::info(pid), std::nullopt);
    EXPECT_EQ(Proc::parent(pid), std::nullopt);
    EXPECT_EQ(Proc::name(pid), "");
    EXPECT_EQ(Proc::tty(pid), std::nullopt);
}

TEST(Proc, InvalidNameBytesBecomeReplacementCharacters) {
    // \xff gives one replacement character, and the cut-off pair \xe2\x82 gives one for both
    // bytes, so two appear in total.
    Child child([] { ::prctl(PR_SET_NAME, "ok \xff\xe2\x82 x"); });
    EXPECT_EQ(Proc::name(child.pid()), "ok \xEF\xBF\xBD\xEF\xBF\xBD x");
}

TEST(Proc, ProcessWithoutTerminalHasNoTty) {
    // A new session has no controlling terminal. Without this the child would inherit the one the
    // tests were started from.
    Child child([] { ::setsid(); });
    ASSERT_TRUE(Proc::info(child.pid()));
    EXPECT_EQ(Proc::info(child.pid())->ttyDevice, 0u);
    EXPECT_EQ(Proc::tty(child.pid()), std::nullopt);
}

TEST(Proc, ProcessInAPseudoTerminalNamesIt) {
    // O_NOCTTY keeps the test process from taking the terminal for itself. grantpt and unlockpt
    // must follow before the other side can be opened.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // Copied at once, because ptsname returns a buffer that a later call may overwrite.
    const std::string slave = ::ptsname(master);
    Child child([&] {
        ::setsid();
        // Only a session leader without a terminal can take one with TIOCSCTTY, hence the setsid
        // before it. On failure the child exits without its ready byte, which the constructor
        // reports.
        const int fd = ::open(slave.c_str(), O_RDWR);
        if (fd < 0 || ::ioctl(fd, TIOCSCTTY, 0) != 0) ::_exit(1);
    });
    struct stat info {};
    ASSERT_EQ(::stat(slave.c_str(), &info), 0);
    const auto entry = Proc::info(child.pid());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->ttyDevice, info.st_rdev);
    EXPECT_EQ(Proc::tty(child.pid()), slave);
    // Before the master is closed, because that hangs up the terminal and would send the child a
    // SIGHUP.
    child.reap();
    ::close(master);
}

TEST(Proc, ProcessOneAndIdsNobodyHas) {
    EXPECT_TRUE(Proc::alive(1));  // alive also when we may not signal it
    // The kernel gives process 1 the parent 0, which is reported as no parent.
    EXPECT_EQ(Proc::parent(1), std::nullopt);
    // Zero and negative numbers address process groups in kill(), so a bare kill(pid, 0) could
    // succeed for them; alive() must still say no.
    for (int32_t pid : {INT32_MAX, 0, -1, INT32_MIN}) {
        EXPECT_FALSE(Proc::alive(pid)) << pid;
        EXPECT_EQ(Proc::info(pid), std::nullopt) << pid;
        EXPECT_EQ(Proc::name(pid), "") << pid;
        EXPECT_EQ(Proc::parent(pid), std::nullopt) << pid;
        EXPECT_EQ(Proc::tty(pid), std::nullopt) << pid;
    }
}

// A process another user owns is alive even though we may not signal it.
TEST(Proc, ProcessWeMayNotSignalIsAlive) {
    // Done in a child because giving up root cannot be undone for the test process. Its exit code
    // carries the result: 0 alive, 1 not alive, 2 or 3 when the situation could not be set up.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first; after setuid the process would no longer be allowed to change it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        if (::kill(1, 0) == 0) ::_exit(3);
        ::_exit(Proc::alive(1) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child exited normally and was not ended by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) >= 2) GTEST_SKIP() << "process 1 is signallable here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The name runs from the first opening to the last closing parenthesis; after it come state,
// parent, group, session and terminal. The terminal number packs major and minor: 34816 is 136 *
// 256 + 0. Minor numbers above 255 are split, so for 300 the low byte 44 stays at the bottom and
// the remaining 1 moves to bit 20: 1048576 + 34816 + 44 = 1083436. A line that ends before the
// terminal field, or whose parent does not fit 32 bits, is rejected.
TEST(ProcStat, ParsesAfterTheLastParenthesis) {
    const struct {
        const char* text;
        bool valid;
        int32_t ppid;
        const char* comm;
        dev_t tty;
    } cases[] = {
        {"42 (bash) S 7 42 42 34816 42 4194560 1 0\n", true, 7, "bash", makedev(136, 0)},
        {"42 (a) b (c) R 9 1 1 0 -1 0\n", true, 9, "a) b (c", 0},
        {"42 (with spaces ) S 1 1 1 1025 1", true, 1, "with spaces ", makedev(4, 1)},
        {"42 () S 3 3 3 0", true, 3, "", 0},
        {"42 ((sd-pam)) S 0 1 1 0 -1\n", true, 0, "(sd-pam)", 0},
        {"42 (big pts) S 5 5 5 1083436 5", true, 5, "big pts", makedev(136, 300)},
        {"42 (x) S", false, 0, "", 0},
        {"42 (x) S 5 5 5", false, 0, "", 0},
        {"42 (x) S five 5 5 0", false, 0, "", 0},
        {"42 (x) S 99999999999 5 5 0", false, 0, "", 0},
        {"42 x S 5 5 5 0", false, 0, "", 0},
        {"42 )x( S 5 5 5 0", false, 0, "", 0},
        {"", false, 0, "", 0},
    };
    for (const auto& c : cases) {
        const auto info = Proc::parseStat(c.text);
        ASSERT_EQ(info.has_value(), c.valid) << c.text;
        // Rows that must not parse carry filler values, so there is nothing further to compare.
        if (!info) continue;
        EXPECT_EQ(info->ppid, c.ppid) << c.text;
        EXPECT_EQ(info->comm, c.comm) << c.text;
        EXPECT_EQ(info->ttyDevice, c.tty) << c.text;
    }
}

// Major 136 maps to /dev/pts with the minor as its number. Major 4 covers virtual consoles and,
// from minor 64, serial lines, so 64 is ttyS0 and 255 is ttyS191.
TEST(ProcStat, NamesTerminalDevices) {
    EXPECT_EQ(Proc::ttyPath(makedev(136, 0)), "/dev/pts/0");
    EXPECT_EQ(Proc::ttyPath(makedev(136, 300)), "/dev/pts/300");
    EXPECT_EQ(Proc::ttyPath(makedev(4, 1)), "/dev/tty1");
    EXPECT_EQ(Proc::ttyPath(0), std::nullopt);
    EXPECT_EQ(Proc::ttyPath(makedev(1, 3)), std::nullopt);  // /dev/null is no terminal
    // A serial line is named only when a node with that number exists.
    struct stat info {};
    // Asks the machine itself whether ttyS0 exists, is a character device and has this number, so
    // the expectation holds with and without serial ports.
    const bool serial =
        ::stat("/dev/ttyS0", &info) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == makedev(4, 64);
    EXPECT_EQ(Proc::ttyPath(makedev(4, 64)),
              serial ? std::optional<std::string>("/dev/ttyS0") : std::nullopt);
    EXPECT_EQ(Proc::ttyPath(makedev(4, 255)).has_value(), std::filesystem::exists("/dev/ttyS191"));
}

}  // namespace
}  // namespace pippet
