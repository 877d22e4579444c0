// SPDX-License-Identifier: MIT
#include "platform/linux/SpeechModelCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArrayList>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstring>

#include "common/Bundle.h"
#include "setup/ProgramCall.h"
#include "shared/FileIO.h"
#include "voice/VoiceInput.h"

namespace pippet {

namespace {

// Models known to load, newest last: more than one machine's worth of locales and test copies.
constexpr qsizetype verdictsKept = 16;

// One line per file: its path and what changes when it is written or replaced.
void describe(QByteArray& text, const std::string& path) {
    text += QByteArray::fromStdString(path);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // A missing file still gets a line, so the fingerprint changes once it appears.
        text += " -\n";
        return;
    }
    text += ' ' + QByteArray::number(quint64(info.st_dev)) + ' ' + QByteArray::number(quint64(info.st_ino)) +
            ' ' + QByteArray::number(qint64(info.st_size)) + ' ' +
            QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.' +
            QByteArray::number(qint64(info.st_mtim.tv_nsec)) + '\n';
}

// Every file a load of `files` reads, the acoustic model's folder entry by entry.
QByteArray fingerprint(const PocketSphinxFiles& files) {
    // The folder's own line comes first, then its entries sorted by name, so that an unchanged
    // folder gives the same text each time. Subfolders count by their own line only; they are not
    // entered.
    QByteArray text;
    describe(text, files.acoustic);
    const QDir acoustic(QFile::decodeName(files.acoustic.c_str()));
    const auto entries =
        acoustic.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : entries)
        describe(text, QFile::encodeName(acoustic.filePath(name)).toStdString());
    for (const std::string* file :
         {&files.dictionary, &files.language, &files.requests, &files.requestsDictionary})
        describe(text, *file);
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

// A missing or unreadable file is an empty list, which only means models are tried again. The
// newline at the end of the file leaves an empty last piece.
QByteArrayList verdictsIn(const std::filesystem::path& path) {
    if (path.empty()) return {};
    const auto text = readFile(path, 64 * 1024);
    return text ? QByteArray::fromStdString(*text).split('\n') : QByteArrayList();
}

}  // namespace

// Without a cache location the verdicts path stays empty, which turns remembering off:
// verdictsIn() finds nothing and remember() returns at once.
SpeechModelCheck::Options SpeechModelCheck::defaults() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return {Bundle::speechCheck(),
            cache.isEmpty() ? std::filesystem::path()
                            : std::filesystem::path(QFile::encodeName(cache).toStdString()) /
                                  "dev.hollin.pippet" / "speech-models",
            VoiceInput::loadLimit + std::chrono::seconds(10)};
}

// Only success is remembered; a model that failed is run again at the next call.
std::optional<QString> SpeechModelCheck::failure(const PocketSphinxFiles& files) {
    // Taken before the check: a file changed while it runs is tried again next time.
    const QByteArray print = fingerprint(files);
    if (remembered(print)) return std::nullopt;
    if (auto why = run(files)) return why;
    remember(print);
    return std::nullopt;
}

// The order of the tests matters: a check that ended with 0 counts even when stop() came
// meanwhile, and a stop or timeout is reported before the signal that may have ended the process.
std::optional<QString> SpeechModelCheck::run(const PocketSphinxFiles& files) {
    const QString program = QFile::decodeName(m_options.program.c_str());
    QStringList arguments{QStringLiteral("--parent"), QString::number(::getpid())};
    // Passed without option names, so their order alone tells them apart.
    for (const std::string* file :
         {&files.acoustic, &files.dictionary, &files.language, &files.requests, &files.requestsDictionary})
        arguments.append(QFile::decodeName(file->c_str()));
    const ProgramResult result = callProgram(program, arguments, m_options.limit, m_stop.get_token());
    if (result.status == 0) return std::nullopt;
    if (stopped()) return QStringLiteral("its check was stopped");
    if (result.timedOut)
        return QStringLiteral("its check did not end within %1 s and was stopped")
            .arg(double(m_options.limit.count()) / 1000);
    if (result.signal) {
        // Null for a number the C library has no description for; 11 gives "Segmentation fault".
        const char* name = ::sigdescr_np(result.signal);
        return QStringLiteral("its check was ended by signal %1 (%2)")
            .arg(result.signal)
            .arg(QString::fromLatin1(name ? name : "unknown"));
    }
    if (result.status > 0) return QStringLiteral("its check exited with status %1").arg(result.status);
    return QStringLiteral("its check could not be started: %1").arg(result.output.trimmed());
}

// A fingerprint is 64 hex digits, so the empty pieces verdictsIn() may return never match.
bool SpeechModelCheck::remembered(const QByteArray& fingerprint) const {
    return verdictsIn(m_options.verdicts).contains(fingerprint);
}

void SpeechModelCheck::remember(const QByteArray& fingerprint) const {
    if (m_options.verdicts.empty()) return;
    QByteArrayList verdicts = verdictsIn(m_options.verdicts);
    // Taken out and appended again, a known fingerprint moves to the newest end instead of
    // standing twice.
    verdicts.removeAll(fingerprint);
    verdicts.removeAll(QByteArray());
    verdicts.append(fingerprint);
    // Drops the oldest from the front: 17 entries become mid(1), the last 16.
    if (verdicts.size() > verdictsKept) verdicts = verdicts.mid(verdicts.size() - verdictsKept);
    // The error code keeps a failure here from throwing; it is not looked at, because an unwritten
    // verdict only costs another check.
    std::error_code error;
    std::filesystem::create_directories(m_options.verdicts.parent_path(), error);
    writeFileAtomically(m_options.verdicts, (verdicts.join('\n') + '\n').toStdString(), 0644,
                        Durability::unsynced);
}

}  // namespace pippet
