// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace pippet {

class Host;

// `pipctl attach [off]`, run by the /pippet slash command: switches the session's widget on or off
// and prints what the assistant should know.
struct AttachResult {
    int status = 0;
    std::string output;  // standard output
};

AttachResult runAttach(const std::vector<std::string>& arguments, Host& host);
// The same with the words the user typed after /pippet, as the prompt hook kept them for the session
// (`pipctl attach --typed`): the slash command's shell line never holds them, so no text can become
// shell code there. When the hook kept none (Claude Code's hooks turned off), nothing is changed and
// the output says why.
AttachResult runAttachTyped(Host& host);

// The words typed after /pippet are split on white space; at most this much is read.
constexpr std::size_t typedWordsLimit = 4096;
std::vector<std::string> typedWords(std::string_view text);

// Called with every prompt the UserPromptSubmit hook sees (it runs before the slash command's shell
// line): for "/pippet:pippet ..." or "/pippet ..." keeps what follows the command for `session`.
void rememberTypedWords(const std::string& session, std::string_view prompt);
// Where they are kept: "sessions/<id>.typed".
std::filesystem::path typedWordsFile(std::string_view session);

// The Claude Code process: CLAUDE_PID when it names a live process above 1, else the nearest of
// eight ancestors named "claude".
std::optional<int32_t> claudeProcess(Host& host);
// ~/.claude/sessions/<pid>.json when it is a JSON object.
std::optional<nlohmann::json> claudeSessionFile(Host& host, int32_t pid);
// The session's transcript in any project folder, else where Claude Code will write it for `cwd`.
std::string findTranscript(Host& host, const std::string& session, const std::string& cwd);

}  // namespace pippet
