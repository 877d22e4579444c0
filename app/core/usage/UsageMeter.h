// SPDX-License-Identifier: MIT
#pragma once

#include "common/SerialQueue.h"
#include "usage/ChangeWatch.h"
#include "usage/Pricing.h"
#include "usage/UsageSnapshot.h"

#include <QObject>
#include <QString>

#include <sys/types.h>
#include <time.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pippet {

class UsageLineParser;
struct UsageRecord;

// Counts the tokens a Claude Code session has used, from its transcript and the transcripts of its
// sub-agents. Each refresh reads only what was appended since the last one, on the meter's own
// serial queue, and hands the snapshot back on the thread that made the meter.
class UsageMeter : public QObject {
    Q_OBJECT
public:
    // How far one file has been read.
    struct FileState {
        uint64_t offset = 0;
        std::string partial;  // bytes after the last newline: a line still being written
        // The file read so far; another file under the same path is read from its start.
        dev_t device = 0;
        ino_t inode = 0;
        // Dropping the rest of a line too long to be a transcript record.
        bool skipping = false;
    };

    // The usage of one assistant message, as its record with the most output gives it.
    struct Message {
        uint32_t model = 0;  // index into the meter's model names
        int64_t input = 0;
        int64_t write5m = 0;
        int64_t write1h = 0;
        int64_t read = 0;
        int64_t output = 0;
        bool fast = false;
    };

    using Completion = std::function<void(const UsageSnapshot&)>;

    explicit UsageMeter(QObject* parent = nullptr);
    ~UsageMeter() override;

    // Reads what was appended to `transcript` and its sub-agents' transcripts since the last call,
    // then calls `completion` on this meter's thread with the totals so far. Returns at once; calls
    // are handled in the order made. A different path starts the count over.
    void refresh(const QString& transcript, Completion completion);

    // The longest line kept while waiting for its end; a longer one is dropped.
    static constexpr size_t maxLineLength = size_t{64} << 20;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept {
            return std::hash<std::string_view>{}(text);
        }
    };

    // Sums of the stored messages of one model, for normal and fast speed. Unsigned, so that
    // nonsense figures wrap instead of overflowing, and removing a message undoes adding it exactly.
    struct ModelTally {
        std::string name;
        std::optional<Pricing::Rate> rate;
        int64_t messages = 0;
        std::array<std::array<uint64_t, 5>, 2> sums{};
    };

    // The ".jsonl" files of a sub-agent folder, in listing order, as last listed.
    struct Listing {
        std::string folder;
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        bool settled = false;
        std::vector<std::string> paths;
    };

    UsageSnapshot scan(const std::string& transcript);
    const std::vector<std::string>& subagentFiles(const std::string& folder);
    void reset();
    // False when the file could not be opened or read to its end.
    bool readFile(const std::string& path, bool main);
    void parseLines(const char* line, const char* last, const char* bufferEnd, bool main);
    void parse(const char* line, size_t size, size_t capacity, bool main);
    void store(const UsageRecord& record);
    void tally(const Message& message, bool add);
    uint32_t modelIndex(std::string_view name);
    UsageSnapshot snapshot() const;
    void ensureBuffer(size_t size, size_t keep);

    // Everything below is touched only on m_queue.
    std::unordered_map<std::string, FileState> m_files;
    std::unordered_map<std::string, Message, Hash, std::equal_to<>> m_messages;
    std::optional<QDateTime> m_start;
    std::string m_transcript;
    std::vector<ModelTally> m_models;
    std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>> m_modelIndex;
    uint32_t m_lastModel = 0;
    Listing m_listing;
    std::optional<UsageSnapshot> m_last;
    bool m_changed = false;
    ChangeWatch m_watch;
    int m_quietRefreshes = 0;
    std::unique_ptr<UsageLineParser> m_parser;
    std::unique_ptr<char[]> m_buffer;
    size_t m_bufferSize = 0;

    std::atomic<bool> m_closing{false};
    // Last, so that it is destroyed first: the worker ends before the state it uses.
    SerialQueue m_queue;
};

}  // namespace pippet
