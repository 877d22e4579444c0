// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pippet {

// The keys of a hook's standard input that pipctl reads; each holds its value when that is a JSON
// string, else "". Everything else in the input (tool input and output can be large) is skipped
// while parsing, never stored.
struct HookInput {
    std::string event;  // "hook_event_name", required
    std::string session;
    std::string transcript;
    std::string cwd;
    std::string source;
    std::string toolName;
    std::string notificationType;
    std::string message;
    std::string lastAssistantMessage;
    std::string error;
    std::string reason;
    std::string prompt;  // UserPromptSubmit: what the user typed

    bool operator==(const HookInput&) const = default;

    // Nothing when the text is not one JSON object with a string "hook_event_name". A lone surrogate
    // or a byte that is not UTF-8 in a string does not void it: the strings kept hold U+FFFD there.
    static std::optional<HookInput> parse(std::string_view text);
    // The same, reading the descriptor to its end in pieces rather than holding it whole.
    static std::optional<HookInput> read(int fd);
};

}  // namespace pippet
