// SPDX-License-Identifier: MIT
#include "platform/linux/SignedTreeVerifier.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "platform/linux/TreeSignature.h"

namespace pippet {

namespace fs = std::filesystem;

// Returns the fingerprint found in the tree, but only after the tree has been verified against it.
// A folder that cannot be opened, a missing fingerprint and a failed verification all give
// nullopt.
std::optional<std::string> SignedTreeVerifier::teamID(const fs::path& tree) const {
    // Only a tree that is exactly what its publisher signed may be swapped out whole: a key lying in
    // a shared folder (a tree unpacked into /usr, say) gives no team, so nothing there is replaced.
    const int root = TreeSignature::openFolder(tree);
    if (root < 0) return std::nullopt;
    auto team = TreeSignature::fingerprint(root);
    if (team && !TreeSignature::verify(root, *team)) team.reset();
    ::close(root);
    return team;
}

// Checks what the tree says it is before its signature, so a tree wrong in both reports `content`.
std::optional<UpdateVerifier::Failure> SignedTreeVerifier::checkTree(int root, const std::string& version,
                                                                     const std::string& bundleID,
                                                                     const std::string& teamID) {
    const auto text = TreeSignature::readAt(root, "share/pippet/Info.json", 1 << 20);
    // Parsing without exceptions turns broken JSON into a discarded value. That and a missing file
    // both fail the is_object() test below.
    const auto info = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    // A missing key yields null, which equals no string. Comparing JSON values also lets a number
    // in place of a string fail quietly instead of throwing.
    if (!info.is_object() || info.value("identifier", nlohmann::json()) != bundleID ||
        info.value("shortVersion", nlohmann::json()) != version)
        return Failure::content;
    // Verified against the caller's team, not against a fingerprint taken from this tree.
    if (!TreeSignature::verify(root, teamID, TreeSignature::Modes::checkAndApply)) return Failure::signature;
    return std::nullopt;
}

// Opens the folder for the check above and closes it afterwards; one that cannot be opened counts
// as `content`.
std::optional<UpdateVerifier::Failure> SignedTreeVerifier::checkTree(const fs::path& tree,
                                                                     const std::string& version,
                                                                     const std::string& bundleID,
                                                                     const std::string& teamID) {
    const int root = TreeSignature::openFolder(tree);
    if (root < 0) return Failure::content;
    const auto failure = checkTree(root, version, bundleID, teamID);
    ::close(root);
    return failure;
}

// Goes from the cheap checks to the costly ones: size, checksum, unpacking, then the tree itself.
// A Failure says the archive was rejected; a message without one says the check could not be
// carried out.
UpdateVerifier::Result SignedTreeVerifier::unpackAndVerify(const fs::path& zip, const fs::path& into,
                                                           const std::string& sha256,
                                                           const std::string& version,
                                                           const std::string& bundleID,
                                                           const std::string& teamID) const {
    std::error_code error;
    const auto size = fs::file_size(zip, error);
    // A missing archive is no reading error here: it falls through to the next line and becomes
    // Failure::size, like an empty one.
    if (error && error != std::errc::no_such_file_or_directory) return {{}, std::nullopt, error.message()};
    if (error || size < 1 || size > maxArchiveBytes) return {{}, Failure::size, {}};
    std::string expected = sha256;
    // Lets the expected checksum come in capitals: "AB12" is compared as "ab12". The unsigned
    // parameter matters because tolower() is undefined for negative values.
    std::transform(expected.begin(), expected.end(), expected.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const auto digest = TreeSignature::fileDigest(zip);
    if (!digest) return {{}, std::nullopt, "cannot read " + zip.string()};
    // Compared before unpacking, so the unpacker is given only an archive whose digest matched.
    if (*digest != expected) return {{}, Failure::checksum, {}};
    const fs::path unpacked = into / "unpacked";
    // The unpacker's reason goes with the failure: a full cache is not a broken archive.
    if (auto refused = m_unpacker.unpack(zip, unpacked)) return {{}, Failure::unpack, std::move(*refused)};
    // The tree is opened once, as a real folder, and that descriptor is what gets checked and moved.
    const int parent = TreeSignature::openFolder(unpacked);
    if (parent < 0) return {{}, std::nullopt, "cannot open " + unpacked.string()};
    // The staged tree carries its own check, so the same conditions can be tested again on a
    // copy's descriptor. The strings are captured by value because the check outlives this call;
    // it yields true when checkTree() finds no failure.
    auto staged = std::make_shared<const Staged>(
        parent, treeFolder, TreeSignature::openFolderAt(parent, treeFolder),
        [version, bundleID, teamID](int copy) { return !checkTree(copy, version, bundleID, teamID); });
    if (staged->root < 0) return {{}, Failure::content, {}};
    if (const auto failure = checkTree(staged->root, version, bundleID, teamID)) return {{}, failure, {}};
    // The path comes with the staged descriptors, which refer to the very folder that was checked
    // even if the path later leads elsewhere.
    return {unpacked / treeFolder, std::nullopt, {}, std::move(staged)};
}

}  // namespace pippet
