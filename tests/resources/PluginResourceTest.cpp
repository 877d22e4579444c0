// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ResourceFiles.h"

namespace pippet {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::readFile;
using test::readJson;
using test::resources;

// The plugin runs the data directory's pipctl: <data dir>/marketplace/plugin/../../pipctl.
constexpr const char* kPipctl = "${CLAUDE_PLUGIN_ROOT}/../../pipctl";
// Claude Code ends a StopFailure hook with SIGTERM some 50 ms after starting its shell. pipctl
// finishes its work when told to end, but on a busy machine the signal can come while it is still
// being loaded: the shell ignores SIGTERM, which pipctl inherits, and becomes pipctl (quoted, so a
// data directory with spaces in its path still works).
const std::string kHookCommand = std::string("trap '' TERM; exec \"") + kPipctl + "\" hook";

std::filesystem::path plugin() {
    return resources() / "marketplace" / "plugin";
}

TEST(PluginResource, MarketplaceAndManifestNameThePluginAndAgreeOnItsVersion) {
    const json marketplace = readJson(resources() / "marketplace" / ".claude-plugin" / "marketplace.json");
    const json manifest = readJson(plugin() / ".claude-plugin" / "plugin.json");
    ASSERT_TRUE(marketplace.is_object());
    ASSERT_TRUE(manifest.is_object());

    EXPECT_EQ(marketplace.value("name", ""), "pippet");
    ASSERT_TRUE(marketplace["owner"].is_object());
    EXPECT_TRUE(marketplace["owner"]["name"].is_string());
    ASSERT_TRUE(marketplace["plugins"].is_array());
    ASSERT_EQ(marketplace["plugins"].size(), 1u);
    const json& entry = marketplace["plugins"][0];
    EXPECT_EQ(entry.value("name", ""), "pippet");
    EXPECT_EQ(entry.value("source", ""), "./plugin");

    EXPECT_EQ(manifest.value("name", ""), "pippet");
    ASSERT_TRUE(manifest["version"].is_string());  // the app compares it with the installed version
    EXPECT_EQ(manifest["version"], entry["version"]);

    const json& server = manifest["mcpServers"]["pippet"];
    ASSERT_TRUE(server.is_object());
    EXPECT_EQ(server.value("command", ""), kPipctl);
    EXPECT_EQ(server["args"], json::array({"mcp"}));
}

TEST(PluginResource, HooksRunPipctlForTheNineEvents) {
    const json hooks = readJson(plugin() / "hooks" / "hooks.json");
    ASSERT_TRUE(hooks.is_object());
    ASSERT_TRUE(hooks["hooks"].is_object());

    const std::set<std::string> expected = {"SessionStart", "UserPromptSubmit",   "PreToolUse",
                                            "PostToolUse",  "PostToolUseFailure", "Notification",
                                            "Stop",         "StopFailure",        "SessionEnd"};
    const std::set<std::string> toolEvents = {"PreToolUse", "PostToolUse", "PostToolUseFailure"};
    std::set<std::string> seen;
    for (const auto& [event, groups] : hooks["hooks"].items()) {
        SCOPED_TRACE(event);
        seen.insert(event);
        ASSERT_TRUE(groups.is_array());
        ASSERT_EQ(groups.size(), 1u);
        const json& group = groups[0];
        if (toolEvents.count(event))
            EXPECT_EQ(group.value("matcher", ""), "*");
        else
            EXPECT_FALSE(group.contains("matcher"));
        ASSERT_TRUE(group["hooks"].is_array());
        ASSERT_EQ(group["hooks"].size(), 1u);
        const json& hook = group["hooks"][0];
        EXPECT_EQ(hook.value("type", ""), "command");
        EXPECT_EQ(hook.value("command", ""), kHookCommand);
        EXPECT_TRUE(hook["timeout"].is_number_integer());
    }
    EXPECT_EQ(seen, expected);
}

// Run through /bin/sh -c as Claude Code runs it, from a data directory with a space in its path,
// the hook command starts pipctl in its shell's place, with SIGTERM ignored until pipctl itself
// decides what to do with it.
TEST(PluginResource, TheHookCommandBecomesPipctlWithTheEndSignalIgnored) {
    std::string pattern = (fs::temp_directory_path() / "pippet-hooks XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path data = pattern;
    fs::create_directories(data / "marketplace" / "plugin");
    // Stands in for pipctl: writes its arguments, its parent and the signals it ignores.
    const fs::path pipctl = data / "pipctl";
    std::ofstream(pipctl) << "#!/bin/sh\n"
                             "printf '%s\\n' \"$*\" \"$PPID\"\n"
                             "sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status\n";
    fs::permissions(pipctl, fs::perms::owner_all);

    ::setenv("CLAUDE_PLUGIN_ROOT", (data / "marketplace" / "plugin").c_str(), 1);
    FILE* shell = ::popen(kHookCommand.c_str(), "r");  // popen runs /bin/sh -c, a child of ours
    ASSERT_NE(shell, nullptr);
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, shell)) out += buffer;
    EXPECT_EQ(WEXITSTATUS(::pclose(shell)), 0);
    ::unsetenv("CLAUDE_PLUGIN_ROOT");

    std::istringstream lines(out);
    std::string args, parent, ignored;
    std::getline(lines, args);
    std::getline(lines, parent);
    std::getline(lines, ignored);
    EXPECT_EQ(args, "hook");
    EXPECT_EQ(parent, std::to_string(::getpid())) << "pipctl runs in its shell's place";
    const unsigned long long mask = std::strtoull(ignored.c_str(), nullptr, 16);
    EXPECT_TRUE(mask & (1ull << (SIGTERM - 1))) << "SigIgn " << ignored;
    std::error_code error;
    fs::remove_all(data, error);
}

}  // namespace
}  // namespace pippet
