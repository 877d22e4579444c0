// SPDX-License-Identifier: MIT
#include "shared/Catalog.h"

#include <nlohmann/json.hpp>

#include "shared/FileIO.h"

namespace pippet {

namespace {

using nlohmann::json;
using IdMap = std::map<std::string, std::vector<std::string>>;

// Strict readers: each gives false on any wrong type, which makes the whole catalogue unreadable.
bool read(const json& value, std::string& out) {
    if (!value.is_string()) return false;
    out = value.get<std::string>();
    return true;
}

// On failure `out` may be left partly filled; decode then drops the whole catalogue, so no caller
// of it sees that.
bool read(const json& value, std::vector<std::string>& out) {
    if (!value.is_array()) return false;
    out.clear();
    out.reserve(value.size());
    for (const auto& item : value) {
        if (!item.is_string()) return false;
        out.push_back(item.get<std::string>());
    }
    return true;
}

bool read(const json& value, IdMap& out) {
    if (!value.is_object()) return false;
    out.clear();
    for (const auto& [key, list] : value.items())
        if (!read(list, out[key])) return false;
    return true;
}

// The status has three states: true, false, and empty when the key is missing or null. Any other
// type refuses the entry.
bool read(const json& value, Catalog::Entry& out) {
    if (!value.is_object()) return false;
    const auto id = value.find("id");
    const auto character = value.find("char");
    if (id == value.end() || character == value.end() || !read(*id, out.id) ||
        !read(*character, out.character))
        return false;
    out.status.reset();
    if (const auto status = value.find("status"); status != value.end() && !status->is_null()) {
        if (!status->is_boolean()) return false;
        out.status = status->get<bool>();
    }
    return true;
}

bool read(const json& value, Catalog::Icon& out) {
    if (!value.is_object()) return false;
    const auto id = value.find("id");
    const auto name = value.find("name");
    const auto file = value.find("file");
    return id != value.end() && name != value.end() && file != value.end() && read(*id, out.id) &&
           read(*name, out.name) && read(*file, out.file);
}

// Serves the lists of entries and icons. For a list of strings, the plain overload above wins over
// this template.
template <typename T>
bool read(const json& value, std::vector<T>& out) {
    if (!value.is_array()) return false;
    out.clear();
    out.reserve(value.size());
    for (const auto& item : value) {
        T element;
        if (!read(item, element)) return false;
        out.push_back(std::move(element));
    }
    return true;
}

// A null value fails here like a missing key, since each reader tests for its own type.
template <typename T>
bool readRequired(const json& object, const char* key, T& out) {
    const auto it = object.find(key);
    return it != object.end() && read(*it, out);
}

// Missing and null both succeed and leave `out` empty, while a value of the wrong type fails.
// Reading into a separate value keeps a half-read one out of `out`.
template <typename T>
bool readOptional(const json& object, const char* key, std::optional<T>& out) {
    out.reset();
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    T value;
    if (!read(*it, value)) return false;
    out = std::move(value);
    return true;
}

}  // namespace

std::optional<Catalog> Catalog::decode(std::string_view text) {
    const json object = json::parse(text, nullptr, false);
    if (object.is_discarded() || !object.is_object()) return std::nullopt;
    Catalog catalog;
    if (!readRequired(object, "emojis", catalog.emojis) || !readRequired(object, "states", catalog.states) ||
        !readRequired(object, "idleFun", catalog.idleFun) ||
        !readOptional(object, "iconStates", catalog.iconStates) ||
        !readOptional(object, "icons", catalog.icons))
        return std::nullopt;
    return catalog;
}

// Gives nothing both when the text cannot be had within the limits passed below and when its
// content does not fit the catalogue's form.
std::optional<Catalog> Catalog::load(const std::filesystem::path& path) {
    // The shipped catalogue is some 25 KB and four levels deep.
    const auto text = readJsonFile(path, 4u << 20, 16);
    if (!text) return std::nullopt;
    return decode(*text);
}

// Writes the form that decode reads. Optional parts are left out when unset, but a list that is
// set and empty is written as [], so the difference survives a round trip.
json Catalog::toJson() const {
    json object = json::object();
    // Starting from an explicit array matters when there are no emojis: a default json value is
    // null, which decode would refuse.
    json entries = json::array();
    for (const auto& entry : emojis) {
        json item = {{"id", entry.id}, {"char", entry.character}};
        if (entry.status) item["status"] = *entry.status;
        entries.push_back(std::move(item));
    }
    object["emojis"] = std::move(entries);
    object["states"] = states;
    object["idleFun"] = idleFun;
    if (iconStates) object["iconStates"] = *iconStates;
    if (icons) {
        json list = json::array();
        for (const auto& icon : *icons)
            list.push_back({{"id", icon.id}, {"name", icon.name}, {"file", icon.file}});
        object["icons"] = std::move(list);
    }
    return object;
}

std::vector<Catalog::Entry> Catalog::emotions() const {
    std::vector<Entry> out;
    // Comparing the optional with true keeps entries whose status is false or unset; only an
    // explicit true leaves one out.
    for (const auto& entry : emojis)
        if (entry.status != true) out.push_back(entry);
    return out;
}

}  // namespace pippet
