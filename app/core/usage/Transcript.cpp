// SPDX-License-Identifier: MIT
#include "usage/Transcript.h"

#include <QFile>
#include <QStringList>

#include <simdjson.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace pippet {

namespace od = simdjson::ondemand;

namespace {

enum class Step { Skip, Stop };

// The "text" entries of a content list, joined by a newline; false when it holds none.
bool assistantText(od::value content, QString& text) {
    od::array entries;
    if (content.get_array().get(entries) != simdjson::SUCCESS) return false;
    QStringList parts;
    for (auto result : entries) {
        od::object entry;
        // A list with anything but objects in it is no content list.
        if (result.get_object().get(entry) != simdjson::SUCCESS) return false;
        std::string_view type;
        std::string_view value;
        bool isText = false;
        bool hasValue = false;
        for (auto fieldResult : entry) {
            od::field field;
            if (std::move(fieldResult).get(field) != simdjson::SUCCESS) return false;
            const od::raw_json_string key = field.key();
            if (key.unsafe_is_equal("type")) {
                isText = field.value().get_string().get(type) == simdjson::SUCCESS && type == "text";
            } else if (key.unsafe_is_equal("text")) {
                hasValue = field.value().get_string().get(value) == simdjson::SUCCESS;
            }
        }
        if (isText && hasValue)
            parts.append(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    }
    if (parts.isEmpty()) return false;
    text = parts.join(QLatin1Char('\n'));
    return true;
}

// Whether a user record's content is the user's own prompt: text, or a list with a "text" entry.
bool isPrompt(od::value content) {
    std::string_view text;
    if (content.get_string().get(text) == simdjson::SUCCESS) return true;
    od::array entries;
    if (content.get_array().get(entries) != simdjson::SUCCESS) return false;
    bool prompt = false;
    for (auto result : entries) {
        od::object entry;
        if (result.get_object().get(entry) != simdjson::SUCCESS) return false;
        std::string_view type;
        if (entry.find_field_unordered("type").get_string().get(type) == simdjson::SUCCESS &&
            type == "text") {
            prompt = true;
        }
    }
    return prompt;
}

// One line, walking backwards: adds the assistant's text to the front of `parts` or says to stop.
Step visit(od::parser& parser, const char* line, size_t size, size_t capacity, QStringList& parts) {
    od::document document;
    if (parser.iterate(simdjson::padded_string_view(line, size, capacity)).get(document)) return Step::Skip;
    od::object object;
    if (document.get_object().get(object)) return Step::Skip;

    // The fields come in any order, so the raw message is kept and read once the type is known.
    std::string_view type;
    bool hasType = false;
    bool sidechain = false;
    std::string_view message;
    bool hasMessage = false;
    for (auto result : object) {
        od::field field;
        if (std::move(result).get(field)) return Step::Skip;
        const od::raw_json_string key = field.key();
        od::value value = field.value();
        if (key.unsafe_is_equal("isSidechain")) {
            bool flag = false;
            sidechain = value.get_bool().get(flag) == simdjson::SUCCESS && flag;
        } else if (key.unsafe_is_equal("type")) {
            hasType = value.get_string().get(type) == simdjson::SUCCESS;
        } else if (key.unsafe_is_equal("message")) {
            od::object inner;
            hasMessage = value.get_object().get(inner) == simdjson::SUCCESS &&
                         inner.raw_json().get(message) == simdjson::SUCCESS;
        }
    }
    const char* trailing = nullptr;
    if (document.current_location().get(trailing) == simdjson::SUCCESS) return Step::Skip;
    if (sidechain || !hasType || !hasMessage) return Step::Skip;
    const bool assistant = type == "assistant";
    if (!assistant && type != "user") return Step::Skip;

    // The message's bytes lie inside the line, so the line's padding still follows them. The type
    // text lives in the parser's buffers, which the next iterate reuses: it was judged above.
    const size_t messageCapacity = capacity - static_cast<size_t>(message.data() - line);
    od::document inner;
    if (parser.iterate(simdjson::padded_string_view(message.data(), message.size(), messageCapacity))
            .get(inner)) {
        return Step::Skip;
    }
    od::value content;
    if (inner.find_field_unordered("content").get(content) != simdjson::SUCCESS) return Step::Skip;
    if (assistant) {
        QString text;
        if (assistantText(content, text)) parts.prepend(text);
        return Step::Skip;
    }
    return isPrompt(content) ? Step::Stop : Step::Skip;
}

}  // namespace

QString Transcript::lastReply(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    struct stat info {};
    int64_t size = 0;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) size = info.st_size;
    const int64_t start = size > tailSize ? size - tailSize : 0;
    // One byte more when starting inside the file: it tells whether the first line is whole.
    const int64_t from = start > 0 ? start - 1 : 0;

    std::vector<char> buffer(static_cast<size_t>(size - from) + simdjson::SIMDJSON_PADDING);
    size_t length = 0;
    while (length < static_cast<size_t>(size - from)) {
        const ssize_t count = ::pread(fd, buffer.data() + length, static_cast<size_t>(size - from) - length,
                                      static_cast<off_t>(from) + static_cast<off_t>(length));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        length += static_cast<size_t>(count);
    }
    ::close(fd);

    const char* const data = buffer.data();
    const char* first = data;
    if (start > 0) {
        // The window's first line is cut unless the byte before it ends a line: drop it.
        const bool whole = length > 0 && data[0] == '\n';
        first = data + 1;
        if (!whole) {
            const void* newline = std::memchr(first, '\n', length - std::min<size_t>(length, 1));
            first = newline ? static_cast<const char*>(newline) + 1 : data + length;
        }
    }
    const char* const bufferEnd = data + buffer.size();

    od::parser parser;
    QStringList parts;
    const char* end = data + length;
    while (end > first) {
        const auto* newline =
            static_cast<const char*>(::memrchr(first, '\n', static_cast<size_t>(end - first)));
        const char* const lineStart = newline ? newline + 1 : first;
        if (end > lineStart) {
            const auto lineSize = static_cast<size_t>(end - lineStart);
            const auto capacity = static_cast<size_t>(bufferEnd - lineStart);
            if (visit(parser, lineStart, lineSize, capacity, parts) == Step::Stop) break;
        }
        end = newline ? newline : first;
    }
    return parts.join(QStringLiteral("\n\n"));
}

}  // namespace pippet
