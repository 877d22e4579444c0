// SPDX-License-Identifier: MIT
#include "platform/linux/TreeSignature.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <vector>

#include "common/FolderEntries.h"
#include "common/UniqueFd.h"

namespace pippet::TreeSignature {

namespace fs = std::filesystem;

namespace {

using Key = std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)>;

constexpr std::size_t listLimit = 16u << 20;
constexpr int deepestFolder = 64;

// A regular file below `root` opened for reading, never through a link; -1 when there is none. O_NONBLOCK
// keeps a FIFO from stalling the open; it changes nothing for a regular file.
int openFileAt(int root, std::string_view relative) {
    // A duplicate, because the loop replaces this descriptor at every folder while the caller's
    // root stays open. For "lib/a.so" it opens lib as a folder first, then a.so inside it.
    UniqueFd dir(::dup(root));
    if (dir.fd < 0) return -1;
    for (;;) {
        const auto slash = relative.find('/');
        const std::string piece(relative.substr(0, slash));
        // Each piece must be a plain name, so the path cannot climb out of root. An empty piece
        // comes from a leading, doubled or trailing slash, as in "a//b".
        if (piece.empty() || piece == "." || piece == "..") return -1;
        if (slash == std::string_view::npos) {
            const int fd = ::openat(dir.fd, piece.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            struct stat info {};
            if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
                ::close(fd);
                return -1;
            }
            return fd;
        }
        UniqueFd next(openFolderAt(dir.fd, piece.c_str()));
        if (next.fd < 0) return -1;
        std::swap(dir.fd, next.fd);
        relative.remove_prefix(slash + 1);
    }
}

// High half of each byte first: 0xaf becomes "af". The digits are lower case because digests are
// compared as text and isHex64() accepts no capitals.
std::string hex(const unsigned char* bytes, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text;
}

// The key comes from the tree itself, so it proves nothing until verify() has matched its
// fingerprint with the expected one. A missing, unreadable or non-Ed25519 key gives a null Key.
Key publicKey(int root) {
    Key none(nullptr, EVP_PKEY_free);
    const auto pem = readAt(root, publicKeyFile, 64 * 1024);
    if (!pem) return none;
    // The BIO reads pem's bytes in place, so pem must outlive it.
    const std::unique_ptr<BIO, int (*)(BIO*)> bio(BIO_new_mem_buf(pem->data(), int(pem->size())), BIO_free);
    if (!bio) return none;
    Key key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return none;
    return key;
}

// Hashes the 32 raw key bytes, not the PEM text, so a different line layout of the same key leaves
// the fingerprint unchanged.
std::optional<std::string> keyFingerprint(EVP_PKEY* key) {
    unsigned char raw[32];
    std::size_t size = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key, raw, &size) != 1 || size != sizeof raw) return std::nullopt;
    return digest(std::string_view(reinterpret_cast<const char*>(raw), size));
}

bool isHex64(std::string_view text) {
    if (text.size() != 64) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool isMode(std::string_view text) {
    return text == "0755" || text == "0644";
}

// path -> value (a digest, or a mode), or none when a line is malformed, a path unsafe or listed twice.
// Each line is the value, two blanks and the path.
std::optional<std::map<std::string, std::string>> parseList(std::string_view text, std::size_t width,
                                                            bool (*valid)(std::string_view)) {
    std::map<std::string, std::string> files;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // every line ends
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // The shortest line is the value, two blanks and one character of path: width + 3, so 67
        // for digests and 7 for modes.
        if (line.size() < width + 3 || line.substr(width, 2) != "  " || !valid(line.substr(0, width)))
            return std::nullopt;
        const std::string path(line.substr(width + 2));
        const fs::path relative(path);
        if (relative.is_absolute() || path == fileListFile || path == signatureFile) return std::nullopt;
        for (const auto& part : relative)
            if (part == ".." || part == "." || part.empty()) return std::nullopt;
        if (!files.emplace(path, std::string(line.substr(0, width))).second) return std::nullopt;
    }
    return files;
}

// Reads from the descriptor's current position to the end, so it must be freshly opened. An error
// at any step gives none, never the digest of a part.
std::optional<std::string> digestOf(int fd) {
    const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    bool ok = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
    std::vector<char> buffer(1 << 20);
    while (ok) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        ok = EVP_DigestUpdate(context.get(), buffer.data(), std::size_t(n)) == 1;
    }
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!ok || EVP_DigestFinal_ex(context.get(), out, &size) != 1) return std::nullopt;
    return hex(out, size);
}

struct Listed {
    std::string digest;
    std::string mode;
};

// Walks the folder `dir` (at `prefix` in the tree) by descriptors: every entry must be a folder or a
// listed regular file with its digest and mode. Counts the files it matched.
bool walk(int dir, const std::string& prefix, int depth, const std::map<std::string, Listed>& files,
          Modes modes, std::size_t& seen) {
    // The root is depth 0, so folders nested 64 deep pass and the next level fails. The limit
    // bounds the recursion and the descriptors held open along it.
    if (depth > deepestFolder) return false;
    FolderEntries entries(dir);
    while (const char* entry = entries.next()) {
        const std::string name = entry;
        const std::string relative = prefix + name;
        struct stat info {};
        if (::fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
        if (S_ISDIR(info.st_mode)) {
            const UniqueFd sub(openFolderAt(dir, name.c_str()));
            if (sub.fd < 0) return false;
            if (modes == Modes::checkAndApply && ::fchmod(sub.fd, 0755) != 0) return false;
            if (!walk(sub.fd, relative + "/", depth + 1, files, modes, seen)) return false;
            continue;
        }
        if (!S_ISREG(info.st_mode)) return false;  // links, devices, FIFOs
        // parseList() keeps both out of the list, so they are neither looked up nor counted. Any
        // other file, the public key included, must be listed.
        if (relative == fileListFile || relative == signatureFile) {
            if (modes == Modes::checkAndApply && ::fchmodat(dir, name.c_str(), 0644, 0) != 0) return false;
            continue;
        }
        const auto listed = files.find(relative);
        if (listed == files.end()) return false;
        // Opened, and info filled again from the descriptor, so type, digest and mode all describe
        // one file even if the name was replaced since fstatat().
        const UniqueFd file(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
        if (digestOf(file.fd) != listed->second.digest) return false;
        // Only the owner's execute bit is compared: 0700 passes for "0755" and 0600 for "0644".
        // With checkAndApply the exact mode is then set.
        const bool runs = (info.st_mode & S_IXUSR) != 0;
        if (runs != (listed->second.mode == "0755")) return false;
        if (modes == Modes::checkAndApply &&
            ::fchmod(file.fd, listed->second.mode == "0755" ? 0755 : 0644) != 0)
            return false;
        ++seen;
    }
    // A listing cut short by an error also ends the loop, and could hide an unlisted entry.
    return !entries.failed();
}

}  // namespace

std::string digest(std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), out, &size, EVP_sha256(), nullptr);
    return hex(out, size);
}

std::optional<std::string> fileDigest(const fs::path& path) {
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.fd < 0) return std::nullopt;
    return digestOf(file.fd);
}

int openFolder(const fs::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int openFolderAt(int parent, const char* name) {
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// A file of exactly maxBytes is accepted. A longer one gives none instead of its first part, and
// the test comes before the append, so data never grows past the limit.
std::optional<std::string> readAt(int root, std::string_view relative, std::size_t maxBytes) {
    const UniqueFd file(openFileAt(root, relative));
    if (file.fd < 0) return std::nullopt;
    std::string data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return data;
        if (data.size() + std::size_t(n) > maxBytes) return std::nullopt;
        data.append(buffer, std::size_t(n));
    }
}

// Tells which key the tree carries, without checking any signature; verify() is what ties the
// files to that key.
std::optional<std::string> fingerprint(int root) {
    const Key key = publicKey(root);
    if (!key) return std::nullopt;
    return keyFingerprint(key.get());
}

std::optional<std::string> fingerprint(const fs::path& tree) {
    const UniqueFd root(openFolder(tree));
    if (root.fd < 0) return std::nullopt;
    return fingerprint(root.fd);
}

// Each step relies on the one before, so the order must stay: expected fingerprint, key, signature
// over the file list, digest of the mode list, then every file's digest and mode in walk().
// Neither list is parsed before its bytes have been authenticated.
bool verify(int root, const std::string& expected, Modes modes) {
    const Key key = publicKey(root);
    if (!key || keyFingerprint(key.get()) != expected) return false;
    const auto list = readAt(root, fileListFile, listLimit);
    const auto signature = readAt(root, signatureFile, 1024);
    if (!list || !signature || signature->size() != 64) return false;
    const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // The digest arguments are null because Ed25519 takes the whole message at once. Only 1 means
    // a valid signature; 0 and negative results refuse the tree.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature->data()),
                         signature->size(), reinterpret_cast<const unsigned char*>(list->data()),
                         list->size()) != 1)
        return false;
    const auto digests = parseList(*list, 64, isHex64);
    if (!digests) return false;
    // The mode list counts only as its signed digest says.
    const auto modeDigest = digests->find(modeListFile);
    const auto modeText = readAt(root, modeListFile, listLimit);
    if (modeDigest == digests->end() || !modeText || digest(*modeText) != modeDigest->second) return false;
    const auto modeList = parseList(*modeText, 4, isMode);
    // Paths are unique in both maps, so equal sizes plus a mode for every digest path mean both
    // name the same files. The mode list therefore needs a line for itself too.
    if (!modeList || modeList->size() != digests->size()) return false;
    std::map<std::string, Listed> files;
    for (const auto& [path, sum] : *digests) {
        const auto mode = modeList->find(path);
        if (mode == modeList->end()) return false;
        files.emplace(path, Listed{sum, mode->second});
    }
    // walk() refuses files that are not listed; the count catches listed files that are missing.
    // With 5 listed and 4 present, walk() succeeds but the counts differ.
    std::size_t seen = 0;
    return walk(root, "", 0, files, modes, seen) && seen == files.size();
}

// Holds the root open for the whole check, so replacing the path meanwhile does not switch trees.
bool verify(const fs::path& tree, const std::string& expected) {
    const UniqueFd root(openFolder(tree));
    return root.fd >= 0 && verify(root.fd, expected);
}

}  // namespace pippet::TreeSignature
