// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace pippet::test {

inline std::filesystem::path resources() {
    return PIPPET_RESOURCES_DIR;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parses a committed JSON file; a parse error fails the calling test with the file's name.
inline nlohmann::json readJson(const std::filesystem::path& path) {
    return nlohmann::json::parse(readFile(path), nullptr, /*allow_exceptions=*/false);
}

}  // namespace pippet::test
