// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace pippet {

// Puts a new folder in place of an installed one with renames only, so that a crash or a kill at any
// moment leaves one whole folder at the installed path (or, in the fallback below, one whole folder
// that the next launch puts back with recover()):
//   1. the new folder is moved (or, from another file system, copied) beside the installed one;
//   2. the two are exchanged in one rename (renameat2 RENAME_EXCHANGE);
//   3. the old folder, now beside, is removed.
// File systems without the exchange (NFS, some FUSE, older ZFS) get two renames instead: the installed
// folder to ".<name>.old", the new one into its place; then the old one is removed.
namespace TreeSwap {

// `copied`: a new folder from another file system has been copied beside, not yet compared.
enum class Step { staged, exchanged, removed, movedAside, movedIn, copied };

// The sibling the new folder waits in, then the old one: ".<name>.update".
std::filesystem::path sideOf(const std::filesystem::path& installed);
// Where the fallback keeps the old folder between its two renames: ".<name>.old".
std::filesystem::path oldOf(const std::filesystem::path& installed);

// The exchange of two entries of one folder; tests replace it to stand for a file system without it.
using Exchange = std::function<int(int folder, const char* a, const char* b)>;
int renameExchange(int folder, const char* a, const char* b);

// A new folder that is open already: the entry `name` of the folder `parent`, which must still be the
// folder `root` (same device and inode) when it is moved. A descriptor of -1 is opened from the path.
// From another file system the folder is copied; the copy goes in only when it passes `verifyCopy`
// (given the copy's open root) or, without one, holds the same files as `root`.
struct Fresh {
    std::filesystem::path path;
    int parent = -1;
    std::string name;
    int root = -1;
    std::function<bool(int root)> verifyCopy = {};
};

// An error's description on failure; the installed folder is then as it was. `after` is called after
// each step (tests stop there). The installed path must be a real folder, not a link.
std::optional<QString> replace(const std::filesystem::path& installed, const Fresh& fresh,
                               const std::function<void(Step)>& after = {},
                               const Exchange& exchange = renameExchange);
std::optional<QString> replace(const std::filesystem::path& installed, const std::filesystem::path& fresh,
                               const std::function<void(Step)>& after = {},
                               const Exchange& exchange = renameExchange);

// At launch: finishes or undoes an interrupted swap. A leftover ".old" goes back into place when the
// installed path is empty and is removed otherwise; the side folder is removed.
void recover(const std::filesystem::path& installed);

// Fails unless the installed tree is a folder of this user: "the app belongs to another user".
std::optional<QString> makeReplaceable(const std::filesystem::path& installed);

}  // namespace TreeSwap
}  // namespace pippet
