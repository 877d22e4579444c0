// SPDX-License-Identifier: MIT
#include "bridge/AttachCommand.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>

#include "bridge/Host.h"
#include "bridge/Injected.h"
#include "bridge/Text.h"
#include "shared/Attachment.h"
#include "shared/FileIO.h"
#include "shared/Support.h"

namespace pippet {

namespace {

// Switches the widget of one Claude Code session on or off and builds the text to print.
// Everything starts from the process: its pid leads to the session file, which gives the working
// directory and, when the environment has none, the session id. The attachment record is then
// saved or removed under that pid before the application is told. Typed words take a detour
// through a file per session: rememberTypedWords writes it and runAttachTyped reads and deletes
// it, so the hook has to run first and both sides need the same session id.
constexpr int ancestorsTried = 8;
constexpr std::size_t sessionFileLimit = 1024 * 1024;

const char* const notFoundText = "Pippet could not find the Claude Code process of this session.";
const char* const alreadyOnText = "Pippet widget is already on for this session.";
const char* const onText = "Pippet widget is on for this session.";
const char* const offText = "Pippet widget is off for this session.";
const char* const noTypedWordsText =
    "Pippet changed nothing: it needs Claude Code's hooks to read what follows /pippet, and they are "
    "turned off or did not run.";

bool isOffWord(std::string word) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes of UTF-8 text can be where char is signed.
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return word == "off" || word == "hide" || word == "stop" || word == "close";
}

// A signed 32-bit decimal: an optional sign, then digits only.
std::optional<int32_t> parsePid(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars takes a minus sign itself, so without this check "--5" would pass as a number
    // after the first sign is stripped.
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requires the whole text to be used: "12x" stops at the x and is refused, as is a number too
    // large for 64 bits.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

void say(std::string& output, std::string_view text) {
    output.append(text);
    output.push_back('\n');
}

}  // namespace

std::optional<int32_t> claudeProcess(Host& host) {
    if (const auto variable = host.env("CLAUDE_PID")) {
        // A variable that is malformed, 1 or below, or names a dead process is not an error: the
        // search goes on with the ancestors.
        if (const auto pid = parsePid(*variable); pid && *pid > 1 && host.alive(*pid)) return pid;
    }
    // The parent itself counts as the first of the ancestors tried. The walk ends early at pid 1
    // or when a parent cannot be read.
    int32_t pid = host.parentPid();
    for (int examined = 0; examined < ancestorsTried && pid > 1; ++examined) {
        if (host.processName(pid) == "claude") return pid;
        const auto parent = host.parentOf(pid);
        if (!parent) break;
        pid = *parent;
    }
    return std::nullopt;
}

std::optional<nlohmann::json> claudeSessionFile(Host& host, int32_t pid) {
    const auto path = host.home() / ".claude" / "sessions" / (std::to_string(pid) + ".json");
    const auto text = Text::readFile(path, sessionFileLimit);
    // Nesting is checked on the raw text, before the parser builds a tree from it. With exceptions
    // turned off, bad JSON comes back as a discarded value.
    if (!text || !Text::depthWithin(*text, 256)) return std::nullopt;
    auto object = nlohmann::json::parse(*text, nullptr, false);
    if (object.is_discarded() || !object.is_object()) return std::nullopt;
    return object;
}

std::string findTranscript(Host& host, const std::string& session, const std::string& cwd) {
    const auto projects = host.home() / ".claude" / "projects";
    const std::string file = session + ".jsonl";
    std::error_code error;
    // With an error code, a missing projects folder does not throw; it just leads to the computed
    // path below.
    std::filesystem::directory_iterator it(projects, error);
    if (!error) {
        for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
            if (error) break;
            const auto candidate = it->path().string() + "/" + file;
            std::error_code existsError;
            if (std::filesystem::exists(candidate, existsError)) return candidate;
        }
    }
    // Builds the folder name from cwd with one dash per character, not per byte, that is neither
    // letter nor number: "/srv/my_app" becomes "-srv-my-app". The resulting path may not exist
    // yet.
    std::string encoded;
    for (std::size_t at = 0; at < cwd.size();) {
        const std::size_t start = at;
        const char32_t c = Text::next(cwd, at);
        if (Text::isLetterOrNumber(c))
            encoded.append(cwd, start, at - start);
        else
            encoded.push_back('-');
    }
    return projects.string() + "/" + encoded + "/" + file;
}

std::vector<std::string> typedWords(std::string_view text) {
    // The cut can fall inside a word, whose first part then counts as a word of its own.
    text = text.substr(0, typedWordsLimit);
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
        while (at < text.size() && isSpace(text[at])) ++at;
        const std::size_t start = at;
        while (at < text.size() && !isSpace(text[at])) ++at;
        if (at > start) words.emplace_back(text.substr(start, at - start));
    }
    return words;
}

std::filesystem::path typedWordsFile(std::string_view session) {
    std::filesystem::path path = Injected::url(session);
    path += ".typed";
    return path;
}

void rememberTypedWords(const std::string& session, std::string_view prompt) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!prompt.empty() && isSpace(prompt.front())) prompt.remove_prefix(1);
    // The longer command has to come first: "/pippet" also matches "/pippet:pippet off", but
    // leaves ":pippet off", which would be taken for another command and dropped.
    for (const std::string_view command : {"/pippet:pippet", "/pippet"}) {
        if (!prompt.starts_with(command)) continue;
        const std::string_view rest = prompt.substr(command.size());
        if (!rest.empty() && !isSpace(rest.front())) return;  // another command, "/pippet-x"
        Support::ensureDir();
        // A bare "/pippet" still writes its empty rest, so the file's presence shows that the hook
        // ran. Mode 0600 keeps the prompt text readable by its owner only.
        writeFileAtomically(typedWordsFile(session), rest.substr(0, typedWordsLimit), 0600,
                            Durability::unsynced);
        return;
    }
}

namespace {

// The words the prompt hook kept for the session, taken once: a later /pippet gets its own. Nothing
// when the hook left none (hooks turned off): "/pippet" and "/pippet off" cannot be told apart then.
std::optional<std::vector<std::string>> takeTypedWords(const std::string& session) {
    const auto path = typedWordsFile(session);
    const auto text = readFile(path, typedWordsLimit);
    if (!text) return std::nullopt;
    std::error_code error;
    // A failed removal is ignored, and the words already read are still used.
    std::filesystem::remove(path, error);
    return typedWords(*text);
}

AttachResult attach(const std::optional<std::vector<std::string>>& given, Host& host) {
    AttachResult result;
    const auto pid = claudeProcess(host);
    if (!pid) {
        say(result.output, notFoundText);
        result.status = 1;
        return result;
    }
    const auto file = claudeSessionFile(host, *pid);
    // A missing file, a missing key and a value that is not a string all give nothing, so callers
    // need a single fallback.
    const auto fileString = [&file](const char* key) -> std::optional<std::string> {
        if (!file) return std::nullopt;
        const auto it = file->find(key);
        if (it == file->end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    // This id also names the typed words file, so it has to equal the one the hook was given.
    const std::string session =
        host.env("CLAUDE_CODE_SESSION_ID").value_or(fileString("sessionId").value_or(""));
    const std::string cwd = fileString("cwd").value_or(host.currentDir().string());
    // An empty list is still a given list and means on; only nullopt turns to the kept words.
    const auto arguments = given ? given : takeTypedWords(session);
    if (!arguments) {
        say(result.output, noTypedWordsText);
        return result;
    }
    // One off word anywhere is enough: "please OFF" switches off, while unknown words alone switch
    // on.
    const bool off = std::any_of(arguments->begin(), arguments->end(), isOffWord);

    if (!off) {
        // Has to be read before the save below, which would make every session look already
        // attached.
        const bool already = Attachment::load(*pid).has_value();
        Attachment{*pid, session, cwd, findTranscript(host, session, cwd), host.startTime(*pid)}.save();
        // A running application gets an event; one that has to be launched gets none, but the
        // record is already saved by then.
        if (host.isAppRunning())
            host.post(Event{EventKind::attach, *pid, session, "", {}});
        else
            host.launchApp();
        say(result.output, already ? alreadyOnText : onText);
        // Passes true even when the application was only just launched, where the hooks pass what
        // isAppRunning says.
        if (const auto context = reconcile(session, false, true))
            say(result.output, "\n<pippet>\n" + *context + "\n</pippet>");
    } else {
        // Runs whether or not a record exists, so a repeated off gives the same answer. An
        // application that is not running is not started for it.
        Attachment::remove(*pid);
        if (host.isAppRunning()) host.post(Event{EventKind::detach, *pid, session, "", {}});
        say(result.output, offText);
        if (const auto context = reconcile(session, false, false)) say(result.output, "\n" + *context);
    }
    return result;
}

}  // namespace

AttachResult runAttach(const std::vector<std::string>& arguments, Host& host) {
    return attach(arguments, host);
}

AttachResult runAttachTyped(Host& host) {
    return attach(std::nullopt, host);
}

}  // namespace pippet
