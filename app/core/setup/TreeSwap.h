// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

namespace pippet {

// Puts a verified new install tree in place of the installed one with renames only, so that a crash
// or a kill at any moment leaves one whole tree at the installed path, old or new:
//   1. the new tree is moved (or, from another file system, copied) beside the installed one;
//   2. the two are exchanged in one rename (RENAME_EXCHANGE);
//   3. the old tree, now beside, is removed.
// Leftovers of an interrupted swap are removed by clearLeftovers().
namespace TreeSwap {

enum class Step { staged, exchanged, removed };

// The sibling the new tree waits in, then the old one: ".<name>.update".
std::filesystem::path sideOf(const std::filesystem::path& installed);
// An error's description on failure; the installed tree is then as it was.
// `after` is called after each step (tests stop there).
std::optional<QString> replace(const std::filesystem::path& installed, const std::filesystem::path& fresh,
                               const std::function<void(Step)>& after = {});
void clearLeftovers(const std::filesystem::path& installed);

// Fails unless the installed tree belongs to this user: "the app belongs to another user".
std::optional<QString> makeReplaceable(const std::filesystem::path& installed);

}  // namespace TreeSwap
}  // namespace pippet
