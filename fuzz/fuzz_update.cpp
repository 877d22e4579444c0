// SPDX-License-Identifier: MIT
// Hostile release archives: whatever the zip holds, unpacking stays inside its folder (no entry
// outside it, nothing but files and folders: no link at all), a refused archive leaves nothing behind,
// and the signature check of what did unpack comes to a verdict. A tree checked against its own key
// (the signed seed, mutated) runs the file list, the mode list and the walk of the tree.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/platform/linux/SignedTreeVerifier.h"
#include "app/platform/linux/TreeSignature.h"
#include "app/platform/linux/ZipUnpacker.h"

namespace fs = std::filesystem;

namespace {

fs::path base;

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

bool inside(const fs::path& root, const fs::path& path) {
    const auto [end, _] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return end == root.end();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (fs::temp_directory_path() / "pippet-fuzz-update-XXXXXX").string();
    require(::mkdtemp(pattern.data()) != nullptr, "scratch folder");
    base = fs::canonical(pattern);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path into = base / "unpacked";
    std::error_code error;
    fs::remove_all(base, error);
    fs::create_directories(base, error);
    const pippet::ZipUnpacker unpacker{16u << 20, 2000};
    const auto refused = unpacker.unpack(data, size, into);
    std::size_t entries = 0;
    for (fs::recursive_directory_iterator it(base, error), end; it != end; it.increment(error)) {
        ++entries;
        require(inside(into, it->path()), "an entry outside the target folder");
        const auto type = it->symlink_status(error).type();
        require(type == fs::file_type::regular || type == fs::file_type::directory,
                "a link or a special file");
    }
    require(!refused || entries == 0, "a refused archive left files");
    if (!refused) {
        // Any tree, signed or not, gets a verdict and never passes under a made-up publisher.
        const auto verdict = pippet::SignedTreeVerifier::checkTree(into / "Pippet", "1.1",
                                                                   "dev.hollin.pippet", std::string(64, '0'));
        require(verdict.has_value(), "a tree passed without the publisher's key");
        const int root = pippet::TreeSignature::openFolder(into / "Pippet");
        if (root >= 0) {
            if (const auto own = pippet::TreeSignature::fingerprint(root))
                pippet::TreeSignature::verify(root, *own, pippet::TreeSignature::Modes::checkAndApply);
            ::close(root);
        }
    }
    return 0;
}
