// SPDX-License-Identifier: MIT
#include "platform/linux/ZipUnpacker.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "common/UniqueFd.h"

namespace pippet {

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// The clean components of a member name; none when it is absolute, empty or climbs with "..".
std::optional<Names> components(std::string_view name) {
    // An empty name is tested first because front() on an empty view is undefined. A leading slash
    // would make the name absolute.
    if (name.empty() || name.front() == '/') return std::nullopt;
    Names names;
    while (!name.empty()) {
        // Cuts off one piece per turn: "a//./b/" gives "a", "", "." and "b", of which "a" and "b"
        // are kept. Without a slash the rest is the last piece, and the emptied view ends the
        // loop.
        const auto slash = name.find('/');
        const std::string_view piece = name.substr(0, slash);
        name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
        if (piece.empty() || piece == ".") continue;
        if (piece == "..") return std::nullopt;
        names.emplace_back(piece);
    }
    // Names such as "." or "./" leave no component, so a caller that gets a list can rely on
    // names.back().
    if (names.empty()) return std::nullopt;
    return names;
}

// Reads errno when called, so it has to come before another call that could change it.
std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// One run over one archive. Each entry is reached from the descriptor of the target folder, one
// component at a time, rather than by a joined path, so a link on the way makes the open fail
// instead of being followed. Failures come back as text, and clearing up what was already written
// is left to unpackWith.
class Extraction {
public:
    Extraction(const ZipUnpacker& limits, const fs::path& into) : m_limits(limits), m_into(into) {}

    std::optional<std::string> run(archive* reader) {
        // mkdir makes the last level only, so the parent of the target has to exist already.
        if (::mkdir(m_into.c_str(), 0755) != 0) return systemError(m_into.string());
        m_root = UniqueFd(::open(m_into.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (m_root.fd < 0) return systemError(m_into.string());
        archive_entry* entry = nullptr;
        for (std::size_t count = 0;; ++count) {
            const int status = archive_read_next_header(reader, &entry);
            if (status == ARCHIVE_EOF) break;
            // Results below ARCHIVE_WARN end the run; a mere warning still leaves a usable entry.
            if (status < ARCHIVE_WARN) return readError(reader);
            // Tested after the end-of-archive check, so exactly maxEntries entries pass: with a
            // limit of 3, counts 0 to 2 are extracted and a fourth header is refused.
            if (count >= m_limits.maxEntries) return std::string("too many entries");
            if (auto failure = extract(reader, entry)) return failure;
        }
        return std::nullopt;
    }

private:
    std::optional<std::string> readError(archive* reader) const {
        const char* text = archive_error_string(reader);
        return std::string("unreadable archive: ") + (text ? text : "unknown error");
    }

    // The folder that holds the last name, made as needed; never through a link.
    std::optional<UniqueFd> parentOf(const Names& names, std::size_t upTo) const {
        // Works on a duplicate, so m_root stays open for the next entry. With upTo 0 the duplicate
        // itself is the result.
        UniqueFd dir(::dup(m_root.fd));
        for (std::size_t i = 0; i < upTo; ++i) {
            const char* name = names[i].c_str();
            // EEXIST is fine, as earlier entries may have made the folder. If a file or a link
            // holds the name, the openat below fails on it.
            if (::mkdirat(dir.fd, name, 0755) != 0 && errno != EEXIST) return std::nullopt;
            UniqueFd next(::openat(dir.fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (next.fd < 0) return std::nullopt;
            dir = std::move(next);
        }
        return dir;
    }

    std::optional<std::string> extract(archive* reader, archive_entry* entry) {
        const char* raw = archive_entry_pathname_utf8(entry);
        if (!raw) raw = archive_entry_pathname(entry);
        const std::string name = raw ? raw : "";
        const auto names = components(name);
        if (!names) return "unsafe name: " + name;
        // Asked before the type, because a hard link entry can also report itself as a regular
        // file.
        if (archive_entry_hardlink(entry)) return "hard link: " + name;
        const mode_t type = archive_entry_filetype(entry);
        if (type == AE_IFDIR) {
            // All components are folders here, the last included; for a file, the last one is left
            // out and becomes the leaf.
            if (!parentOf(*names, names->size())) return "cannot make folder: " + name;
            return std::nullopt;
        }
        // A release is files and folders only: a link, even one pointing inside, could stand for the
        // tree itself or a part of it and have the checks follow it somewhere else.
        if (type == AE_IFLNK) return "link: " + name;
        if (type != AE_IFREG) return "not a file or folder: " + name;
        const auto parent = parentOf(*names, names->size() - 1);
        if (!parent) return "cannot make folder for: " + name;
        const char* leaf = names->back().c_str();
        // Drops set-id, sticky and group or other write bits, and makes sure the owner can read
        // and write: 04777 becomes 0755, 0444 becomes 0644.
        const mode_t mode = (archive_entry_perm(entry) & 0755) | 0600;
        // O_EXCL makes a second entry of the same name fail, also when it is spelled differently,
        // such as "a" and "./a".
        UniqueFd file(::openat(parent->fd, leaf, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (file.fd < 0) return systemError(name);
        char buffer[65536];
        for (;;) {
            const la_ssize_t n = archive_read_data(reader, buffer, sizeof buffer);
            if (n == 0) break;
            if (n < 0) return readError(reader);
            // Counts bytes really unpacked, over all entries together, and before they are
            // written. Sizes stated in the headers play no part.
            m_bytes += std::uint64_t(n);
            if (m_bytes > m_limits.maxBytes) return std::string("unpacks to more than the limit");
            // write may take only part: after 40000 of 65536 bytes, the next turn offers the
            // remaining 25536.
            for (la_ssize_t done = 0; done < n;) {
                const ssize_t w = ::write(file.fd, buffer + done, std::size_t(n - done));
                if (w < 0 && errno == EINTR) continue;
                // Zero counts as a failure too, otherwise the loop could spin without progress.
                if (w <= 0) return systemError(name);
                done += w;
            }
        }
        return std::nullopt;
    }

    // Held by reference, so the limits must outlive the run.
    const ZipUnpacker& m_limits;
    const fs::path m_into;
    UniqueFd m_root{-1};
    std::uint64_t m_bytes = 0;
};

std::optional<std::string> unpackWith(const ZipUnpacker& limits, const fs::path& into,
                                      const std::function<int(archive*)>& open) {
    std::error_code exists;
    // Looks at the path itself, so even a dangling link counts as present. Returning here, before
    // the clean-up below, leaves what was there untouched.
    if (fs::exists(fs::symlink_status(into, exists))) return "already there: " + into.string();
    const std::unique_ptr<archive, int (*)(archive*)> reader(archive_read_new(), archive_read_free);
    if (!reader) return std::string("out of memory");
    // Zip is the only format enabled, so other kinds of archive are reported as unreadable.
    archive_read_support_format_zip(reader.get());
    std::optional<std::string> failure;
    if (open(reader.get()) != ARCHIVE_OK) {
        const char* text = archive_error_string(reader.get());
        failure = std::string("unreadable archive: ") + (text ? text : "unknown error");
    } else {
        failure = Extraction(limits, into).run(reader.get());
    }
    if (failure) {
        std::error_code error;
        // When opening failed, the folder was never made. A failed removal is not reported; the
        // caller gets the first reason.
        if (fs::exists(fs::symlink_status(into, error))) fs::remove_all(into, error);
    }
    return failure;
}

}  // namespace

std::optional<std::string> ZipUnpacker::unpack(const fs::path& zip, const fs::path& into) const {
    return unpackWith(
        *this, into, [&](archive* reader) { return archive_read_open_filename(reader, zip.c_str(), 65536); });
}

// The bytes are read in place, so they must stay valid until the call returns.
std::optional<std::string> ZipUnpacker::unpack(const void* data, std::size_t size,
                                               const fs::path& into) const {
    return unpackWith(*this, into,
                      [&](archive* reader) { return archive_read_open_memory(reader, data, size); });
}

}  // namespace pippet
