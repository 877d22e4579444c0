// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <utility>

namespace pippet {

// What a call into a terminal came back with: the answer asked for; nothing, when the terminal
// refused (an error reply, a command that failed, no such program); or silence, when nothing came
// back within the call's time limit. A terminal that refused has answered and can be asked
// something else; a silent one may be hung, and anything sent to it may still act when it wakes.
template <typename T>
class TerminalReply : public std::optional<T> {
public:
    using std::optional<T>::optional;
    TerminalReply() = default;
    TerminalReply(std::optional<T> answer) : std::optional<T>(std::move(answer)) {}

    static TerminalReply silence() {
        TerminalReply reply;
        reply.m_silent = true;
        return reply;
    }
    // Whether anything came back in time, an answer or a refusal.
    bool answered() const { return !m_silent; }

private:
    bool m_silent = false;
};

}  // namespace pippet
