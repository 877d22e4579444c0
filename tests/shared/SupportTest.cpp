// SPDX-License-Identifier: MIT
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include "TempDataDir.h"
#include "shared/FileIO.h"
#include "shared/Support.h"

namespace pippet {
namespace {

using test::TempDataDir;

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied into a string before the change, because setenv may invalidate the
    // pointer from getenv. A null value removes the variable, while "" sets it to empty.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // A variable that was not set before is removed again rather than left empty.
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Holds the caller's pointer without a copy, so the name must outlive the object; string
    // literals do.
    const char* m_name;
    // No value means the variable was unset, which differs from an empty string.
    std::optional<std::string> m_old;
};

TEST(SupportDir, FollowsXdgDataHomeThenHome) {
    ScopedEnv home("HOME", "/home/someone");
    {
        ScopedEnv data("XDG_DATA_HOME", "/data/xdg");
        EXPECT_EQ(Support::defaultDir(), "/data/xdg/Pippet");
    }
    // The XDG rules ask for an absolute path, so an empty or relative value counts as not set.
    for (const char* ignored : {"", "relative/path"}) {
        ScopedEnv data("XDG_DATA_HOME", ignored);
        EXPECT_EQ(Support::defaultDir(), "/home/someone/.local/share/Pippet") << ignored;
    }
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(Support::defaultDir(), "/home/someone/.local/share/Pippet");
}

TEST(SupportDir, WithoutHomeUsesTheUserDatabase) {
    ScopedEnv home("HOME", nullptr);
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    // The account's home folder differs between machines, so just the shape of the path can be
    // checked.
    const auto dir = Support::defaultDir();
    EXPECT_TRUE(dir.is_absolute());
    EXPECT_EQ(dir.filename(), "Pippet");
}

TEST_F(TempDataDir, LocationsLieInTheDataDirectory) {
    EXPECT_EQ(Support::dir(), m_dir);
    EXPECT_EQ(Support::settings(), m_dir / "settings.json");
    EXPECT_EQ(Support::pid(), m_dir / "app.pid");
    EXPECT_EQ(Support::helper(), m_dir / "pipctl");
    EXPECT_EQ(Support::catalog(), m_dir / "catalog.json");
    EXPECT_EQ(Support::emotionsPrompt(), m_dir / "emotions.md");
    EXPECT_EQ(Support::characterPrompt(), m_dir / "character.md");
    EXPECT_EQ(Support::keys(), m_dir / "keys.json");
    EXPECT_EQ(Support::sessions(), m_dir / "sessions");
    EXPECT_EQ(Support::attached(), m_dir / "attached");
    EXPECT_EQ(Support::bundleID, "dev.hollin.pippet");
    EXPECT_EQ(Support::eventName, "dev.hollin.pippet.event");
}

TEST_F(TempDataDir, EnsureDirCreatesBothFoldersAndIsRepeatable) {
    ASSERT_FALSE(std::filesystem::exists(m_dir));
    Support::ensureDir();
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "sessions"));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "attached"));
    // A file left between the two calls shows that the second one keeps what is already in the
    // folder.
    std::ofstream(m_dir / "attached" / "1.json") << "{}";
    Support::ensureDir();
    EXPECT_TRUE(std::filesystem::exists(m_dir / "attached" / "1.json"));
}

TEST_F(TempDataDir, EnsureDirIgnoresAFileInTheWay) {
    std::filesystem::create_directories(m_dir);
    std::ofstream(m_dir / "sessions") << "not a folder";
    Support::ensureDir();  // must neither throw nor stop before "attached"
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "attached"));
}

class PidFile : public TempDataDir {
protected:
    // Makes the folder first, since the fixture only chooses its path. Each call replaces the text
    // of the one before.
    void write(const std::string& text) {
        std::filesystem::create_directories(m_dir);
        ASSERT_TRUE(writeFileAtomically(Support::pid(), text));
    }
};

TEST_F(PidFile, RunningOnlyForAValidLivePid) {
    // The test's own process is sure to be alive and open to signals from itself.
    const std::string self = std::to_string(::getpid());
    // Blanks around the number and one leading plus are accepted, anything else beside the digits
    // is not. 0 and -7 would address process groups in kill(), and 2147483648 is one more than a
    // 32-bit pid can hold.
    const struct {
        std::string text;
        bool running;
    } cases[] = {
        {self + "\n", true},   {" \t+" + self + " \r\n", true},
        {self, true},          {"0", false},
        {"-7", false},         {"abc", false},
        {self + "x", false},   {"", false},
        {"  \n", false},       {"+", false},
        {"+-" + self, false},  {"1 2", false},
        {"2147483648", false}, {"99999999999999999999", false},
        {"4.0", false},        {"\xff\xfe", false},
        {"2147483647", false},  // above any pid the kernel hands out
    };
    for (const auto& c : cases) {
        write(c.text);
        EXPECT_EQ(Support::isAppRunning(), c.running) << '"' << c.text << '"';
    }
}

TEST_F(PidFile, MissingFileIsNotRunning) {
    EXPECT_FALSE(Support::isAppRunning());
}

TEST_F(PidFile, DeadProcessIsNotRunning) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit ends the child at once, so it runs neither the remaining tests nor the parent's exit
    // handlers.
    if (child == 0) ::_exit(0);
    // Until it is reaped, a finished child stays a zombie whose pid still exists.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    write(std::to_string(child));
    EXPECT_FALSE(Support::isAppRunning());
}

// A live process the caller may not signal (process 1 seen by an ordinary user) does not count.
TEST_F(PidFile, ProcessThatMayNotBeSignalledIsNotRunning) {
    write("1\n");
    // mkdtemp makes the folder for its owner alone. A child under another user could not reach the
    // pid file, and "not running" would then prove nothing.
    std::filesystem::permissions(m_root, std::filesystem::perms(0755));
    std::filesystem::permissions(m_dir, std::filesystem::perms(0755));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root may signal process 1, so the child gives up root first. The group goes before the
        // user, because setgid is no longer allowed afterwards. Exit code 2 means this failed, 1
        // running and 0 not running.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        ::_exit(Support::isAppRunning() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace pippet
