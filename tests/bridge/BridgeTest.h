// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bridge/Host.h"
#include "shared/FileIO.h"
#include "shared/Support.h"

namespace pippet::test {

// Gives the bridge tests a disposable disk and a scripted host. A test fills in FakeHost's public
// fields, runs the code under test with it, then reads back the recorded posts and launches.
// BridgeTest points Support at a fresh temporary folder, so its SetUp has to run before anything
// asks Support for a path or calls put or installResources. Sample files come from the folder
// named by BRIDGE_TEST_DATA, which the build has to define.
inline std::filesystem::path dataPath(const std::string& name) {
    return std::filesystem::path(BRIDGE_TEST_DATA) / name;
}

// A missing file fails the test but lets it run on with empty text: gtest's ASSERT macros cannot
// be used in a function that returns a value.
inline std::string readData(const std::string& name) {
    auto text = readFile(dataPath(name));
    EXPECT_TRUE(text.has_value()) << name;
    return text.value_or("");
}

// A made-up process tree and environment; posts and launches are recorded, not sent.
class FakeHost : public Host {
public:
    int32_t self = 4000;  // what parentPid() gives: the process that started pipctl
    // Child to parent. A pid without an entry has no known parent, which ends a walk up the tree.
    std::map<int32_t, int32_t> parents;
    std::map<int32_t, std::string> names;
    // Kept apart from the tree: a process added to `parents` or `names` is not alive until it is
    // listed here too.
    std::vector<int32_t> living = {4000};
    std::map<int32_t, uint64_t> starts;
    bool running = true;
    // An entry holding "" is a variable that is set but empty; a missing entry is one that is not
    // set.
    std::map<std::string, std::string> environment;
    std::filesystem::path homeDir;
    std::filesystem::path cwd = "/home/ann/work";
    // In order of posting. Nothing here empties it, so a test that counts posts per step clears it
    // itself.
    std::vector<Event> posts;
    int launches = 0;

    int32_t parentPid() override { return self; }
    std::optional<int32_t> parentOf(int32_t pid) override {
        const auto it = parents.find(pid);
        if (it == parents.end()) return std::nullopt;
        return it->second;
    }
    std::string processName(int32_t pid) override {
        const auto it = names.find(pid);
        return it == names.end() ? std::string() : it->second;
    }
    std::optional<uint64_t> startTime(int32_t pid) override {
        const auto it = starts.find(pid);
        if (it == starts.end()) return std::nullopt;
        return it->second;
    }
    bool alive(int32_t pid) override { return std::find(living.begin(), living.end(), pid) != living.end(); }
    bool isAppRunning() override { return running; }
    std::optional<std::string> env(const char* name) override {
        const auto it = environment.find(name);
        if (it == environment.end()) return std::nullopt;
        return it->second;
    }
    std::filesystem::path home() override { return homeDir; }
    std::filesystem::path currentDir() override { return cwd; }
    void post(const Event& event) override { posts.push_back(event); }
    void launchApp() override { ++launches; }
};

// A fresh temporary folder holding the data directory ("Pippet") and a home folder ("home").
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "pippet-bridge-XXXXXX").string();
        // mkdtemp writes the final name over the X's, hence the writable string that is read again
        // below.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_dir = m_root / "Pippet";
        Support::overrideDirForTesting(m_dir);
        m_host.homeDir = m_root / "home";
        std::filesystem::create_directories(m_host.homeDir);
    }
    void TearDown() override {
        std::error_code error;
        // The error_code overload does not throw on a file system error, so a failed cleanup
        // cannot break the test run.
        std::filesystem::remove_all(m_root, error);
    }

    // The ASSERT leaves this method only; the calling test goes on, though already marked as
    // failed.
    void put(const std::filesystem::path& path, std::string_view text) {
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(writeFileAtomically(path, text));
    }
    std::optional<std::string> contents(const std::filesystem::path& path) { return readFile(path); }

    // The prompt files and catalogue the application leaves in the data directory.
    void installResources() {
        put(Support::emotionsPrompt(), readData("emotions.md"));
        put(Support::characterPrompt(), readData("character.md"));
        put(Support::catalog(), readData("catalog.json"));
    }

    std::filesystem::path m_root;
    std::filesystem::path m_dir;
    FakeHost m_host;
};

}  // namespace pippet::test
