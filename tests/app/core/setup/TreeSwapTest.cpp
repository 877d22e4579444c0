// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "OtherFileSystem.h"
#include "setup/TreeSwap.h"
#include "shared/FileIO.h"

namespace pippet {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// Swaps a new program tree into the place of an installed one and checks that the installed path
// ends up with one whole tree, whether the swap succeeds, is refused or is killed midway. Trees
// are maps from relative path to content: write() lays one out and read() collects it again, so
// whole trees are compared at once. The kill tests fork, let the child kill itself from the step
// callback of TreeSwap::replace, and look at what is left from the parent. The Exchange function
// handed to replace chooses between the real exchange and the fallback of two renames.
void write(const fs::path& root, const Files& files) {
    // Files under root that the map does not name stay as they are, so a caller that needs exactly
    // this tree removes the old one first.
    for (const auto& [name, text] : files) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << text;
    }
}

// Only regular files are collected, so empty folders and permissions do not show in a comparison.
// A missing root gives an empty map, because the iterator reports through the error code and
// becomes the end. A file that cannot be read appears with empty text.
Files read(const fs::path& root) {
    Files files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; it != end; it.increment(error))
        if (it->is_regular_file())
            files[it->path().lexically_relative(root).string()] = readFile(it->path()).value_or("");
    return files;
}

// Both trees share two paths with different content, and each has a file the other lacks, so a
// mixture of the two equals neither.
const Files oldTree{
    {"bin/pippet", "old program"}, {"share/pippet/Info.json", "1.0"}, {"share/pippet/old-only", "x"}};
const Files newTree{
    {"bin/pippet", "new program"}, {"share/pippet/Info.json", "1.1"}, {"libexec/pippet/pipctl", "y"}};

class TreeSwapTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pippet-swap-XXXXXX").string();
        // mkdtemp writes the real name over the XXXXXX, so it needs a writable buffer, and pattern
        // holds the folder's path afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_installed = m_root / "opt" / "pippet";
        m_fresh = m_root / "cache" / "unpacked" / "Pippet";
        write(m_installed, oldTree);
        write(m_fresh, newTree);
    }
    void TearDown() override {
        // With an error code remove_all does not throw when something cannot be removed.
        std::error_code error;
        fs::remove_all(m_root, error);
    }

    fs::path m_root, m_installed, m_fresh;
};

TEST_F(TreeSwapTest, TheNewTreeTakesThePlaceAndNothingIsLeftBeside) {
    EXPECT_EQ(TreeSwap::replace(m_installed, m_fresh), std::nullopt);
    EXPECT_EQ(read(m_installed), newTree);
    // After an exchange it is the old tree that lies beside the installed path, so a swap that
    // forgot to remove it would show here.
    EXPECT_FALSE(fs::exists(TreeSwap::sideOf(m_installed)));
    EXPECT_FALSE(fs::exists(m_fresh));
}

// Stands for a file system without the exchange (NFS, some FUSE, older ZFS).
int noExchange(int, const char*, const char*) {
    // This error number is what sends the swap on to its two renames. Another one, such as the
    // EACCES used further down, ends the swap as a failure.
    errno = EINVAL;
    return -1;
}

// A kill after any step leaves one whole tree at the installed path, with or without the exchange;
// the next start (recover) puts the old one back or clears the rest.
TEST_F(TreeSwapTest, AKillAtEveryStepLeavesOneWholeTreeAfterTheNextStart) {
    using Step = TreeSwap::Step;
    struct Case {
        bool fallback;
        Step step;
        const Files* expected;
    };
    // The old tree is expected until the step that puts the new one at the installed path; from
    // exchanged or movedIn on, it is the new one.
    const Case cases[] =
        {
            {false, Step::staged, &oldTree},    {false, Step::exchanged, &newTree},
            {false, Step::removed, &newTree},   {true, Step::staged, &oldTree},
            {true, Step::movedAside, &oldTree},  // nothing at the installed path until the next start
            {true, Step::movedIn, &newTree},    {true, Step::removed, &newTree},
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fallback ? "without exchange, " : "") + "step " +
                     std::to_string(int(c.step)));
        // The case before was killed halfway and recovered, so both trees are laid out afresh.
        fs::remove_all(m_root);
        write(m_installed, oldTree);
        write(m_fresh, newTree);
        // The swap runs in a child process, so that the kill ends it and the test lives on to look
        // at the files.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TreeSwap::replace(
                m_installed, m_fresh,
                [step = c.step](TreeSwap::Step now) {
                    // SIGKILL cannot be caught: no destructor and no cleanup runs after this step,
                    // as with a real kill.
                    if (now == step) ::raise(SIGKILL);
                },
                c.fallback ? TreeSwap::Exchange(noExchange) : TreeSwap::Exchange(TreeSwap::renameExchange));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that never reaches the step leaves with _exit(0) and fails here, so a step that
        // is no longer reported does not pass unnoticed.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // After the other steps the tree must already be whole before recover has run.
        if (c.step != Step::movedAside) {
            EXPECT_EQ(read(m_installed), *c.expected);
        }
        TreeSwap::recover(m_installed);
        EXPECT_EQ(read(m_installed), *c.expected);
        EXPECT_FALSE(fs::exists(TreeSwap::sideOf(m_installed)));
        EXPECT_FALSE(fs::exists(TreeSwap::oldOf(m_installed)));
    }
}

TEST_F(TreeSwapTest, WithoutTheExchangeTwoRenamesPutTheNewTreeInPlace) {
    EXPECT_EQ(TreeSwap::replace(m_installed, m_fresh, {}, noExchange), std::nullopt);
    EXPECT_EQ(read(m_installed), newTree);
    EXPECT_FALSE(fs::exists(TreeSwap::sideOf(m_installed)));
    EXPECT_FALSE(fs::exists(TreeSwap::oldOf(m_installed)));
    // Any other refusal of the exchange is a failure that leaves the installed tree.
    write(m_fresh, newTree);
    // This overwrites one file of the new tree installed above, which is why only that file is
    // compared below.
    write(m_installed, {{"bin/pippet", "old program"}});
    const auto refused = TreeSwap::replace(m_installed, m_fresh, {}, [](int, const char*, const char*) {
        errno = EACCES;
        return -1;
    });
    EXPECT_NE(refused, std::nullopt);
    EXPECT_EQ(readFile(m_installed / "bin/pippet"), "old program");
}

// What moves into place is the folder that was checked, through its descriptors: a folder put under the
// same name afterwards is refused, and neither a link nor what it leads to is ever swapped.
TEST_F(TreeSwapTest, OnlyTheCheckedFolderMovesAndLinksAreRefused) {
    // The descriptors are opened before the rename. Afterwards root still refers to the folder now
    // called checked, while the name Pippet in parent leads to a different one.
    const int parent = ::open(m_fresh.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    const int root = ::open(m_fresh.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    ASSERT_GE(parent, 0);
    ASSERT_GE(root, 0);
    fs::rename(m_fresh, m_root / "checked");
    write(m_fresh, {{"bin/pippet", "not what was checked"}});
    EXPECT_NE(TreeSwap::replace(m_installed, TreeSwap::Fresh{m_fresh, parent, "Pippet", root}), std::nullopt);
    EXPECT_EQ(read(m_installed), oldTree);
    ::close(root);
    ::close(parent);

    fs::remove_all(m_fresh);
    // The link leads to a complete tree, so content alone gives no reason to refuse it.
    fs::create_directory_symlink(m_root / "checked", m_fresh);
    EXPECT_NE(TreeSwap::replace(m_installed, m_fresh), std::nullopt) << "the new tree as a link";
    EXPECT_EQ(read(m_installed), oldTree);

    // fs::remove takes away the link and not the folder behind it, which is then moved back to its
    // own name.
    fs::remove(m_fresh);
    fs::rename(m_root / "checked", m_fresh);
    fs::rename(m_installed, m_root / "real");
    fs::create_directory_symlink(m_root / "real", m_installed);
    EXPECT_NE(TreeSwap::replace(m_installed, m_fresh), std::nullopt) << "the installed tree as a link";
    // Reading files through the link could not tell a kept link from a replaced one, so the link's
    // own target is compared.
    EXPECT_EQ(fs::read_symlink(m_installed), m_root / "real");
    EXPECT_NE(TreeSwap::makeReplaceable(m_installed), std::nullopt);
}

// A kill between the fallback's two renames leaves nothing at the installed path until the next start,
// so every way a user or the bus starts Pippet goes through the launcher scripts/install puts beside the
// tree. Each way is tried after a kill at each step of a swap of a tree that scripts/install installed.
TEST_F(TreeSwapTest, AfterAKillAtEveryStepOfTheFallbackEveryWayOfStartingRunsAWholeTree) {
    const fs::path home = m_root / "home";
    const fs::path started = m_root / "started";
    // The program adds its version as a line to the file named by started, which tells afterwards
    // what ran and how often.
    const auto program = [&](const char* version) {
        return "#!/bin/sh\necho " + std::string(version) + " >> '" + started.string() + "'\n";
    };
    const Files oldRelease{{"bin/pippet", program("1.0")}, {"share/pippet/icons/face.smiling.svg", "<svg/>"}};
    const Files newRelease{{"bin/pippet", program("1.1")}, {"share/pippet/icons/face.smiling.svg", "<svg/>"}};
    const fs::path release = m_root / "release";
    write(release / "Pippet", oldRelease);
    // write() makes files without the run permission, so it is added before the archive is packed.
    fs::permissions(release / "Pippet/bin/pippet", fs::perms::owner_all);
    // A command that did not exit by itself gives -1, which cannot be taken for the success code
    // 0.
    const auto shell = [](const std::string& command) {
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(shell("cd '" + release.string() + "' && cmake -E tar cf ../1.0.zip --format=zip Pippet"), 0);
    // HOME points into the test folder, and the two variables that could name other places are
    // emptied, so the script installs below home.
    ASSERT_EQ(shell("env HOME='" + home.string() + "' XDG_DATA_HOME= PIPPET_INSTALL_DIR= '" +
                    (fs::path(PIPPET_SOURCE_DIR) / "scripts" / "install").string() + "' '" +
                    (m_root / "1.0.zip").string() + "' >/dev/null"),
              0);
    const fs::path installed = home / ".local/opt/pippet";
    ASSERT_EQ(read(installed), oldRelease);

    // The Exec value of a desktop entry or a bus activation file, which a shell reads the same way here.
    const auto execOf = [](const fs::path& file) {
        const std::string text = readFile(file).value_or("");
        // The search includes the line break before Exec, so TryExec does not match. The match is
        // 6 characters long: with a break at 3 the value starts at 9, and if the next break is at
        // 13 its length is 13 - 3 - 6 = 4. With no further break, substr runs to the end of the
        // text.
        const auto at = text.find("\nExec=");
        return at == std::string::npos ? std::string()
                                       : text.substr(at + 6, text.find('\n', at + 1) - at - 6);
    };
    const std::pair<const char*, std::string> ways[] = {
        {"the command", "'" + (home / ".local/bin/pippet").string() + "'"},
        {"the applications menu", execOf(home / ".local/share/applications/dev.hollin.pippet.desktop")},
        {"the bus", execOf(home / ".local/share/dbus-1/services/dev.hollin.pippet.service")},
    };
    using Step = TreeSwap::Step;
    const std::pair<Step, const char*> kills[] = {
        {Step::staged, "1.0"}, {Step::movedAside, "1.0"}, {Step::movedIn, "1.1"}, {Step::removed, "1.1"}};
    for (const auto& [step, version] : kills) {
        for (const auto& [way, exec] : ways) {
            SCOPED_TRACE(std::string(way) + " after step " + std::to_string(int(step)));
            ASSERT_FALSE(exec.empty());
            // Both trees are rebuilt for each way of starting, because the start before has
            // already repaired the installed path and would leave the next one nothing to do.
            fs::remove_all(installed);
            write(installed, oldRelease);
            fs::remove_all(m_fresh);
            write(m_fresh, newRelease);
            for (const fs::path& tree : {installed, m_fresh})
                fs::permissions(tree / "bin/pippet", fs::perms::owner_all);
            // The programs append, so a line from the round before would spoil the comparison.
            fs::remove(started);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                TreeSwap::replace(
                    installed, m_fresh,
                    [step = step](Step now) {
                        if (now == step) ::raise(SIGKILL);
                    },
                    noExchange);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(shell("exec " + exec), 0);
            EXPECT_EQ(readFile(started), std::string(version) + "\n");
            // The test does not call recover here: the start itself must have put a whole tree
            // back.
            EXPECT_EQ(read(installed), std::string(version) == "1.0" ? oldRelease : newRelease);
        }
    }
}

// A new tree on another file system than the installed one (a cache on tmpfs) is copied beside it. Only a
// copy that holds exactly the new tree goes in, also when its folder was listed before through the same
// descriptor, as the signature check lists it.
TEST_F(TreeSwapTest, FromAnotherFileSystemOnlyAWholeCopyGoesIn) {
    const auto other = test::folderOnAnotherFileSystem(m_root);
    if (!other)
        GTEST_SKIP()
            << "no tmpfs here (/dev/shm, XDG_RUNTIME_DIR) to stand for a cache on another file system";
    const fs::path fresh = *other / "Pippet";
    Files deeper = newTree;
    // This file lies several folders deep, one of them with a leading dot, so a copy that does not
    // descend or passes over hidden names is found out.
    deeper["share/pippet/marketplace/plugin/.claude-plugin/plugin.json"] = "{}";
    // The duplicate gives fdopendir a descriptor of its own to close, but both share one read
    // position. Reading to the end leaves root at the end too, so a later listing that does not
    // rewind would see an empty folder.
    const auto listedBefore = [](int root) {
        DIR* listing = ::fdopendir(::dup(root));
        while (listing && ::readdir(listing)) {
        }
        if (listing) ::closedir(listing);
    };
    struct Case {
        const char* name;
        bool fallback;
        std::function<void(const fs::path& copy)> spoil;  // what goes wrong with the copy
    };
    // An empty spoil marks a case that must succeed. Each of the others changes one thing about
    // the copy: content, a missing or added entry, or the run permission.
    const Case cases[] = {
        {"a whole copy", false, {}},
        {"a whole copy, without the exchange", true, {}},
        {"a file changed", false,
         [](const fs::path& copy) {
             write(copy, {{"bin/pippet", "new programme"}});
         }},
        {"a file missing", false, [](const fs::path& copy) { fs::remove(copy / "libexec/pippet/pipctl"); }},
        {"a folder missing", true,
         [](const fs::path& copy) { fs::remove_all(copy / "share/pippet/marketplace"); }},
        {"a file added", false,
         [](const fs::path& copy) {
             write(copy, {{"share/pippet/extra", "x"}});
         }},
        {"a file no longer runs", false,
         [](const fs::path& copy) {
             fs::permissions(copy / "bin/pippet", fs::perms::owner_read | fs::perms::owner_write);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_installed);
        write(m_installed, oldTree);
        fs::remove_all(fresh);
        write(fresh, deeper);
        // The source can be run, so a copy that loses this permission differs from it.
        fs::permissions(fresh / "bin/pippet", fs::perms::owner_all);
        const int parent = ::open(other->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int root = ::open(fresh.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ASSERT_GE(parent, 0);
        ASSERT_GE(root, 0);
        listedBefore(root);
        const auto failed = TreeSwap::replace(
            m_installed, TreeSwap::Fresh{fresh, parent, "Pippet", root},
            [&](TreeSwap::Step step) {
                // The copied step comes when the copy lies beside the installed tree but has not
                // gone in, so damage done here must still be noticed.
                if (step == TreeSwap::Step::copied && c.spoil) c.spoil(TreeSwap::sideOf(m_installed));
            },
            c.fallback ? TreeSwap::Exchange(noExchange) : TreeSwap::Exchange(TreeSwap::renameExchange));
        ::close(root);
        ::close(parent);
        if (c.spoil) {
            EXPECT_NE(failed, std::nullopt);
            EXPECT_EQ(read(m_installed), oldTree);
        } else {
            EXPECT_EQ(failed, std::nullopt);
            EXPECT_EQ(read(m_installed), deeper);
            EXPECT_EQ(::access((m_installed / "bin/pippet").c_str(), X_OK), 0);
        }
        // A refused copy has to be cleared away just as the replaced tree is after a success.
        EXPECT_FALSE(fs::exists(TreeSwap::sideOf(m_installed)));
        EXPECT_FALSE(fs::exists(TreeSwap::oldOf(m_installed)));
    }
    // A check of its own, when given, is also asked of the copy.
    const auto refused =
        TreeSwap::replace(m_installed, TreeSwap::Fresh{fresh, -1, {}, -1, [](int) { return false; }});
    EXPECT_NE(refused, std::nullopt);
    // The last case of the table was refused, so the old tree is still the one installed here.
    EXPECT_EQ(read(m_installed), oldTree);
    // This folder is on the other file system, where removing m_root in TearDown does not reach
    // it.
    fs::remove_all(*other);
}

TEST_F(TreeSwapTest, AFailedExchangeLeavesTheInstalledTree) {
    fs::remove_all(m_fresh);  // nothing to put in place
    // The failure comes back as a value, and the installed tree must not have been moved aside for
    // a new one that does not exist.
    EXPECT_NE(TreeSwap::replace(m_installed, m_fresh), std::nullopt);
    EXPECT_EQ(read(m_installed), oldTree);
    EXPECT_FALSE(fs::exists(TreeSwap::sideOf(m_installed)));
}

}  // namespace
}  // namespace pippet
