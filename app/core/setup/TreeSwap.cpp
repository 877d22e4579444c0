// SPDX-License-Identifier: MIT
#include "setup/TreeSwap.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/FolderEntries.h"
#include "common/UniqueFd.h"

namespace pippet::TreeSwap {

namespace fs = std::filesystem;

namespace {

// Takes the error as a value: callers that clean up first must save errno, since the cleanup can
// overwrite it.
QString failure(const fs::path& path, int error) {
    return QString::fromStdString(path.string()) + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(error));
}

// Opens relative to a folder already held and refuses a link as the last part, so a walk down the
// tree does not leave it through a link.
int openFolder(int at, const char* name) {
    return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Tells whether `name` still stands for the folder open as `root`, by device and inode. A link of
// that name is not followed and counts as different.
bool sameFolder(int parent, const char* name, int root) {
    struct stat entry {
    }, opened{};
    return ::fstatat(parent, name, &entry, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(root, &opened) == 0 &&
           S_ISDIR(entry.st_mode) && entry.st_dev == opened.st_dev && entry.st_ino == opened.st_ino;
}

bool copyFile(int from, int folder, const char* name, mode_t mode) {
    // O_EXCL insists on a new file, private to its owner until the contents are written.
    const UniqueFd to(::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (to.fd < 0) return false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        // A write may take fewer bytes than asked, so the rest is offered again.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to.fd, buffer + done, std::size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
    // fchmod sets the exact mode whatever the umask; fsync makes write errors show up here, before
    // the copy is accepted.
    return ::fchmod(to.fd, mode) == 0 && ::fsync(to.fd) == 0;
}

// Copies the open folder `from` to the new entry `name` of `folder`: folders and regular files only.
bool copyTree(int from, int folder, const char* name, int depth = 0) {
    // The depth limit bounds the recursion and the descriptors held open on each level. mkdirat
    // also fails when the name already exists, so a copy never merges into an older folder.
    if (depth > 64 || ::mkdirat(folder, name, 0755) != 0) return false;
    const UniqueFd to(openFolder(folder, name));
    if (to.fd < 0) return false;
    FolderEntries entries(from);
    while (const char* child = entries.next()) {
        struct stat info {};
        if (::fstatat(from, child, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
        if (S_ISDIR(info.st_mode)) {
            const UniqueFd sub(openFolder(from, child));
            if (sub.fd < 0 || !copyTree(sub.fd, to.fd, child, depth + 1)) return false;
        } else if (S_ISREG(info.st_mode)) {
            // O_NONBLOCK keeps the open from hanging if the entry has become a FIFO since fstatat.
            const UniqueFd file(::openat(from, child, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            // The mask drops write permission for group and others and any set-id bits: 0775
            // becomes 0755, and 0664 becomes 0644.
            if (file.fd < 0 || !copyFile(file.fd, to.fd, child, info.st_mode & 0755)) return false;
        } else {
            // A link, device or socket fails the whole copy instead of being left out unnoticed.
            return false;
        }
    }
    // The loop also ends when listing the folder fails, which must not pass for a complete copy.
    return !entries.failed();
}

bool readFully(int fd, char* buffer, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // End of file before `size` bytes counts as failure, so a file that has shrunk is not
        // taken as equal.
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

bool sameFile(int a, int b, off_t size) {
    char left[65536], right[65536];
    for (off_t done = 0; done < size;) {
        // A file of 100000 bytes is compared as 65536 and then 34464.
        const std::size_t n = std::size_t(std::min<off_t>(size - done, off_t(sizeof left)));
        if (!readFully(a, left, n) || !readFully(b, right, n) || std::memcmp(left, right, n) != 0)
            return false;
        done += off_t(n);
    }
    // Both files must end exactly here; one that has grown since its size was taken is different.
    char extra = 0;
    return ::read(a, &extra, 1) == 0 && ::read(b, &extra, 1) == 0;
}

// Whether the folders `a` and `b` hold the same names, folders, bytes and executable bits.
bool sameTree(int a, int b, int depth = 0) {
    if (depth > 64) return false;
    std::size_t inA = 0, inB = 0;
    FolderEntries entries(a);
    while (const char* child = entries.next()) {
        ++inA;
        struct stat left {
        }, right{};
        if (::fstatat(a, child, &left, AT_SYMLINK_NOFOLLOW) != 0 ||
            ::fstatat(b, child, &right, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        if (S_ISDIR(left.st_mode) && S_ISDIR(right.st_mode)) {
            const UniqueFd subA(openFolder(a, child)), subB(openFolder(b, child));
            if (subA.fd < 0 || subB.fd < 0 || !sameTree(subA.fd, subB.fd, depth + 1)) return false;
        } else if (S_ISREG(left.st_mode) && S_ISREG(right.st_mode)) {
            // Only size and executable bits are compared, because copyFile() may have changed the
            // other mode bits.
            if (left.st_size != right.st_size || (left.st_mode & 0111) != (right.st_mode & 0111))
                return false;
            const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
            const UniqueFd fileA(::openat(a, child, flags)), fileB(::openat(b, child, flags));
            if (fileA.fd < 0 || fileB.fd < 0 || !sameFile(fileA.fd, fileB.fd, left.st_size)) return false;
        } else {
            return false;
        }
    }
    if (entries.failed()) return false;
    FolderEntries others(b);
    while (others.next()) ++inB;
    // The loop above proves that every entry of `a` is in `b`; the count finds extras in `b`. With
    // x and y in `a` and x, y and z in `b`, 2 against 3 gives false.
    return !others.failed() && inA == inB;
}

// Errors that mean the exchange itself is not available, for which replace() falls back to two
// renames. Any other error ends the replacement.
bool unsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

}  // namespace

// A hidden sibling, "/opt/.app.update" for "/opt/app". Sharing the parent folder lets the final
// step be a rename within it.
fs::path sideOf(const fs::path& installed) {
    return installed.parent_path() / ("." + installed.filename().string() + ".update");
}

// Used only by the fallback with two renames, so finding it at launch tells recover() that such a
// swap was cut short.
fs::path oldOf(const fs::path& installed) {
    return installed.parent_path() / ("." + installed.filename().string() + ".old");
}

int renameExchange(int folder, const char* a, const char* b) {
    return ::renameat2(folder, a, folder, b, RENAME_EXCHANGE);
}

// Finishes or undoes a swap that was interrupted. It deletes the side folder, so it must not run
// during a replace() of the same path.
void recover(const fs::path& installed) {
    std::error_code error;
    const fs::path old = oldOf(installed);
    // symlink_status looks at the entry itself, so even a dangling link counts as present.
    if (fs::exists(fs::symlink_status(old, error))) {
        // Killed between the fallback's two renames: the installed path is empty and the old folder
        // goes back. Killed after them: the new folder is in place and the old one goes.
        if (fs::exists(fs::symlink_status(installed, error)))
            fs::remove_all(old, error);
        else
            fs::rename(old, installed, error);
    }
    fs::remove_all(sideOf(installed), error);
}

// Stages the new folder beside the installed one, by rename or by a verified copy, and only then
// touches the installed path: a plain rename when nothing is there, otherwise an exchange or the
// two-rename fallback. Returns nothing on success and a description on failure. `after` is called
// as steps complete.
std::optional<QString> replace(const fs::path& installed, const Fresh& given,
                               const std::function<void(Step)>& after, const Exchange& exchange) {
    const fs::path folderPath = installed.parent_path();
    const std::string name = installed.filename().string();
    const std::string side = sideOf(installed).filename().string();
    const std::string old = oldOf(installed).filename().string();
    // The renames below go through this descriptor, so they stay in one folder even if its path is
    // renamed meanwhile.
    const UniqueFd folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd < 0) return failure(folderPath, errno);

    struct stat current {};
    bool present = true;
    if (::fstatat(folder.fd, name.c_str(), &current, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) return failure(installed, errno);
        present = false;
    } else if (!S_ISDIR(current.st_mode)) {
        return failure(installed, ENOTDIR);  // a link is never swapped, nor what it points at
    }

    // The new folder, opened now unless the caller holds it open from its checks.
    const UniqueFd ownParent(
        given.parent >= 0 ? -1
                          : ::open(given.path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int freshParent = given.parent >= 0 ? given.parent : ownParent.fd;
    const std::string freshName = given.parent >= 0 ? given.name : given.path.filename().string();
    if (freshParent < 0) return failure(given.path, errno);
    const UniqueFd ownRoot(given.root >= 0 ? -1 : openFolder(freshParent, freshName.c_str()));
    const int root = given.root >= 0 ? given.root : ownRoot.fd;
    if (root < 0) return failure(given.path, errno);
    // The name must still lead to the folder held open, or something other than what the caller
    // checked would be installed.
    if (!sameFolder(freshParent, freshName.c_str(), root)) return failure(given.path, ESTALE);

    std::error_code error;
    // A leftover from an earlier run would make the rename or mkdirat below fail.
    fs::remove_all(folderPath / side, error);
    // With nothing installed, the old folder may be the last copy left by an interrupted swap, so
    // it is kept.
    if (present) fs::remove_all(folderPath / old, error);
    if (::renameat(freshParent, freshName.c_str(), folder.fd, side.c_str()) != 0) {
        if (errno != EXDEV) return failure(folderPath / side, errno);
        // The new folder is on another file system: copied from what was checked, the copy is what moves,
        // once it is known to be whole and the same as what was checked.
        if (!copyTree(root, folder.fd, side.c_str())) {
            // Saved before remove_all, which can change errno.
            const int reason = errno;
            fs::remove_all(folderPath / side, error);
            return failure(folderPath / side, reason ? reason : EIO);
        }
        if (after) after(Step::copied);
        const UniqueFd copy(openFolder(folder.fd, side.c_str()));
        // A check of the caller's (the publisher's signature) proves the copy whole by itself; without
        // one, the copy is compared with what was checked.
        const bool whole =
            copy.fd >= 0 && (given.verifyCopy ? given.verifyCopy(copy.fd) : sameTree(root, copy.fd));
        if (!whole) {
            fs::remove_all(folderPath / side, error);
            return QString::fromStdString((folderPath / side).string()) +
                   QStringLiteral(": the copy does not match what was checked");
        }
    } else if (!sameFolder(folder.fd, side.c_str(), root)) {
        // The rename went by name, so another folder may have taken that name after the check
        // above. What arrived is then discarded, with the installed folder still untouched.
        fs::remove_all(folderPath / side, error);
        return failure(given.path, ESTALE);
    }
    if (after) after(Step::staged);

    if (!present) {
        if (::renameat(folder.fd, side.c_str(), folder.fd, name.c_str()) != 0) {
            const int reason = errno;
            fs::remove_all(folderPath / side, error);
            return failure(installed, reason);
        }
        if (after) after(Step::movedIn);
        return std::nullopt;
    }

    // After the exchange the side name holds the previous version, so removing the side folder
    // removes the old one. The installed path is not empty at any moment.
    if (exchange(folder.fd, side.c_str(), name.c_str()) == 0) {
        if (after) after(Step::exchanged);
        fs::remove_all(folderPath / side, error);
        if (after) after(Step::removed);
        return std::nullopt;
    }
    // errno is read before any other call, so a replacement for `exchange` has to set it on
    // failure.
    if (const int reason = errno; !unsupported(reason)) {
        fs::remove_all(folderPath / side, error);
        return failure(installed, reason);
    }

    // No exchange here: two renames, with recover() at the next launch for a kill between them.
    if (::renameat(folder.fd, name.c_str(), folder.fd, old.c_str()) != 0) {
        const int reason = errno;
        fs::remove_all(folderPath / side, error);
        return failure(installed, reason);
    }
    if (after) after(Step::movedAside);
    if (::renameat(folder.fd, side.c_str(), folder.fd, name.c_str()) != 0) {
        // The reason is kept first, because the rename that puts the old folder back may overwrite
        // errno.
        const int reason = errno;
        ::renameat(folder.fd, old.c_str(), folder.fd, name.c_str());
        fs::remove_all(folderPath / side, error);
        return failure(installed, reason);
    }
    if (after) after(Step::movedIn);
    // A failed removal still counts as success: the new folder is in place, and recover() deletes
    // what remains of the old one.
    fs::remove_all(folderPath / old, error);
    if (after) after(Step::removed);
    return std::nullopt;
}

std::optional<QString> replace(const fs::path& installed, const fs::path& fresh,
                               const std::function<void(Step)>& after, const Exchange& exchange) {
    // The -1 values make the other overload open the parent and the folder itself; without
    // verifyCopy, a copy is compared by sameTree().
    return replace(installed, Fresh{fresh, -1, {}, -1, {}}, after, exchange);
}

// Only inspects, changing nothing: no text means that `installed` is a real folder, not a link,
// owned by the user running this process.
std::optional<QString> makeReplaceable(const fs::path& installed) {
    struct stat info {};
    if (::lstat(installed.c_str(), &info) != 0) return failure(installed, errno);
    if (!S_ISDIR(info.st_mode)) return failure(installed, ENOTDIR);
    if (info.st_uid != ::getuid()) return QStringLiteral("the app belongs to another user");
    return std::nullopt;
}

}  // namespace pippet::TreeSwap
