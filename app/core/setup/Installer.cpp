// SPDX-License-Identifier: MIT
#include "setup/Installer.h"

#include <QByteArray>
#include <QFile>
#include <QStringConverter>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "common/Bundle.h"
#include "session/Model.h"
#include "shared/Catalog.h"
#include "shared/FileIO.h"
#include "shared/Support.h"

namespace pippet {

namespace {

std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

QString describe(const std::filesystem::path& path, int error) {
    return QFile::decodeName(QByteArray::fromStdString(path.native())) + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(error));
}

// Writes `data` to `path` (which must not exist) with mode 0755; an error's description on failure.
std::optional<QString> writeProgram(const std::filesystem::path& path, std::string_view data) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0700);
    if (fd < 0) return describe(path, errno);
    int failure = 0;
    while (!data.empty() && failure == 0) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno != EINTR) failure = errno;
        if (n > 0) data.remove_prefix(static_cast<std::size_t>(n));
    }
    // The mode is set explicitly: the umask must not decide whether Claude Code can run it.
    if (failure == 0 && ::fchmod(fd, 0755) != 0) failure = errno;
    if (failure == 0 && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) return describe(path, failure);
    return std::nullopt;
}

// Why the helper copy failed last, as printed; none while it works. The launch retries every few
// seconds while the data folder cannot be written: the same failure is printed once.
std::optional<QString> lastHelperFailure;

// Why the copy failed; none when the data directory's copy is current.
std::optional<QString> tryCopyHelper(const std::filesystem::path& source) {
    const std::filesystem::path target = Support::helper();
    const std::filesystem::path temp = Support::dir() / "pipctl.new";
    const auto bytes = readFile(source);
    if (!bytes) return describe(source, errno);
    if (const auto current = readFile(target); current && *current == *bytes) return std::nullopt;
    ::unlink(temp.c_str());
    auto failure = writeProgram(temp, *bytes);
    // rename() replaces the old copy in one step: a hook starting now runs the old or the new one.
    if (!failure && ::rename(temp.c_str(), target.c_str()) != 0) failure = describe(target, errno);
    if (failure) ::unlink(temp.c_str());
    return failure;
}

void copyHelper() {
    const std::filesystem::path source = Bundle::helper();
    if (!isRegularFile(source)) return;
    const auto failure = tryCopyHelper(source);
    if (failure && failure != lastHelperFailure)
        std::fprintf(stderr, "Pippet: helper copy failed: %s\n", failure->toLocal8Bit().constData());
    lastHelperFailure = failure;
}

void copyCatalog() {
    const auto bytes = readFile(Bundle::resource("catalog.json"));
    if (bytes) writeFileAtomically(Support::catalog(), *bytes);
}

void writeEmotionsPrompt(const Catalog& catalog) {
    const auto bytes = readFile(Bundle::resource("emotions.md"));
    if (!bytes) return;
    // A byte order mark is kept like any other text.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(QByteArrayView(bytes->data(), static_cast<qsizetype>(bytes->size())));
    if (decoder.hasError()) return;
    text.replace(QStringLiteral("{{EMOTIONS}}"), Installer::emotionsList(catalog), Qt::CaseSensitive);
    writeFileAtomically(Support::emotionsPrompt(), view(text.toUtf8()));
}

void seedPersona() {
    std::error_code error;
    // Any entry counts as present, even a link to a file that is gone: the user's, not ours.
    const auto status = std::filesystem::symlink_status(Support::characterPrompt(), error);
    if (status.type() != std::filesystem::file_type::not_found) return;
    writeFileAtomically(Support::characterPrompt(), view(Model::defaultCharacter().toUtf8()));
}

std::string ownPid() {
    return std::to_string(::getpid());
}

}  // namespace

void Installer::prepare(const Catalog& catalog) {
    Support::ensureDir();
    // Older versions made the folder with the umask: it becomes private like a new one.
    struct stat info {};
    if (::stat(Support::dir().c_str(), &info) == 0 && info.st_uid == ::getuid() && (info.st_mode & 077) != 0)
        ::chmod(Support::dir().c_str(), 0700);
    for (const auto& folder : {Support::dir(), Support::attached(), Support::sessions()})
        removeStaleTemporaries(folder);
    copyHelper();
    copyCatalog();
    writeEmotionsPrompt(catalog);
    seedPersona();
}

bool Installer::writePid() {
    Support::ensureDir();
    return writeFileAtomically(Support::pid(), ownPid());
}

void Installer::clearPid() {
    const auto text = readFile(Support::pid());
    if (!text || *text != ownPid()) return;
    ::unlink(Support::pid().c_str());
}

QString Installer::emotionsList(const Catalog& catalog) {
    QStringList items;
    for (const auto& entry : catalog.emotions())
        items.append(QString::fromStdString(entry.id) + QLatin1Char(' ') +
                     QString::fromStdString(entry.character));
    return items.join(QStringLiteral(", "));
}

std::filesystem::path Installer::activationFile() {
    return Support::dir().parent_path() / "dbus-1" / "services" /
           (std::string(Support::bundleID) + ".service");
}

std::optional<QString> Installer::activationFileText(const QString& exePath) {
    if (!exePath.startsWith(QLatin1Char('/'))) return std::nullopt;
    // A line break would add lines of its own to the file; pipctl refuses every control character.
    for (const QChar c : exePath)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return std::nullopt;
    // The bus first undoes key-file escapes ("\\" is one backslash, any other escape voids the file),
    // then splits the line like a shell. One single-quoted word keeps blanks, "$" and backslashes;
    // a single quote is closed, given in double quotes and reopened.
    QString quoted = exePath;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\"'\"'"));
    return QStringLiteral("[D-BUS Service]\nName=") + QString::fromLatin1(Support::bundleID) +
           QStringLiteral("\nExec='") + quoted + QStringLiteral("'\n");
}

bool Installer::safeToActivate(const std::filesystem::path& program) {
    // Every existing step of the path must be ours or root's, and none writable by others, except a
    // sticky folder (like /tmp), where others cannot replace what is ours.
    const uid_t self = ::getuid();
    for (std::filesystem::path at = program;; at = at.parent_path()) {
        struct stat info {};
        if (::stat(at.c_str(), &info) == 0) {
            if (info.st_uid != self && info.st_uid != 0) return false;
            const bool sticky = S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0;
            if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !sticky) return false;
        }
        if (at == at.parent_path()) return true;
    }
}

bool Installer::writeActivationFile(const QString& exePath) {
    const auto text = activationFileText(exePath);
    if (!text || !safeToActivate(exePath.toStdString())) return false;
    const QByteArray bytes = text->toUtf8();
    const std::filesystem::path path = activationFile();
    if (const auto current = readFile(path); current && view(bytes) == *current) return true;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    return writeFileAtomically(path, view(bytes));
}

}  // namespace pippet
