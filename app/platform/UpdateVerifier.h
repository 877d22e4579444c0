// SPDX-License-Identifier: MIT
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pippet {

// Checks a downloaded release before it may replace the installed tree: its size and checksum, a
// safe unpacking, that it is this application's announced version, and that the publisher who
// signed the installed tree signed it. Plain C++, no Qt: it runs on a worker thread and under the fuzzer.
class UpdateVerifier {
public:
    enum class Failure { size, checksum, unpack, content, signature };

    static constexpr std::uint64_t maxArchiveBytes = 209715200;  // 200 MiB
    // The top folder of a release archive; the unpacked tree is <into>/unpacked/Pippet.
    static constexpr char treeFolder[] = "Pippet";

    // The verified tree as it was checked: its root folder and the folder holding it, open. Renaming it
    // goes through these descriptors, so what moves into place is the folder that was checked, even if
    // its path names something else by then. A copy of it (the install on another file system) must
    // pass `checkCopy`, the same checks again, before it replaces anything.
    struct Staged {
        int parent = -1;
        std::string name;  // the tree's entry in `parent`
        int root = -1;
        std::function<bool(int root)> checkCopy;

        Staged(int parentFd, std::string entry, int rootFd, std::function<bool(int)> check)
            : parent(parentFd), name(std::move(entry)), root(rootFd), checkCopy(std::move(check)) {}
        Staged(const Staged&) = delete;
        Staged& operator=(const Staged&) = delete;
        ~Staged() {
            if (root >= 0) ::close(root);
            if (parent >= 0) ::close(parent);
        }
    };

    struct Result {
        std::filesystem::path tree;      // the verified tree, when there is no failure
        std::optional<Failure> failure;  // one of the verifier's own failures
        // With a failure, what lies behind it when known (a full disk while unpacking); else a system
        // error's text, when the check could not run.
        std::string error;
        std::shared_ptr<const Staged> staged = nullptr;  // the verified tree, open

        bool ok() const { return !failure && error.empty(); }
        // What the user is told: the failure's fixed text first and whole, so that what looks for it
        // still finds it, then what lay behind it in brackets.
        std::string text() const {
            if (!failure) return error;
            return error.empty() ? describe(*failure) : describe(*failure) + (" (" + error + ")");
        }
    };

    static const char* describe(Failure failure) {
        switch (failure) {
            case Failure::size:
                return "the download has an unexpected size";
            case Failure::checksum:
                return "the download does not match its checksum";
            case Failure::unpack:
                return "the download could not be unpacked";
            case Failure::content:
                return "the download is not this app's new version";
            case Failure::signature:
                return "the new version is not signed by the same developer";
        }
        return "";
    }

    virtual ~UpdateVerifier() = default;

    // The fingerprint of the publisher key the tree carries, when the tree is exactly what that key
    // signed; none for an unsigned (development) tree, one with files added, changed or missing, or a
    // path that is a link. Reads every file of the tree: never on the main thread.
    virtual std::optional<std::string> teamID(const std::filesystem::path& tree) const = 0;
    // Checks `zip` and unpacks it below `into`; the result names the new tree and holds it open.
    virtual Result unpackAndVerify(const std::filesystem::path& zip, const std::filesystem::path& into,
                                   const std::string& sha256, const std::string& version,
                                   const std::string& bundleID, const std::string& teamID) const = 0;
};

}  // namespace pippet
