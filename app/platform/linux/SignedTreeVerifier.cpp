// SPDX-License-Identifier: MIT
#include "platform/linux/SignedTreeVerifier.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "platform/linux/TreeSignature.h"
#include "shared/FileIO.h"

namespace pippet {

namespace fs = std::filesystem;

std::optional<std::string> SignedTreeVerifier::teamID(const fs::path& tree) const {
    return TreeSignature::fingerprint(tree);
}

std::optional<UpdateVerifier::Failure> SignedTreeVerifier::checkTree(const fs::path& tree, const std::string& version,
                                                                     const std::string& bundleID,
                                                                     const std::string& teamID) {
    const auto text = readFile(tree / "share" / "pippet" / "Info.json", 1 << 20);
    const auto info = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!info.is_object() || info.value("identifier", nlohmann::json()) != bundleID ||
        info.value("shortVersion", nlohmann::json()) != version)
        return Failure::content;
    if (!TreeSignature::verify(tree, teamID)) return Failure::signature;
    return std::nullopt;
}

UpdateVerifier::Result SignedTreeVerifier::unpackAndVerify(const fs::path& zip, const fs::path& into,
                                                           const std::string& sha256, const std::string& version,
                                                           const std::string& bundleID,
                                                           const std::string& teamID) const {
    std::error_code error;
    const auto size = fs::file_size(zip, error);
    if (error && error != std::errc::no_such_file_or_directory) return {{}, std::nullopt, error.message()};
    if (error || size < 1 || size > maxArchiveBytes) return {{}, Failure::size, {}};
    std::string expected = sha256;
    std::transform(expected.begin(), expected.end(), expected.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const auto digest = TreeSignature::fileDigest(zip);
    if (!digest) return {{}, std::nullopt, "cannot read " + zip.string()};
    if (*digest != expected) return {{}, Failure::checksum, {}};
    const fs::path unpacked = into / "unpacked";
    if (m_unpacker.unpack(zip, unpacked)) return {{}, Failure::unpack, {}};
    const fs::path tree = unpacked / treeFolder;
    if (const auto failure = checkTree(tree, version, bundleID, teamID)) return {{}, failure, {}};
    return {tree, std::nullopt, {}};
}

}  // namespace pippet
