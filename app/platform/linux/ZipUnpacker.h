// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pippet {

// Unpacks zip archives from the network with libarchive, refusing anything that could reach outside
// the target folder, stand for another place or fill the disk: absolute names, "..", symbolic and hard
// links of any kind, device files and FIFOs, two entries with one name, more than `maxBytes` unpacked
// or `maxEntries` entries. Files get at most mode 0755, no set-id bits.
struct ZipUnpacker {
    std::uint64_t maxBytes = std::uint64_t(1) << 30;  // 1 GiB
    std::size_t maxEntries = 100000;

    // Unpacks into `into`, which must not exist yet. The reason on refusal; `into` is then removed.
    std::optional<std::string> unpack(const std::filesystem::path& zip,
                                      const std::filesystem::path& into) const;
    std::optional<std::string> unpack(const void* data, std::size_t size,
                                      const std::filesystem::path& into) const;
};

}  // namespace pippet
