// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pippet {

// The publisher's signature of an install tree, with OpenSSL. A signed tree carries, in share/pippet:
//   publisher.pem   the publisher's Ed25519 public key (PEM)
//   files.modes     "<0755 or 0644>  <path>" per line for every file of the tree but the two below
//                   (itself included), paths relative to the tree, sorted: whether each file runs
//   files.sha256    "<64 lowercase hex digits>  <path>" per line for every file of the tree but the
//                   list and its signature, paths relative to the tree, sorted
//   files.sig       the 64-byte Ed25519 signature of files.sha256
// files.modes is signed through its digest in files.sha256, so the digest list keeps the form every
// earlier release checks: an installed version can still verify a newer tree.
// The publisher's fingerprint (the updater's team identifier) is the SHA-256 of the raw 32-byte key.
//
// Trees are read through an open descriptor of their root folder and never through a link: what is
// checked is the folder that descriptor names, whatever its path names later.
namespace TreeSignature {

inline constexpr char publicKeyFile[] = "share/pippet/publisher.pem";
inline constexpr char modeListFile[] = "share/pippet/files.modes";
inline constexpr char fileListFile[] = "share/pippet/files.sha256";
inline constexpr char signatureFile[] = "share/pippet/files.sig";

// Lowercase hexadecimal SHA-256 of a file, read in chunks; none when it cannot be read.
std::optional<std::string> fileDigest(const std::filesystem::path& path);
std::string digest(std::string_view data);

// A folder opened as itself (O_NOFOLLOW | O_DIRECTORY), or -1; the caller closes it.
int openFolder(const std::filesystem::path& path);
int openFolderAt(int parent, const char* name);
// A regular file below the folder `root`, reached without following any link; none when it is missing,
// not a regular file or larger than `maxBytes`.
std::optional<std::string> readAt(int root, std::string_view relative, std::size_t maxBytes);

// The fingerprint of the tree's publisher key; none when the tree carries no readable Ed25519 key.
std::optional<std::string> fingerprint(int root);
std::optional<std::string> fingerprint(const std::filesystem::path& tree);

enum class Modes { check, checkAndApply };

// True when the tree's key has `fingerprint`, the file list's signature holds under it, and the tree
// holds exactly the listed files with the listed digests and modes (executable or not): no file
// missing, changed or added, and nothing but folders and regular files. checkAndApply also sets every
// file to exactly its listed mode and every folder to 0755.
bool verify(int root, const std::string& fingerprint, Modes modes = Modes::check);
bool verify(const std::filesystem::path& tree, const std::string& fingerprint);

}  // namespace TreeSignature
}  // namespace pippet
