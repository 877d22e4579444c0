// SPDX-License-Identifier: MIT
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ResourceFiles.h"

namespace pippet {
namespace {

using nlohmann::json;
using test::readFile;
using test::readJson;
using test::resources;

// The plugin runs the data directory's pipctl: <data dir>/marketplace/plugin/../../pipctl.
constexpr const char* kPipctl = "${CLAUDE_PLUGIN_ROOT}/../../pipctl";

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
        // Quoted, so a data directory with spaces in its path still works under /bin/sh -c.
        EXPECT_EQ(hook.value("command", ""), std::string("\"") + kPipctl + "\" hook");
        EXPECT_TRUE(hook["timeout"].is_number_integer());
    }
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace pippet
