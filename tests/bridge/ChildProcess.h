// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pippet::test {

struct ChildResult {
    int status = -1;  // exit status; 128 + signal when killed; -1 when it had to be stopped
    std::string out;
    std::string err;
};

// Runs a program with exactly `env` as its environment, feeding `input` and collecting its output.
// A program still running after 20 s is killed, so a hang fails the test instead of stalling it.
ChildResult runChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     std::string_view input);

// A program left running with pipes to its standard streams, for conversations and signals.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void write(std::string_view text);
    void closeInput();
    // One line of standard output without its newline; "" when none came within 20 s.
    std::string readLine();
    // The exit status (128 + signal when killed), or -1 when it did not end within 20 s.
    int wait();
    // The exit status when it ends within `timeout`; none while it still runs.
    std::optional<int> exitWithin(std::chrono::milliseconds timeout);
    pid_t pid() const { return m_pid; }
    // Sends `signal` while the program runs; nothing once it has been waited for.
    void signal(int signal);

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffered;
};

}  // namespace pippet::test
