// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "setup/TreeSwap.h"
#include "shared/FileIO.h"

namespace pippet {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

void write(const fs::path& root, const Files& files) {
    for (const auto& [name, text] : files) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << text;
    }
}

Files read(const fs::path& root) {
    Files files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; it != end; it.increment(error))
        if (it->is_regular_file()) files[it->path().lexically_relative(root).string()] = readFile(it->path()).value_or("");
    return files;
}

const Files oldTree{{"bin/pippet", "old program"}, {"share/pippet/Info.json", "1.0"}, {"share/pippet/old-only", "x"}};
const Files newTree{{"bin/pippet", "new program"}, {"share/pippet/Info.json", "1.1"}, {"libexec/pippet/pipctl", "y"}};

class TreeSwapTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pippet-swap-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_installed = m_root / "opt" / "pippet";
        m_fresh = m_root / "cache" / "unpacked" / "Pippet";
        write(m_installed, oldTree);
        write(m_fresh, newTree);
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(m_root, error);
    }

    fs::path m_root, m_installed, m_fresh;
};

TEST_F(TreeSwapTest, TheNewTreeTakesThePlaceAndNothingIsLeftBeside) {
    EXPECT_EQ(TreeSwap::replace(m_installed, m_fresh), std::nullopt);
    EXPECT_EQ(read(m_installed), newTree);
    EXPECT_FALSE(fs::exists(TreeSwap::sideOf(m_installed)));
    EXPECT_FALSE(fs::exists(m_fresh));
}

// A kill after any step leaves one whole tree at the installed path; the next start clears the rest.
TEST_F(TreeSwapTest, AKillAtEveryStepLeavesOneWholeTree) {
    for (const auto& [step, expected] : {std::pair{TreeSwap::Step::staged, &oldTree},
                                        std::pair{TreeSwap::Step::exchanged, &newTree},
                                        std::pair{TreeSwap::Step::removed, &newTree}}) {
        fs::remove_all(m_root);
        write(m_installed, oldTree);
        write(m_fresh, newTree);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TreeSwap::replace(m_installed, m_fresh, [step](TreeSwap::Step now) {
                if (now == step) ::raise(SIGKILL);
            });
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(read(m_installed), *expected) << int(step);
        TreeSwap::clearLeftovers(m_installed);
        EXPECT_FALSE(fs::exists(TreeSwap::sideOf(m_installed)));
        EXPECT_EQ(read(m_installed), *expected);
    }
}

TEST_F(TreeSwapTest, AFailedExchangeLeavesTheInstalledTree) {
    fs::remove_all(m_fresh);  // nothing to put in place
    EXPECT_NE(TreeSwap::replace(m_installed, m_fresh), std::nullopt);
    EXPECT_EQ(read(m_installed), oldTree);
    EXPECT_FALSE(fs::exists(TreeSwap::sideOf(m_installed)));
}

}  // namespace
}  // namespace pippet
