// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pippet {

// The whole of a regular file, or nothing when it cannot be read, is not a regular file or is larger
// than `maxBytes`.
std::optional<std::string> readFile(const std::filesystem::path& path, std::size_t maxBytes = 64u << 20);
// The same for a C string: no path object is built, which counts where pipctl reads /proc on every hook.
// Files under /proc report size 0 and are read to their end all the same.
std::optional<std::string> readFile(const char* path, std::size_t maxBytes = 64u << 20);

// Whether JSON text nests arrays and objects no deeper than `limit` (strings are skipped).
bool jsonDepthWithin(std::string_view json, std::size_t limit);
// A JSON file as readFile gives it, or nothing when it nests deeper than `maxDepth`: the files the
// app and every hook read are capped to sizes real ones have, so an absurd one costs no time and
// counts as missing.
std::optional<std::string> readJsonFile(const std::filesystem::path& path, std::size_t maxBytes,
                                        std::size_t maxDepth);

// Removes the temporary files writeFileAtomically left in `folder` when their writer was killed
// mid-save: those whose writing process is gone. A save in progress is left alone.
void removeStaleTemporaries(const std::filesystem::path& folder);

// `synced` files survive a crash of the machine; `unsynced` ones skip the fsync. Records that only
// describe running processes (attachments, injected context) are worthless after a crash, and an fsync
// can cost a Claude Code hook a hundred milliseconds on a busy disk.
enum class Durability { synced, unsynced };

// Writes a temporary file in the same folder, fsyncs it (when synced) and renames it over `path`, so
// readers never see half a file. The file is created with `mode` from its first byte. False on any failure.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view data, mode_t mode = 0644,
                         Durability durability = Durability::synced);

}  // namespace pippet
