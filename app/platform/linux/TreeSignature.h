// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pippet {

// The publisher's signature of an install tree, with OpenSSL. A signed tree carries, in share/pippet:
//   publisher.pem   the publisher's Ed25519 public key (PEM)
//   files.sha256    "<64 lowercase hex digits>  <path>" per line for every file of the tree but the
//                   list and its signature, paths relative to the tree, sorted
//   files.sig       the 64-byte Ed25519 signature of files.sha256
// The publisher's fingerprint (the updater's team identifier) is the SHA-256 of the raw 32-byte key.
namespace TreeSignature {

inline constexpr char publicKeyFile[] = "share/pippet/publisher.pem";
inline constexpr char fileListFile[] = "share/pippet/files.sha256";
inline constexpr char signatureFile[] = "share/pippet/files.sig";

// Lowercase hexadecimal SHA-256 of a file, read in chunks; none when it cannot be read.
std::optional<std::string> fileDigest(const std::filesystem::path& path);
std::string digest(std::string_view data);

// The fingerprint of the tree's publisher key; none when the tree carries no readable Ed25519 key.
std::optional<std::string> fingerprint(const std::filesystem::path& tree);

// True when the tree's key has `fingerprint`, the file list's signature holds under it, and the tree
// holds exactly the listed files with the listed digests: no file missing, changed or added, and
// nothing but folders and regular files.
bool verify(const std::filesystem::path& tree, const std::string& fingerprint);

}  // namespace TreeSignature
}  // namespace pippet
