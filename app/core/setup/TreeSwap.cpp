// SPDX-License-Identifier: MIT
#include "setup/TreeSwap.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pippet::TreeSwap {

namespace fs = std::filesystem;

namespace {

QString failure(const fs::path& path, int error) {
    return QString::fromStdString(path.string()) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

fs::path sideOf(const fs::path& installed) {
    return installed.parent_path() / ("." + installed.filename().string() + ".update");
}

void clearLeftovers(const fs::path& installed) {
    std::error_code error;
    fs::remove_all(sideOf(installed), error);
}

std::optional<QString> replace(const fs::path& installed, const fs::path& fresh,
                               const std::function<void(Step)>& after) {
    const fs::path side = sideOf(installed);
    std::error_code error;
    fs::remove_all(side, error);
    if (::rename(fresh.c_str(), side.c_str()) != 0) {
        if (errno != EXDEV) return failure(side, errno);
        // The staging folder is on another file system: copy, the copy is what gets exchanged.
        fs::copy(fresh, side, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        if (error) {
            fs::remove_all(side, error);
            return QString::fromStdString(error.message());
        }
    }
    if (after) after(Step::staged);
    if (::renameat2(AT_FDCWD, side.c_str(), AT_FDCWD, installed.c_str(), RENAME_EXCHANGE) != 0) {
        const int reason = errno;
        fs::remove_all(side, error);
        return failure(installed, reason);
    }
    if (after) after(Step::exchanged);
    fs::remove_all(side, error);
    if (after) after(Step::removed);
    return std::nullopt;
}

std::optional<QString> makeReplaceable(const fs::path& installed) {
    struct stat info {};
    if (::stat(installed.c_str(), &info) != 0) return failure(installed, errno);
    if (info.st_uid != ::getuid()) return QStringLiteral("the app belongs to another user");
    return std::nullopt;
}

}  // namespace pippet::TreeSwap
