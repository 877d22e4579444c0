// SPDX-License-Identifier: MIT
#include "shared/Attachment.h"

#include <nlohmann/json.hpp>

#include "shared/FileIO.h"
#include "shared/Proc.h"
#include "shared/Support.h"

namespace pippet {

namespace {

using nlohmann::json;

constexpr int maxTried = 5;  // the process itself and four ancestors
constexpr std::size_t maxRecordBytes = 256 * 1024;  // two paths, a session id and a pid

std::optional<std::string> stringAt(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Only a JSON integer written without fraction or exponent that fits in 32 bits.
std::optional<int32_t> pidAt(const json& object) {
    const auto it = object.find("pid");
    if (it == object.end()) return std::nullopt;
    // This test has to come before the signed one, which also accepts unsigned values: read as
    // int64_t, 18446744073709551615 would turn into -1 and pass the range check.
    if (it->is_number_unsigned()) {
        const auto value = it->get<uint64_t>();
        if (value > static_cast<uint64_t>(INT32_MAX)) return std::nullopt;
        return static_cast<int32_t>(value);
    }
    if (it->is_number_integer()) {
        const auto value = it->get<int64_t>();
        if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
        return static_cast<int32_t>(value);
    }
    return std::nullopt;
}

}  // namespace

std::string Attachment::encode() const {
    json object = {{"pid", pid}, {"session", session}, {"cwd", cwd}, {"transcript", transcript}};
    if (started) object["started"] = *started;
    // With the replace handler, bytes that are not valid UTF-8, which a path may hold, become
    // U+FFFD instead of making dump throw.
    const std::string compact = object.dump(-1, ' ', false, json::error_handler_t::replace);
    // Every "/" in this object lies inside one of its strings, so escaping all of them is safe.
    std::string out;
    out.reserve(compact.size() + 16);
    for (char c : compact) {
        // JSON reads "\/" as "/", so decode gets "/tmp/a" back from "\/tmp\/a".
        if (c == '/') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

std::optional<Attachment> Attachment::decode(std::string_view text) {
    const json object = json::parse(text, nullptr, false);
    if (object.is_discarded() || !object.is_object()) return std::nullopt;
    auto pid = pidAt(object);
    auto session = stringAt(object, "session");
    auto cwd = stringAt(object, "cwd");
    auto transcript = stringAt(object, "transcript");
    if (!pid || !session || !cwd || !transcript) return std::nullopt;
    std::optional<uint64_t> started;
    if (const auto it = object.find("started"); it != object.end()) {
        // A negative number, a fraction or null refuses the whole record; only a missing key
        // leaves the start time empty.
        if (!it->is_number_unsigned()) return std::nullopt;
        started = it->get<uint64_t>();
    }
    return Attachment{*pid, std::move(*session), std::move(*cwd), std::move(*transcript), started};
}

std::filesystem::path Attachment::url(int32_t pid) {
    return Support::attached() / (std::to_string(pid) + ".json");
}

std::optional<Attachment> Attachment::load(int32_t pid) {
    const auto text = readFile(url(pid), maxRecordBytes);
    if (!text) return std::nullopt;
    return decode(*text);
}

bool Attachment::exists(int32_t pid) {
    std::error_code error;
    return std::filesystem::exists(url(pid), error);
}

// A missing directory gives an empty list, and files that cannot be read or decoded are passed
// over. Start times are not compared here, so records of processes that have ended may be among
// the results.
std::vector<Attachment> Attachment::all() {
    std::vector<Attachment> out;
    std::error_code error;
    std::filesystem::directory_iterator it(Support::attached(), error);
    if (error) return out;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        const auto& path = it->path();
        if (path.extension() != ".json") continue;
        const auto text = readFile(path, maxRecordBytes);
        if (!text) continue;
        if (auto record = decode(*text)) out.push_back(std::move(*record));
    }
    return out;
}

void Attachment::save() const {
    Support::ensureDir();
    writeFileAtomically(url(pid), encode(), 0600, Durability::unsynced);
}

// The error is dropped, so removing a record that is not there does no harm.
void Attachment::remove(int32_t pid) {
    std::error_code error;
    std::filesystem::remove(url(pid), error);
}

std::optional<Attachment> Attachment::owner(int32_t from) {
    return owner(from, Processes{&Proc::parent, &Proc::name, &Proc::startTime});
}

// With no name or start time lookup, the search neither stops at a process by name nor rejects a
// record by its start time.
std::optional<Attachment> Attachment::owner(int32_t from, const ParentLookup& parentOf) {
    return owner(from, Processes{parentOf, {}, {}});
}

std::optional<Attachment> Attachment::owner(int32_t from, const Processes& processes) {
    int32_t p = from;
    for (int tried = 0; tried < maxTried; ++tried) {
        if (p <= 1) return std::nullopt;
        // A record with another start time was left by an earlier process under the same pid, so
        // the search goes on as if there were none.
        if (auto record = load(p); record && record->matches(processes.started ? processes.started(p) : std::nullopt))
            return record;
        // This comes after the record test so that a Claude Code process with its own record is
        // still found; one without a matching record ends the search.
        if (processes.name && processes.name(p) == "claude") return std::nullopt;
        // The last candidate has been tried, so its parent need not be looked up.
        if (tried + 1 == maxTried) break;
        const auto parent = processes.parent(p);
        if (!parent || *parent < 1) return std::nullopt;
        p = *parent;
    }
    return std::nullopt;
}

}  // namespace pippet
