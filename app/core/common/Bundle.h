// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string_view>

// The relocatable install tree the application runs from: bin/pippet, libexec/pippet/pipctl (and
// pippet-speech-check) and share/pippet/. The build tree has the same shape, so a build runs in place.
namespace pippet::Bundle {

// The folder above bin/, found from /proc/self/exe once on first use.
const std::filesystem::path& root();
// share/pippet: catalogue, prompts, art, plugin and Info.json.
std::filesystem::path resources();
// One file of share/pippet, by name ("character.md").
std::filesystem::path resource(std::string_view name);
// libexec/pippet/pipctl.
std::filesystem::path helper();
// libexec/pippet/pippet-speech-check, which tries a speech model before the app loads it.
std::filesystem::path speechCheck();

// What menus, the login item and the bus start: the launcher scripts/install puts beside an installed
// tree ("<tree>-launcher"; it first puts back a tree an interrupted update left aside) when it is there,
// otherwise `running`, this program's own path.
std::filesystem::path launcher(const std::filesystem::path& running);

// Tests point the tree elsewhere before (or instead of) the first use of root().
void overrideRootForTesting(const std::filesystem::path& root);

}  // namespace pippet::Bundle
