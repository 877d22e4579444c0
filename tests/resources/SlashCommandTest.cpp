// SPDX-License-Identifier: MIT
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ResourceFiles.h"

namespace pippet {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::resources;

// /pippet is a skill named like its plugin: Claude Code runs it for "/pippet off" typed in full.
// The model cannot call it, and it only ever runs the data directory's pipctl.
std::string skill() {
    return readFile(resources() / "marketplace" / "plugin" / "skills" / "pippet" / "SKILL.md");
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(SlashCommand, IsAUserOnlySkillNamedLikeThePlugin) {
    const std::string text = skill();
    ASSERT_EQ(text.rfind("---\n", 0), 0u) << "frontmatter";
    const std::string frontmatter = text.substr(4, text.find("\n---\n", 4) - 4);
    EXPECT_NE(frontmatter.find("name: pippet\n"), std::string::npos);
    EXPECT_NE(frontmatter.find("disable-model-invocation: true\n"), std::string::npos);
    EXPECT_NE(frontmatter.find("allowed-tools: Bash(${CLAUDE_PLUGIN_ROOT}/../../pipctl:*)"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(resources() / "marketplace" / "plugin" / "skills" / "pippet" / "SKILL.md"));
    EXPECT_FALSE(fs::exists(resources() / "marketplace" / "plugin" / "commands"))
        << "a second /pippet:pippet";
}

// Claude Code would put the typed words in place of $ARGUMENTS as they are and run the block with bash:
// no quoting keeps every text from ending it (a here-document ends at a line equal to its marker). The
// block holds no placeholder at all; pipctl takes the words from the prompt hook, which runs first.
TEST(SlashCommand, TypedWordsNeverReachTheShell) {
    const std::string text = skill();
    const auto open = text.find("```!\n");
    ASSERT_NE(open, std::string::npos) << "a fenced shell block";
    const auto close = text.find("\n```", open + 5);
    ASSERT_NE(close, std::string::npos);
    const std::string block = text.substr(open + 5, close - open - 5);
    for (const char* placeholder : {"$ARGUMENTS", "$0", "$1", "${"})
        EXPECT_EQ(replaced(block, "${CLAUDE_PLUGIN_ROOT}", "").find(placeholder), std::string::npos)
            << placeholder;

    std::string pattern = (fs::temp_directory_path() / "pippet-skill-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "data" / "marketplace" / "plugin");
    // Stands in for pipctl: records its arguments.
    const fs::path pipctl = root / "data" / "pipctl";
    std::ofstream(pipctl) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n";
    fs::permissions(pipctl, fs::perms::owner_all);
    // A file named like an off word, for a glob to find.
    std::ofstream(root / "stop") << "";

    const struct {
        const char* name;
        std::string words;
    } cases[] = {
        {"off", "off"},
        {"nothing", ""},
        {"apostrophe and glob", "it's me *"},
        {"command substitution", "$(touch pwned) `touch pwned`"},
        {"separators", "; touch pwned && touch pwned | touch pwned"},
        {"quotes and escapes", "\"off\" 'x' \\n \\"},
        {"variables", "$HOME ${HOME} $0"},
        {"the old here-document's end", "x\nPIPPET_WORDS_END\ntouch pwned\n"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        fs::remove(root / "data" / "pipctl.args");
        const std::string command = replaced(
            replaced(block, "${CLAUDE_PLUGIN_ROOT}", (root / "data" / "marketplace" / "plugin").string()),
            "$ARGUMENTS", item.words);
        std::ofstream(root / "command.sh") << command << "\n";
        const std::string run = "cd '" + root.string() + "' && bash -c \"$(cat command.sh)\" >/dev/null 2>&1";
        ASSERT_EQ(WEXITSTATUS(std::system(run.c_str())), 0);
        EXPECT_EQ(readFile(root / "data" / "pipctl.args"), "attach\n--typed\n");
        EXPECT_FALSE(fs::exists(root / "pwned"));
    }
    std::error_code error;
    fs::remove_all(root, error);
}

}  // namespace
}  // namespace pippet
