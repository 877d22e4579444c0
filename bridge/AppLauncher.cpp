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
#include "shared/Utf8.h"

namespace pippet::AppLauncher {

namespace {

constexpr std::size_t serviceFileLimit = 128 * 1024;  // as the bus reads them

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Shell-like words as dbus-daemon 1.14 splits Exec=: '...' literal, "..." with \ before " \ $ ` and
// newline, a backslash elsewhere keeps the next character. An unquoted '#' ends the command, even
// inside a word, and the word it cuts (or the one after a blank at the end) is given even when empty.
// Nothing for an open quote, which to the bus includes a backslash or a '#' as the last character.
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
        } else if (c == '#') {
            if (i + 1 == text.size()) return std::nullopt;
            break;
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
        } else if (c == '\\') {
            if (i + 1 == text.size()) return std::nullopt;
            word.push_back(text[++i]);
            inWord = true;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    words.push_back(std::move(word));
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

// The bytes the bus takes for blanks: a line of them alone is skipped.
bool isBlankLine(std::string_view text) {
    // The bus looks up to the next line feed, even in a file whose lines end in a carriage return.
    return std::all_of(text.begin(), std::find(text.begin(), text.end(), '\n'),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f'; });
}

bool isKeyCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool isGroupName(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7f && c != '[' && c != ']';
    });
}

struct ServiceEntry {
    std::string name;
    std::string_view exec;  // as written, escapes unread
};

// Name= and Exec= of a service file as dbus-daemon 1.14 reads it: one syntax error anywhere voids the
// file, and only the first of each key in the first [D-BUS Service] group counts.
std::optional<ServiceEntry> readServiceFile(std::string_view text) {
    // No NUL either: the bus refuses it like any byte that is not UTF-8.
    if (Utf8::valid(text) != text || text.find('\0') != std::string_view::npos) return std::nullopt;
    bool inGroup = false;
    bool seenService = false;
    bool inFirstService = false;
    std::optional<std::string> name;
    std::optional<std::string_view> exec;
    while (!text.empty()) {
        const auto end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        const std::string_view rest = text;
        text = end == std::string_view::npos ? std::string_view()
                                             : text.substr(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
        if (line.starts_with('[')) {
            if (line.size() <= 2 || !line.ends_with(']') || !isGroupName(line.substr(1, line.size() - 2)))
                return std::nullopt;
            const bool service = line == "[D-BUS Service]";
            inGroup = true;
            inFirstService = service && !seenService;
            seenService = seenService || service;
            continue;
        }
        if (isBlankLine(rest) || line.starts_with('#')) continue;
        if (!inGroup) return std::nullopt;  // a key before any group
        std::size_t at = 0;
        while (at < line.size() && isKeyCharacter(line[at])) ++at;
        if (at == 0) return std::nullopt;
        const std::string_view key = line.substr(0, at);
        if (at < line.size() && line[at] == '[') continue;  // a translation, not read
        while (at < line.size() && line[at] == ' ') ++at;
        if (at == line.size() || line[at] != '=') return std::nullopt;
        ++at;
        while (at < line.size() && line[at] == ' ') ++at;
        const std::string_view value = line.substr(at);
        const auto unescaped = unescapeKeyFileValue(value);
        if (!unescaped) return std::nullopt;
        if (!inFirstService) continue;
        if (key == "Name" && !name) name = *unescaped;
        if (key == "Exec" && !exec) exec = value;
    }
    if (!name || !exec) return std::nullopt;
    return ServiceEntry{std::move(*name), *exec};
}

}  // namespace

std::filesystem::path serviceFile() {
    return Support::dir().parent_path() / "dbus-1" / "services" /
           (std::string(Support::bundleID) + ".service");
}

std::optional<std::vector<std::string>> serviceCommand(std::string_view text) {
    // Nothing from a file the bus would refuse, or one that names another service.
    const auto entry = readServiceFile(text);
    if (!entry || entry->name != Support::bundleID) return std::nullopt;
    // A line break or other control character in a word is no command anybody meant; a tab between
    // words is a blank like a space.
    const auto value = unescapeKeyFileValue(entry->exec);
    if (!value) return std::nullopt;
    std::string outside = *value;
    std::erase(outside, '\t');
    if (holdsControlCharacter(outside)) return std::nullopt;
    const auto command = splitWords(*value);
    if (!command || command->front().empty() || command->front().front() != '/' ||
        std::any_of(command->begin(), command->end(), holdsControlCharacter))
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
