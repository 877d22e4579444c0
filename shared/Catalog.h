// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace pippet {

// The emoji catalogue: faces, state face lists, idle faces, night faces and named pictures.
struct Catalog {
    struct Entry {
        std::string id;
        std::string character;       // JSON "char"
        std::optional<bool> status;  // true: a status face, not an emotion
        bool operator==(const Entry&) const = default;
    };
    struct Icon {
        std::string id;
        std::string name;
        std::string file;
        bool operator==(const Icon&) const = default;
    };

    std::vector<Entry> emojis;
    std::map<std::string, std::vector<std::string>> states;
    std::vector<std::string> idleFun;
    std::optional<std::map<std::string, std::vector<std::string>>> iconStates;
    std::optional<std::vector<Icon>> icons;

    // Strict: a missing required key or a wrong type anywhere gives nothing.
    static std::optional<Catalog> decode(std::string_view text);
    static std::optional<Catalog> load(const std::filesystem::path& path);
    nlohmann::json toJson() const;

    // The entries whose status is not true, in catalogue order.
    std::vector<Entry> emotions() const;

    // Lower case, apostrophes dropped, every non-letter-or-number grapheme a space, spaces collapsed.
    static std::string normalize(std::string_view text);
    // The picture a free-text query names: keycaps, clock faces, exact id, then words.
    std::optional<Icon> icon(std::string_view query) const;
    // Ids of pictures whose name contains a word of the query longer than two characters.
    std::vector<std::string> iconSuggestions(std::string_view query, std::size_t limit = 6) const;
};

}  // namespace pippet
