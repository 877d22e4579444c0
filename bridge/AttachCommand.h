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

// The words the user typed after /pippet, given on standard input (`pipctl attach --stdin`) so the
// slash command never splices them into a shell line: split on white space, at most this much read.
constexpr std::size_t typedWordsLimit = 4096;
std::vector<std::string> typedWords(std::string_view text);

// The Claude Code process: CLAUDE_PID when it names a live process above 1, else the nearest of
// eight ancestors named "claude".
std::optional<int32_t> claudeProcess(Host& host);
// ~/.claude/sessions/<pid>.json when it is a JSON object.
std::optional<nlohmann::json> claudeSessionFile(Host& host, int32_t pid);
// The session's transcript in any project folder, else where Claude Code will write it for `cwd`.
std::string findTranscript(Host& host, const std::string& session, const std::string& cwd);

}  // namespace pippet
