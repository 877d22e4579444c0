// SPDX-License-Identifier: MIT
#include "usage/UsageMeter.h"

#include "usage/UsageLineParser.h"

#include <QFile>
#include <QUuid>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pippet {

namespace {

// Reads of a quarter mebibyte: few system calls, and the bytes are still in the cache when parsed.
// A buffer grown past the small size is given back after the refresh.
constexpr size_t kChunk = size_t{256} << 10;
constexpr size_t kSmallBuffer = size_t{64} << 10;
constexpr size_t kKeptBuffer = kSmallBuffer;
// Refreshes answered from the change watch alone before the files are looked at again regardless.
constexpr int kQuietLimit = 15;

// …/abc.jsonl -> …/abc/subagents
std::string subagentFolder(const std::string& transcript) {
    const size_t slash = transcript.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = transcript.rfind('.');
    std::string base = transcript;
    // A leading dot names a hidden file; it is no extension.
    if (dot != std::string::npos && dot > nameStart) base.resize(dot);
    return base + "/subagents";
}

bool endsWithJsonl(const char* name) {
    const size_t length = std::strlen(name);
    return length >= 6 && std::memcmp(name + length - 6, ".jsonl", 6) == 0;
}

int64_t wrapped(uint64_t value) {
    return static_cast<int64_t>(value);
}

}  // namespace

UsageMeter::UsageMeter(QObject* parent)
    : QObject(parent),
      m_parser(std::make_unique<UsageLineParser>()),
      m_queue(QStringLiteral("pippet.usage"), SerialQueue::Quality::Utility) {}

UsageMeter::~UsageMeter() {
    // A refresh still reading gives up at its next chunk; queued ones never start.
    m_closing = true;
    m_queue.cancelPending();
}

void UsageMeter::refresh(const QString& transcript, Completion completion) {
    std::string path = QFile::encodeName(transcript).toStdString();
    m_queue.async([this, path = std::move(path)] { return scan(path); },
                  [completion = std::move(completion)](const UsageSnapshot& snapshot) {
                      if (completion) completion(snapshot);
                  });
}

UsageSnapshot UsageMeter::scan(const std::string& transcript) {
    if (transcript != m_transcript) {
        m_transcript = transcript;
        reset();
    }
    // An empty path names no file; its "subagents" folder would be one relative to the working
    // directory, which belongs to no session.
    if (!transcript.empty()) {
        // Nothing reported since the last full look: nothing new to read. A full look all the same
        // every few refreshes, for a change the watch cannot see (a write through a hard link
        // elsewhere, say).
        if (m_last && !m_changed && m_quietRefreshes < kQuietLimit && m_watch.quiet()) {
            ++m_quietRefreshes;
            return *m_last;
        }
        m_quietRefreshes = 0;
        const std::string folder = subagentFolder(transcript);
        m_watch.arm(transcript, folder);
        bool complete = readFile(transcript, true);
        for (const std::string& path : subagentFiles(folder)) {
            if (m_closing) break;
            complete = readFile(path, path == transcript) && complete;
        }
        // A file that could not be opened or read to its end is tried again next time, change or not.
        if (!complete) m_quietRefreshes = kQuietLimit;
    }
    if (m_bufferSize > kKeptBuffer) {
        m_buffer.reset();
        m_bufferSize = 0;
    }
    m_parser->trim();
    // Most refreshes find nothing new: the last snapshot stands.
    if (m_changed || !m_last) {
        m_last = snapshot();
        m_changed = false;
    }
    return *m_last;
}

const std::vector<std::string>& UsageMeter::subagentFiles(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        m_listing = Listing{};
        return m_listing.paths;
    }
    // A folder's modification time changes when entries come or go. It is trusted only when it was
    // a second old when the folder was listed: an entry added within the same clock tick as the
    // listing could otherwise leave the time unchanged.
    const auto sameTime = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    if (m_listing.settled && m_listing.folder == folder && m_listing.device == info.st_dev &&
        m_listing.inode == info.st_ino && sameTime(m_listing.modified, info.st_mtim)) {
        return m_listing.paths;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    m_listing = Listing{};
    m_listing.folder = folder;
    m_listing.device = info.st_dev;
    m_listing.inode = info.st_ino;
    m_listing.modified = info.st_mtim;
    m_listing.settled = now.tv_sec - info.st_mtim.tv_sec > 1;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (endsWithJsonl(entry->d_name)) m_listing.paths.push_back(folder + '/' + entry->d_name);
        }
        ::closedir(dir);
    } else {
        m_listing.settled = false;
    }
    return m_listing.paths;
}

void UsageMeter::reset() {
    m_changed = true;
    m_quietRefreshes = 0;
    m_files.clear();
    m_messages.clear();
    m_models.clear();
    m_modelIndex.clear();
    m_start.reset();
}

void UsageMeter::ensureBuffer(size_t size, size_t keep) {
    if (size <= m_bufferSize) return;
    // Left uninitialised: zeroing megabytes that are read over at once costs more than the parse.
    std::unique_ptr<char[]> buffer(new char[size + UsageLineParser::padding]);
    if (keep > 0) std::memcpy(buffer.get(), m_buffer.get(), keep);
    m_buffer = std::move(buffer);
    m_bufferSize = size;
}

bool UsageMeter::readFile(const std::string& path, bool main) {
    // A look at the file's identity and size first: a refresh with nothing new opens nothing.
    // A missing file or one that is no file is settled: its appearance is a change.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return true;
    const auto known = m_files.find(path);
    if (known != m_files.end() && known->second.device == info.st_dev && known->second.inode == info.st_ino &&
        static_cast<uint64_t>(info.st_size) == known->second.offset) {
        return true;
    }

    // Non-blocking, so that a fifo put in a transcript's place cannot hang the queue.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    FileState& state = m_files[path];
    // Shrunk, or another file now under this path: read it from its start. Its messages merge with
    // the stored ones by id, so nothing is counted twice.
    if (state.device != info.st_dev || state.inode != info.st_ino ||
        static_cast<uint64_t>(info.st_size) < state.offset) {
        state = FileState{};
        state.device = info.st_dev;
        state.inode = info.st_ino;
    }

    uint64_t offset = state.offset;
    const uint64_t expected = static_cast<uint64_t>(info.st_size) - offset;
    size_t length = state.partial.size();
    // Room for the waiting partial line and for what was appended, within bounds.
    ensureBuffer(length + static_cast<size_t>(std::clamp<uint64_t>(expected + 1, kSmallBuffer, kChunk)), 0);
    std::memcpy(m_buffer.get(), state.partial.data(), length);
    bool skipping = state.skipping;

    bool complete = true;
    for (;;) {
        if (length == m_bufferSize) {
            // No newline in the whole buffer: a long line. Grow up to the limit, then drop it.
            if (skipping || length >= maxLineLength) {
                length = 0;
                skipping = true;
            } else {
                ensureBuffer(std::min(m_bufferSize * 2, maxLineLength), length);
            }
        }
        char* const buffer = m_buffer.get();
        const ssize_t count = ::pread(fd, buffer + length, m_bufferSize - length, static_cast<off_t>(offset));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            complete = count == 0;
            break;
        }
        offset += static_cast<uint64_t>(count);
        char* const fresh = buffer + length;
        length += static_cast<size_t>(count);

        // Earlier bytes held no newline, so only the fresh ones are searched for the last one.
        const char* last = static_cast<const char*>(::memrchr(fresh, '\n', static_cast<size_t>(count)));
        if (!last) continue;
        const char* line = buffer;
        if (skipping) {
            line = static_cast<const char*>(std::memchr(buffer, '\n', length)) + 1;
            skipping = false;
        }
        parseLines(line, last, buffer + m_bufferSize + UsageLineParser::padding, main);
        const size_t rest = static_cast<size_t>(buffer + length - (last + 1));
        std::memmove(buffer, last + 1, rest);
        length = rest;
        if (m_closing) break;
    }
    ::close(fd);

    state.offset = offset;
    state.partial.assign(m_buffer.get(), length);
    state.skipping = skipping;
    return complete;
}

void UsageMeter::parseLines(const char* line, const char* last, const char* bufferEnd, bool main) {
    while (line < last) {
        const char* start = line;
        if (!main || m_start) {
            // Only a line holding the key "usage" can count: skip straight to the next such line
            // without parsing the ones before it.
            const char* key = UsageLineParser::findUsageKey(line, last);
            if (!key) return;
            const auto* newline =
                static_cast<const char*>(::memrchr(line, '\n', static_cast<size_t>(key - line)));
            if (newline) start = newline + 1;
        }
        const auto* end =
            static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(last - start)));
        if (!end) end = last;
        if (end > start)
            parse(start, static_cast<size_t>(end - start), static_cast<size_t>(bufferEnd - start), main);
        line = end + 1;
    }
}

void UsageMeter::parse(const char* line, size_t size, size_t capacity, bool main) {
    UsageRecord record;
    const bool wantTimestamp = main && !m_start;
    if (!m_parser->parse(line, size, capacity, wantTimestamp, record)) return;
    if (wantTimestamp && record.timestamp) {
        m_start = record.timestamp;
        m_changed = true;
    }
    if (record.counted) store(record);
}

void UsageMeter::store(const UsageRecord& record) {
    const Message message{modelIndex(record.model),
                          record.input,
                          record.write5m,
                          record.write1h,
                          record.read,
                          record.output,
                          record.fast};
    if (!record.id) {
        // A record without an id is a message of its own.
        m_messages.emplace(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(), message);
        tally(message, true);
        return;
    }
    const auto found = m_messages.find(*record.id);
    if (found == m_messages.end()) {
        m_messages.emplace(std::string(*record.id), message);
        tally(message, true);
        return;
    }
    // The record with the most output wins; the later one on equal output.
    if (message.output < found->second.output) return;
    tally(found->second, false);
    found->second = message;
    tally(message, true);
}

void UsageMeter::tally(const Message& message, bool add) {
    m_changed = true;
    ModelTally& model = m_models[message.model];
    model.messages += add ? 1 : -1;
    auto& sums = model.sums[message.fast ? 1 : 0];
    const std::array<int64_t, 5> figures{message.input, message.write5m, message.write1h, message.read,
                                         message.output};
    for (size_t i = 0; i < figures.size(); ++i) {
        const auto value = static_cast<uint64_t>(figures[i]);
        sums[i] = add ? sums[i] + value : sums[i] - value;
    }
}

uint32_t UsageMeter::modelIndex(std::string_view name) {
    // Consecutive messages nearly always share their model.
    if (m_lastModel < m_models.size() && m_models[m_lastModel].name == name) return m_lastModel;
    const auto found = m_modelIndex.find(name);
    if (found != m_modelIndex.end()) return m_lastModel = found->second;
    ModelTally model;
    model.name = std::string(name);
    model.rate = Pricing::rate(name);
    m_models.push_back(std::move(model));
    m_lastModel = static_cast<uint32_t>(m_models.size() - 1);
    m_modelIndex.emplace(std::string(name), m_lastModel);
    return m_lastModel;
}

UsageSnapshot UsageMeter::snapshot() const {
    UsageSnapshot result;
    uint64_t input = 0, cacheWrite = 0, cacheRead = 0, output = 0;
    std::vector<std::pair<int64_t, const ModelTally*>> listed;
    for (const ModelTally& model : m_models) {
        if (model.messages <= 0) continue;
        uint64_t modelOutput = 0;
        for (size_t speed = 0; speed < 2; ++speed) {
            const auto& sums = model.sums[speed];
            input += sums[0];
            cacheWrite += sums[1] + sums[2];
            cacheRead += sums[3];
            output += sums[4];
            modelOutput += sums[4];
            if (model.rate) {
                const Pricing::Tokens tokens{wrapped(sums[0]), wrapped(sums[1]), wrapped(sums[2]),
                                             wrapped(sums[3]), wrapped(sums[4])};
                result.cost += Pricing::cost(*model.rate, tokens, speed == 1);
            }
        }
        if (!model.rate) result.costIsPartial = true;
        listed.emplace_back(wrapped(modelOutput), &model);
    }
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second->name < b.second->name;
    });
    for (const auto& [count, model] : listed) result.models.append(QString::fromStdString(model->name));
    result.input = wrapped(input);
    result.cacheWrite = wrapped(cacheWrite);
    result.cacheRead = wrapped(cacheRead);
    result.output = wrapped(output);
    result.start = m_start;
    return result;
}

}  // namespace pippet
