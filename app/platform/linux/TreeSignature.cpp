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

#include "shared/FileIO.h"

namespace pippet::TreeSignature {

namespace fs = std::filesystem;

namespace {

using Key = std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)>;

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

Key publicKey(const fs::path& tree) {
    Key none(nullptr, EVP_PKEY_free);
    const auto pem = readFile(tree / publicKeyFile, 64 * 1024);
    if (!pem) return none;
    const std::unique_ptr<BIO, int (*)(BIO*)> bio(BIO_new_mem_buf(pem->data(), int(pem->size())), BIO_free);
    if (!bio) return none;
    Key key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return none;
    return key;
}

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

// path -> digest, or none when a line is malformed, a path unsafe or listed twice.
std::optional<std::map<std::string, std::string>> parseList(std::string_view text) {
    std::map<std::string, std::string> files;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // every line ends
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (line.size() < 67 || line.substr(64, 2) != "  " || !isHex64(line.substr(0, 64))) return std::nullopt;
        const std::string path(line.substr(66));
        const fs::path relative(path);
        if (relative.is_absolute() || path == fileListFile || path == signatureFile) return std::nullopt;
        for (const auto& part : relative)
            if (part == ".." || part == "." || part.empty()) return std::nullopt;
        if (!files.emplace(path, std::string(line.substr(0, 64))).second) return std::nullopt;
    }
    return files;
}

}  // namespace

std::string digest(std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), out, &size, EVP_sha256(), nullptr);
    return hex(out, size);
}

std::optional<std::string> fileDigest(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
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
    ::close(fd);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!ok || EVP_DigestFinal_ex(context.get(), out, &size) != 1) return std::nullopt;
    return hex(out, size);
}

std::optional<std::string> fingerprint(const fs::path& tree) {
    const Key key = publicKey(tree);
    if (!key) return std::nullopt;
    return keyFingerprint(key.get());
}

bool verify(const fs::path& tree, const std::string& expected) {
    const Key key = publicKey(tree);
    if (!key || keyFingerprint(key.get()) != expected) return false;
    const auto list = readFile(tree / fileListFile, 16 << 20);
    const auto signature = readFile(tree / signatureFile, 1024);
    if (!list || !signature || signature->size() != 64) return false;
    const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature->data()),
                         signature->size(), reinterpret_cast<const unsigned char*>(list->data()),
                         list->size()) != 1)
        return false;
    const auto files = parseList(*list);
    if (!files) return false;

    std::error_code error;
    std::size_t seen = 0;
    for (fs::recursive_directory_iterator it(tree, fs::directory_options::none, error), end; it != end;
         it.increment(error)) {
        if (error) return false;
        const fs::file_status status = it->symlink_status(error);
        if (error) return false;
        if (status.type() == fs::file_type::directory) continue;
        if (status.type() != fs::file_type::regular) return false;  // links, devices, FIFOs
        const std::string relative = it->path().lexically_relative(tree).string();
        if (relative == fileListFile || relative == signatureFile) continue;
        const auto listed = files->find(relative);
        if (listed == files->end() || fileDigest(it->path()) != listed->second) return false;
        ++seen;
    }
    return !error && seen == files->size();
}

}  // namespace pippet::TreeSignature
