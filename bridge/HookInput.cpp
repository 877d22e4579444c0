// SPDX-License-Identifier: MIT
#include "bridge/HookInput.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>

#include "bridge/JsonRepair.h"

namespace pippet {

namespace {

using nlohmann::json;

// Collects the top-level strings we read and skips the rest, so nesting depth and size of the
// values we do not read cost neither memory nor stack.
class Collector {
public:
    explicit Collector(HookInput& input) : m_input(input) {}

    bool null() { return value(nullptr); }
    bool boolean(bool) { return value(nullptr); }
    bool number_integer(json::number_integer_t) { return value(nullptr); }
    bool number_unsigned(json::number_unsigned_t) { return value(nullptr); }
    bool number_float(json::number_float_t, const json::string_t&) { return value(nullptr); }
    bool string(json::string_t& text) { return value(&text); }
    bool binary(json::binary_t&) { return value(nullptr); }

    bool start_object(std::size_t) {
        if (m_depth == 0) m_sawObject = true;
        value(nullptr);
        ++m_depth;
        return true;
    }
    bool end_object() {
        --m_depth;
        return true;
    }
    bool start_array(std::size_t) {
        if (m_depth == 0) return false;  // the top level must be an object
        value(nullptr);
        ++m_depth;
        return true;
    }
    bool end_array() {
        --m_depth;
        return true;
    }
    bool key(json::string_t& name) {
        if (m_depth == 1) {
            m_target = slot(name);
            m_isEventKey = name == "hook_event_name";
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    bool complete() const { return m_sawObject && m_hasEvent; }

private:
    // A later duplicate key wins, whatever its type, as in a parsed document.
    bool value(json::string_t* text) {
        if (m_depth != 1) return true;
        if (m_target) *m_target = text ? std::move(*text) : std::string();
        if (m_isEventKey) m_hasEvent = text != nullptr;
        m_target = nullptr;
        m_isEventKey = false;
        return true;
    }

    std::string* slot(const std::string& name) {
        if (name == "hook_event_name") return &m_input.event;
        if (name == "session_id") return &m_input.session;
        if (name == "transcript_path") return &m_input.transcript;
        if (name == "cwd") return &m_input.cwd;
        if (name == "source") return &m_input.source;
        if (name == "tool_name") return &m_input.toolName;
        if (name == "notification_type") return &m_input.notificationType;
        if (name == "message") return &m_input.message;
        if (name == "last_assistant_message") return &m_input.lastAssistantMessage;
        if (name == "error") return &m_input.error;
        if (name == "reason") return &m_input.reason;
        if (name == "prompt") return &m_input.prompt;
        return nullptr;
    }

    HookInput& m_input;
    std::size_t m_depth = 0;
    std::string* m_target = nullptr;
    bool m_isEventKey = false;
    bool m_hasEvent = false;
    bool m_sawObject = false;
};

// Reads a descriptor in blocks for the parser, repaired, one character at a time.
class FdSource {
public:
    explicit FdSource(int fd) : m_fd(fd) {}

    bool atEnd() {
        if (m_at < m_text.size()) return false;
        fill();
        return m_at >= m_text.size();
    }
    char current() const { return m_text[m_at]; }
    void advance() { ++m_at; }

private:
    // Out of line, so the parser's per-character path stays small enough to be inlined.
    [[gnu::noinline]] void fill() {
        m_text.clear();
        m_at = 0;
        // A block may end inside a sequence the repair holds back: read on until something is left.
        while (m_text.empty() && m_fd >= 0) {
            const ssize_t n = ::read(m_fd, m_block.data(), m_block.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                m_fd = -1;  // end of input, or an error that ends it
                m_repair.finish(m_text);
                break;
            }
            m_repair.feed(std::string_view(m_block.data(), static_cast<std::size_t>(n)), m_text);
        }
    }

    int m_fd;
    std::array<char, 65536> m_block{};
    JsonRepair m_repair;
    std::string m_text;  // the repaired text of the last block
    std::size_t m_at = 0;
};

class FdIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    FdIterator() = default;
    explicit FdIterator(FdSource* source) : m_source(source) {}

    char operator*() const { return m_source->current(); }
    FdIterator& operator++() {
        m_source->advance();
        return *this;
    }
    FdIterator operator++(int) {
        FdIterator before = *this;
        m_source->advance();
        return before;
    }
    bool operator==(const FdIterator& other) const { return ended() == other.ended(); }
    bool operator!=(const FdIterator& other) const { return !(*this == other); }

private:
    bool ended() const { return m_source == nullptr || m_source->atEnd(); }

    FdSource* m_source = nullptr;
};

template <typename Iterator>
std::optional<HookInput> parseRange(Iterator first, Iterator last) {
    HookInput input;
    Collector collector(input);
    bool parsed = false;
    try {
        parsed = json::sax_parse(first, last, &collector);
    } catch (...) {
        return std::nullopt;  // out of memory on a giant string: the same quiet outcome as bad input
    }
    if (!parsed || !collector.complete()) return std::nullopt;
    return input;
}

}  // namespace

std::optional<HookInput> HookInput::parse(std::string_view text) {
    const std::string repaired = JsonRepair::repaired(text);
    return parseRange(repaired.begin(), repaired.end());
}

std::optional<HookInput> HookInput::read(int fd) {
    auto source = std::make_unique<FdSource>(fd);
    return parseRange(FdIterator(source.get()), FdIterator());
}

}  // namespace pippet
