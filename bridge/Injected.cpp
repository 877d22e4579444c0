// SPDX-License-Identifier: MIT
#include "bridge/Injected.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "bridge/Host.h"
#include "bridge/Text.h"
#include "shared/Attachment.h"
#include "shared/FileIO.h"
#include "shared/Settings.h"
#include "shared/Support.h"

namespace pippet {

namespace {

// Our own records are a few bytes; the prompt files are the user's and may be long.
constexpr std::size_t recordLimit = 64 * 1024;
// Caps how much of a prompt file readText asks for, far above recordLimit since users write these
// texts themselves.
constexpr std::size_t promptLimit = 4 * 1024 * 1024;
constexpr auto retention = std::chrono::seconds(1209600);

}  // namespace

// Dots and slashes are among the characters dropped, so the result is a single file name directly
// under the sessions directory: "a/../b" becomes "ab". Ids that differ only in dropped characters
// share one record.
std::filesystem::path Injected::url(std::string_view session) {
    std::string name;
    for (std::size_t at = 0; at < session.size();) {
        const std::size_t start = at;
        const char32_t c = Text::next(session, at);
        // Text::next moves `at` past the character, so start to at spans its original bytes, which
        // are copied unchanged.
        if (c == U'-' || c == U'_' || Text::isLetterOrNumber(c))
            name.append(session.substr(start, at - start));
    }
    if (name.empty()) name = "unknown";
    return Support::sessions() / name;
}

// An unreadable record gives both flags false, which makes reconcile treat the session as told
// nothing. Flags are found by substring, so their order and separators don't matter, but neither
// word may ever contain the other.
Injected Injected::load(std::string_view session) {
    Injected record;
    const auto text = Text::readFile(url(session), recordLimit);
    if (!text) return record;
    const std::string_view body = Text::trimmed(*text);
    record.emotions = body.find("emotions") != std::string_view::npos;
    record.character = body.find("character") != std::string_view::npos;
    return record;
}

std::string Injected::encode() const {
    if (emotions && character) return "emotions\ncharacter";
    if (emotions) return "emotions";
    if (character) return "character";
    return {};
}

// The directory is made first because the write needs it. The record can be rebuilt by telling the
// session again, so it is not synced to disk.
void Injected::save(std::string_view session) const {
    Support::ensureDir();
    writeFileAtomically(url(session), encode(), 0644, Durability::unsynced);
}

std::optional<std::string> readText(const std::filesystem::path& path) {
    auto text = Text::readFile(path, promptLimit);
    if (!text) return std::nullopt;
    // The trimmed view points into `text`, so it is copied before `text` goes away.
    return std::string(Text::trimmed(*text));
}

// Compares what the session was told with what should hold now and emits only the difference. With
// emotions already given and character mode just switched on, only the persona is added and the
// record becomes "emotions\ncharacter".
std::optional<std::string> reconcile(std::string_view session, bool fresh, bool shown) {
    const Injected prior = fresh ? Injected{} : Injected::load(session);
    Injected state;
    std::string context;
    // Kept apart from context.empty(), because an emotions file that is blank after trimming still
    // counts as given.
    bool said = false;
    const auto add = [&](std::string_view piece) {
        if (said) context += "\n\n";
        context += piece;
        said = true;
    };

    // Here `state` stays all false, so both texts are given again once the widget is back.
    if (!shown) {
        if (prior.emotions) add(closingNote);
        if (prior.character) add(characterOffNote);
    } else {
        state = prior;
        if (!prior.emotions) {
            if (const auto emotions = readText(Support::emotionsPrompt())) {
                add(*emotions);
                state.emotions = true;
            }
        }
        const bool useCharacter = Settings::load().useCharacter;
        if (useCharacter && !prior.character) {
            // An unreadable or blank persona leaves the flag false, so the next call tries again.
            const auto persona = readText(Support::characterPrompt());
            if (persona && !persona->empty()) {
                add(std::string(characterOnOpening) + *persona + std::string(characterOnClosing));
                state.character = true;
            }
        } else if (!useCharacter && prior.character) {
            add(characterOffNote);
            state.character = false;
        }
    }

    // A fresh session is saved even when nothing was said, to overwrite flags left under the same
    // id.
    if (said || fresh) state.save(session);
    if (!said) return std::nullopt;
    return context;
}

std::string emitContext(std::string_view event, const std::optional<std::string>& context) {
    if (!context) return {};
    nlohmann::ordered_json inner = nlohmann::ordered_json::object();
    inner["hookEventName"] = std::string(event);
    inner["additionalContext"] = *context;
    nlohmann::ordered_json output = nlohmann::ordered_json::object();
    output["hookSpecificOutput"] = std::move(inner);
    try {
        return output.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } catch (...) {
        return {};
    }
}

void pruneSessions(Host& host) {
    using Clock = std::filesystem::file_time_type::clock;
    const auto cutoff = Clock::now() - retention;
    std::error_code error;
    std::filesystem::directory_iterator it(Support::sessions(), error);
    if (!error) {
        for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
            if (error) break;
            std::error_code timeError;
            const auto modified = std::filesystem::last_write_time(it->path(), timeError);
            // A record whose age can't be read is deleted as well.
            if (timeError || modified < cutoff) {
                std::error_code removeError;
                std::filesystem::remove(it->path(), removeError);
            }
        }
    }
    for (const Attachment& record : Attachment::all())
        if (!host.alive(record.pid)) Attachment::remove(record.pid);
}

}  // namespace pippet
