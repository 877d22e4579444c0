// SPDX-License-Identifier: MIT
#include "bridge/AppLauncher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "bridge/SessionBus.h"
#include "bridge/Text.h"
#include "shared/Support.h"

namespace pippet::AppLauncher {

namespace {

constexpr std::size_t serviceFileLimit = 64 * 1024;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Shell-like words as D-Bus splits Exec=: '...' literal, "..." with \ before " \ $ ` and newline,
// a backslash elsewhere keeps the next character. Nothing for an unterminated quote.
std::optional<std::vector<std::string>> splitWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isBlank(c)) {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else if (c == '\'') {
            const auto close = text.find('\'', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            word.append(text.substr(i + 1, close - i - 1));
            i = close;
            inWord = true;
        } else if (c == '"') {
            std::size_t j = i + 1;
            for (; j < text.size() && text[j] != '"'; ++j) {
                if (text[j] == '\\' && j + 1 < text.size() &&
                    (text[j + 1] == '"' || text[j + 1] == '\\' || text[j + 1] == '$' || text[j + 1] == '`'))
                    ++j;
                word.push_back(text[j]);
            }
            if (j >= text.size()) return std::nullopt;
            i = j;
            inWord = true;
        } else if (c == '\\' && i + 1 < text.size()) {
            word.push_back(text[++i]);
            inWord = true;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

// The bus reads a service file as a key file first, where \\ \s \t \n and \r stand for a backslash, a
// blank, a tab, a line feed and a carriage return, and any other escape voids the file.
std::optional<std::string> unescapeKeyFileValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out.push_back(value[i]);
            continue;
        }
        // The letter after the backslash, and what it stands for.
        static constexpr std::string_view letters = "\\stnr", meanings = "\\ \t\n\r";
        const auto at = ++i < value.size() ? letters.find(value[i]) : std::string_view::npos;
        if (at == std::string_view::npos) return std::nullopt;
        out.push_back(meanings[at]);
    }
    return out;
}

bool holdsControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; });
}

}  // namespace

std::filesystem::path serviceFile() {
    return Support::dir().parent_path() / "dbus-1" / "services" /
           (std::string(Support::bundleID) + ".service");
}

std::optional<std::vector<std::string>> serviceCommand(std::string_view text) {
    // Only the first Exec= of the group counts, as for the bus: a later one is no command of ours.
    bool inSection = false;
    std::optional<std::string_view> exec;
    while (!text.empty() && !exec) {
        const auto end = text.find('\n');
        std::string_view line = Text::trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            inSection = line == "[D-BUS Service]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inSection || equals == std::string_view::npos) continue;
        if (Text::trimmed(line.substr(0, equals)) == "Exec") exec = Text::trimmed(line.substr(equals + 1));
    }
    if (!exec) return std::nullopt;
    // A line break or other control character in a path is no command anybody meant.
    const auto value = unescapeKeyFileValue(*exec);
    if (!value || holdsControlCharacter(*value)) return std::nullopt;
    const auto command = splitWords(*value);
    if (!command || command->empty() || command->front().empty() || command->front().front() != '/')
        return std::nullopt;
    return command;
}

std::vector<std::string> desktopEnvironment(const char* const* environment) {
    static constexpr std::string_view names[] = {"DISPLAY",    "WAYLAND_DISPLAY",
                                                 "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
                                                 "HOME",       "USER",
                                                 "LOGNAME",    "PATH",
                                                 "LANG",       "LANGUAGE",
                                                 "TZ",         "SHELL"};
    static constexpr std::string_view prefixes[] = {"XDG_", "LC_"};
    std::vector<std::string> kept;
    for (const char* const* entry = environment; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        if (equals == std::string_view::npos || equals == 0) continue;
        const std::string_view name = text.substr(0, equals);
        const bool wanted = std::find(std::begin(names), std::end(names), name) != std::end(names) ||
                            std::any_of(std::begin(prefixes), std::end(prefixes),
                                        [name](std::string_view prefix) { return name.starts_with(prefix); });
        if (wanted) kept.emplace_back(text);
    }
    return kept;
}

bool spawnDetached(const std::vector<std::string>& command, const std::vector<std::string>& environment) {
    if (command.empty()) return false;
    std::vector<char*> argv;
    for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild != 0) ::_exit(0);
        // Nothing of ours may keep Claude Code's pipes open or reach the new program.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::close_range(3, UINT_MAX, 0);
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // The session's folder may be unmounted or removed while the app runs.
        if (::chdir("/") != 0) ::_exit(127);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

void launchApp() {
    const auto result = SessionBus::startService(Support::bundleID.data(), activationTimeoutUsec);
    if (result != SessionBus::StartResult::failed) return;
    const auto text = Text::readFile(serviceFile(), serviceFileLimit);
    if (!text) return;
    if (const auto command = serviceCommand(*text)) spawnDetached(*command, desktopEnvironment(environ));
}

}  // namespace pippet::AppLauncher
