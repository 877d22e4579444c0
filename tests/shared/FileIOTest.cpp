// SPDX-License-Identifier: MIT
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "TempDataDir.h"
#include "shared/FileIO.h"

namespace pippet {
namespace {

using FileIO = test::TempDataDir;

// The mask drops the file type bits and keeps the permission, setuid, setgid and sticky bits. If
// stat fails, the test is marked as failed and the zeroed struct gives mode 0.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST_F(FileIO, WritesReplacesAndLeavesNoTemporaryFile) {
    const auto path = m_root / "a.json";
    ASSERT_TRUE(writeFileAtomically(path, "first"));
    // The length is given because the literal holds a NUL: 6 + 1 + 8 = 15 bytes. Without it the
    // string would stop after "second".
    ASSERT_TRUE(writeFileAtomically(path, std::string("second\0with nul", 15)));
    EXPECT_EQ(readFile(path), std::string("second\0with nul", 15));
    // Counts what is left in the folder; a temporary file from either save would make it more than
    // one.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_root)) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(FileIO, TemporariesOfKilledSavesAreRemovedAndSavesInProgressKept) {
    std::filesystem::create_directories(m_dir);
    // Gets a pid that is no longer in use: the child exits at once and is then waited for, since
    // an unreaped child would still hold its pid. _exit skips the cleanup inherited from the test
    // process.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // A save's temporary file is named with a leading dot, the target name, the writer's pid, a
    // number and .tmp. The other two names lack the pid or the leading dot, so they must not be
    // touched.
    const std::string dead = ".settings.json." + std::to_string(gone) + "-42.tmp";
    const std::string live = ".settings.json." + std::to_string(::getpid()) + "-43.tmp";
    for (const std::string& name : {dead, live, std::string(".notes.tmp"), std::string("a.1-2.tmp")})
        std::ofstream(m_dir / name) << "x";
    removeStaleTemporaries(m_dir);
    EXPECT_FALSE(std::filesystem::exists(m_dir / dead));
    for (const char* kept : {".notes.tmp", "a.1-2.tmp"}) EXPECT_TRUE(std::filesystem::exists(m_dir / kept)) << kept;
    EXPECT_TRUE(std::filesystem::exists(m_dir / live));
    removeStaleTemporaries(m_dir / "missing");  // no folder: nothing happens
}

TEST_F(FileIO, PrivateFileIsCreatedPrivate) {
    // Fixed so that the default mode comes out as 0644 whatever the caller's mask is. The mask
    // belongs to the whole process, so it is put back at the end.
    const mode_t old = ::umask(022);
    const auto path = m_root / "keys.json";
    ASSERT_TRUE(writeFileAtomically(path, "{}", 0600));
    EXPECT_EQ(modeOf(path), 0600u);
    ASSERT_TRUE(writeFileAtomically(m_root / "settings.json", "{}"));
    EXPECT_EQ(modeOf(m_root / "settings.json"), 0644u);
    ::umask(old);
}

// A FIFO, a folder or an oversized file under a record's name must not hang or flood a hook.
TEST_F(FileIO, ReadsOnlyRegularFilesWithinTheLimit) {
    // Opening a FIFO for reading normally blocks until a writer appears; with none here, a plain
    // open would hang the test.
    const auto fifo = m_root / "app.pid";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(readFile(fifo), std::nullopt);
    EXPECT_EQ(readFile(m_root), std::nullopt);

    const auto big = m_root / "settings.json";
    ASSERT_TRUE(writeFileAtomically(big, std::string(100, 'x')));
    // The limit is inclusive: 100 bytes pass at 100 and are refused at 99, not cut short.
    EXPECT_EQ(readFile(big, 99), std::nullopt);
    EXPECT_EQ(readFile(big, 100), std::string(100, 'x'));
}

TEST_F(FileIO, FailuresAreReportedNotThrown) {
    EXPECT_FALSE(writeFileAtomically(m_root / "missing" / "a.json", "x"));
    EXPECT_FALSE(writeFileAtomically(m_root, "x"));  // a folder cannot be replaced by a file
    EXPECT_EQ(readFile(m_root / "missing.json"), std::nullopt);
    EXPECT_EQ(readFile(m_root), std::nullopt);
    // An empty file reads as an empty string, which keeps it distinct from the nullopt of an
    // unreadable one.
    ASSERT_TRUE(writeFileAtomically(m_root / "empty", ""));
    EXPECT_EQ(readFile(m_root / "empty"), "");
}

}  // namespace
}  // namespace pippet
