// SPDX-License-Identifier: MIT
#pragma once

#include "platform/UpdateVerifier.h"
#include "platform/linux/ZipUnpacker.h"

namespace pippet {

// The update verifier of signed install trees: size, SHA-256, libarchive unpacking with its
// refusals, Info.json's identifier and version, then the publisher's Ed25519 signature over the
// tree's file list with every file's digest and mode (TreeSignature).
class SignedTreeVerifier : public UpdateVerifier {
public:
    explicit SignedTreeVerifier(ZipUnpacker unpacker = {}) : m_unpacker(unpacker) {}

    std::optional<std::string> teamID(const std::filesystem::path& tree) const override;
    Result unpackAndVerify(const std::filesystem::path& zip, const std::filesystem::path& into,
                           const std::string& sha256, const std::string& version, const std::string& bundleID,
                           const std::string& teamID) const override;

    // The checks after unpacking: Info.json names `bundleID` and `version`, and the tree (an open root
    // folder) is signed by `teamID`'s key, modes included; every file then gets its listed mode.
    static std::optional<Failure> checkTree(int root, const std::string& version, const std::string& bundleID,
                                            const std::string& teamID);
    static std::optional<Failure> checkTree(const std::filesystem::path& tree, const std::string& version,
                                            const std::string& bundleID, const std::string& teamID);

private:
    ZipUnpacker m_unpacker;
};

}  // namespace pippet
