// SPDX-License-Identifier: MIT
#include "usage/UsageLineParser.h"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace pippet {

// Wide loads read up to 31 bytes past the end of a line.
static_assert(UsageLineParser::padding >= 32);

namespace {

// Nesting deeper than this is refused, as a JSON parser with a fixed stack would.
constexpr int kMaxDepth = 1024;

// Memory kept between lines for unescaped texts; more, grown by one huge line, is given back.
constexpr size_t kKeptCapacity = 1 << 20;

using Scan = const unsigned char* (*)(const unsigned char* at, const unsigned char* end);

// The first quote, backslash or control character in [at, end), or a place at or past `end` when
// there is none. Loads reach up to 31 bytes past `end`, into the line's padding.
#if defined(__x86_64__)
const unsigned char* specialSse2(const unsigned char* at, const unsigned char* end) {
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(0x1f);
    for (; at < end; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, backslash), _mm_cmpeq_epi8(bytes, quote)),
                         _mm_cmpeq_epi8(_mm_min_epu8(bytes, control), bytes));
        if (const int mask = _mm_movemask_epi8(special)) return at + __builtin_ctz(unsigned(mask));
    }
    return at;
}

__attribute__((target("avx2"))) const unsigned char* specialAvx2(const unsigned char* at,
                                                                 const unsigned char* end) {
    const __m256i quote = _mm256_set1_epi8('"');
    const __m256i backslash = _mm256_set1_epi8('\\');
    const __m256i control = _mm256_set1_epi8(0x1f);
    for (; at < end; at += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i special = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(bytes, backslash), _mm256_cmpeq_epi8(bytes, quote)),
            _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, control), bytes));
        if (const int mask = _mm256_movemask_epi8(special)) return at + __builtin_ctz(unsigned(mask));
    }
    return at;
}

// Most of a transcript's bytes lie in long strings: they are passed over as wide as the processor goes.
const Scan nextSpecial = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? specialAvx2 : specialSse2;
}();
#else
const unsigned char* specialPlain(const unsigned char* at, const unsigned char* end) {
    while (at < end && *at != '"' && *at != '\\' && *at >= 0x20) ++at;
    return at;
}

const Scan nextSpecial = specialPlain;
#endif

// A validating reader over the bytes of one line, [at, end), with readable padding after `end`.
// Every value is checked as it is passed over, the ones the meter skips included: anything but a
// JSON object is no record, wherever it is broken.
class Reader {
public:
    Reader(const char* line, size_t size)
        : m_at(reinterpret_cast<const unsigned char*>(line)), m_end(m_at + size) {}

    bool atEnd() const { return m_at >= m_end; }
    // The next byte, or 0 at the end (the padding's bytes are never taken for the line's).
    unsigned char peek() const { return m_at < m_end ? *m_at : 0; }

    void whitespace() {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\r' || *m_at == '\n')) ++m_at;
    }

    bool take(unsigned char c) {
        whitespace();
        if (peek() != c) return false;
        ++m_at;
        return true;
    }

    // A string at the cursor, checked: its raw text between the quotes, and whether it holds escapes.
    bool string(std::string_view& raw, bool& escaped) {
        if (peek() != '"') return false;
        const unsigned char* const begin = ++m_at;
        escaped = false;
        for (;;) {
            m_at = nextSpecial(m_at, m_end);
            if (m_at >= m_end) return false;
            const unsigned char c = *m_at;
            if (c == '"') {
                raw = std::string_view(reinterpret_cast<const char*>(begin), size_t(m_at - begin));
                ++m_at;
                return true;
            }
            if (c < 0x20) return false;
            escaped = true;
            if (!escape()) return false;
        }
    }

    // A value of any kind, checked and passed over without recursion.
    bool skip(int depth) {
        // Open containers, innermost last: '{' or '['.
        char open[kMaxDepth];
        int count = 0;
        for (;;) {
            whitespace();
            switch (peek()) {
                case '{':
                case '[': {
                    const unsigned char kind = *m_at++;
                    const unsigned char close = kind == '{' ? '}' : ']';
                    if (take(close)) break;
                    if (depth + count + 1 > kMaxDepth) return false;
                    open[count++] = char(kind);
                    if (kind == '{' && !memberKey()) return false;
                    continue;
                }
                case '"': {
                    std::string_view raw;
                    bool escaped = false;
                    if (!string(raw, escaped)) return false;
                    break;
                }
                case 't':
                    if (!literal("true")) return false;
                    break;
                case 'f':
                    if (!literal("false")) return false;
                    break;
                case 'n':
                    if (!literal("null")) return false;
                    break;
                default:
                    if (!number(nullptr)) return false;
                    break;
            }
            // After a value: close what ends here, then on to the next member or element.
            for (;;) {
                if (count == 0) return true;
                const bool inObject = open[count - 1] == '{';
                if (take(',')) {
                    if (inObject && !memberKey()) return false;
                    break;
                }
                if (!take(inObject ? '}' : ']')) return false;
                --count;
            }
        }
    }

    // The members of an object at the cursor: `member(rawKey)` reads each value.
    template <typename Member>
    bool object(Member&& member) {
        whitespace();
        if (peek() != '{') return false;
        ++m_at;
        if (take('}')) return true;
        do {
            whitespace();
            std::string_view key;
            bool escaped = false;
            if (!string(key, escaped) || !take(':')) return false;
            whitespace();
            // Keys are matched as written; an escaped key is no name the meter reads.
            if (!member(escaped ? std::string_view() : key)) return false;
        } while (take(','));
        return take('}');
    }

    // A string value, unescaped into `buffer` when it holds escapes; any other value is checked and
    // gives none.
    bool text(int depth, std::optional<std::string_view>& out, std::string& buffer) {
        out.reset();
        whitespace();
        if (peek() != '"') return skip(depth);
        std::string_view raw;
        bool escaped = false;
        if (!string(raw, escaped)) return false;
        if (!escaped) {
            out = raw;
            return true;
        }
        unescape(raw, buffer);
        out = buffer;
        return true;
    }

    // A number as a whole count: fractions are dropped, values beyond 64 bits are held at the
    // limits; any other value is checked and counts 0.
    bool count(int depth, int64_t& out) {
        out = 0;
        whitespace();
        const unsigned char c = peek();
        if (c != '-' && (c < '0' || c > '9')) return skip(depth);
        return number(&out);
    }

    bool isObject() {
        whitespace();
        return peek() == '{';
    }

private:
    const unsigned char* m_at;
    const unsigned char* const m_end;

    bool literal(std::string_view word) {
        if (size_t(m_end - m_at) < word.size() || std::memcmp(m_at, word.data(), word.size()) != 0)
            return false;
        m_at += word.size();
        return true;
    }

    bool memberKey() {
        whitespace();
        std::string_view key;
        bool escaped = false;
        return string(key, escaped) && take(':');
    }

    static int hexDigit(unsigned char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool hex4(unsigned& value) {
        if (m_end - m_at < 4) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigit(m_at[i]);
            if (digit < 0) return false;
            value = value * 16 + unsigned(digit);
        }
        m_at += 4;
        return true;
    }

    // An escape at the cursor: only the ones JSON has, surrogates in pairs.
    bool escape() {
        if (m_end - m_at < 2) return false;
        const unsigned char e = m_at[1];
        m_at += 2;
        if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't')
            return true;
        unsigned unit = 0;
        if (e != 'u' || !hex4(unit)) return false;
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit < 0xD800 || unit > 0xDBFF) return true;
        unsigned low = 0;
        if (m_end - m_at < 2 || m_at[0] != '\\' || m_at[1] != 'u') return false;
        m_at += 2;
        return hex4(low) && low >= 0xDC00 && low <= 0xDFFF;
    }

    // The text of a string already checked by string().
    static void unescape(std::string_view raw, std::string& out) {
        out.clear();
        const auto unit = [&raw](size_t at) {
            unsigned value = 0;
            for (size_t i = at; i < at + 4; ++i) value = value * 16 + unsigned(hexDigit(uint8_t(raw[i])));
            return value;
        };
        for (size_t at = 0; at < raw.size();) {
            const char c = raw[at];
            if (c != '\\') {
                out.push_back(c);
                ++at;
                continue;
            }
            const char e = raw[at + 1];
            at += 2;
            switch (e) {
                case 'b':
                    out.push_back('\b');
                    continue;
                case 'f':
                    out.push_back('\f');
                    continue;
                case 'n':
                    out.push_back('\n');
                    continue;
                case 'r':
                    out.push_back('\r');
                    continue;
                case 't':
                    out.push_back('\t');
                    continue;
                case 'u':
                    break;
                default:
                    out.push_back(e);
                    continue;
            }
            unsigned code = unit(at);
            at += 4;
            if (code >= 0xD800 && code <= 0xDBFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
                at += 6;
            }
            if (code < 0x80) {
                out.push_back(char(code));
            } else if (code < 0x800) {
                out.push_back(char(0xC0 | (code >> 6)));
                out.push_back(char(0x80 | (code & 0x3F)));
            } else if (code < 0x10000) {
                out.push_back(char(0xE0 | (code >> 12)));
                out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
                out.push_back(char(0x80 | (code & 0x3F)));
            } else {
                out.push_back(char(0xF0 | (code >> 18)));
                out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
                out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
                out.push_back(char(0x80 | (code & 0x3F)));
            }
        }
    }

    bool digit() const { return m_at < m_end && *m_at >= '0' && *m_at <= '9'; }

    // A JSON number; with `out`, its value as a whole count. One beyond the range of a double is
    // refused, as JSON parsers do.
    bool number(int64_t* out) {
        const unsigned char* const begin = m_at;
        const bool negative = peek() == '-';
        if (negative) ++m_at;
        if (!digit()) return false;
        uint64_t whole = 0;
        bool overflow = false;
        const unsigned char* const wholeBegin = m_at;
        if (*m_at == '0') {
            ++m_at;
        } else {
            while (digit()) {
                const unsigned d = *m_at++ - '0';
                overflow = overflow || __builtin_mul_overflow(whole, 10, &whole) ||
                           __builtin_add_overflow(whole, d, &whole);
            }
        }
        const size_t wholeDigits = size_t(m_at - wholeBegin);
        bool fraction = false, exponent = false;
        if (peek() == '.') {
            ++m_at;
            if (!digit()) return false;
            while (digit()) ++m_at;
            fraction = true;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_at;
            if (peek() == '+' || peek() == '-') ++m_at;
            if (!digit()) return false;
            while (digit()) ++m_at;
            exponent = true;
        }
        // Only an exponent or some 300 digits can take a number past a double.
        if (!out && !exponent && wholeDigits < 300) return true;

        constexpr int64_t max = std::numeric_limits<int64_t>::max();
        constexpr int64_t min = std::numeric_limits<int64_t>::min();
        if (out && !fraction && !exponent && !overflow) {
            if (!negative)
                *out = whole <= uint64_t(max) ? int64_t(whole) : max;
            else
                *out = whole <= uint64_t(max) ? -int64_t(whole) : min;
            return true;
        }
        const char* const text = reinterpret_cast<const char*>(begin + (negative ? 1 : 0));
        double real = 0;
        const auto [end, error] = std::from_chars(text, reinterpret_cast<const char*>(m_at), real);
        if (error == std::errc::result_out_of_range) {
            if (!tiny(text, reinterpret_cast<const char*>(m_at))) return false;
            real = 0;
        } else if (error != std::errc() || end != reinterpret_cast<const char*>(m_at)) {
            return false;
        }
        if (!out) return true;
        if (negative) real = -real;
        if (real >= 9223372036854775807.0)
            *out = max;
        else if (real <= -9223372036854775808.0)
            *out = min;
        else
            *out = static_cast<int64_t>(real);
        return true;
    }

    // Whether a number that no double holds is too close to zero rather than too large: the power
    // of ten of its first significant digit is negative.
    static bool tiny(const char* text, const char* end) {
        int64_t power = -1;
        bool significant = false, inFraction = false;
        const char* at = text;
        for (; at < end && *at != 'e' && *at != 'E'; ++at) {
            if (*at == '.') {
                inFraction = true;
            } else if (!significant && *at != '0') {
                significant = true;
                if (!inFraction) ++power;
            } else if (significant && !inFraction) {
                ++power;
            } else if (!significant && inFraction) {
                --power;
            }
        }
        int64_t scale = 0;
        if (at < end) {
            ++at;
            const bool down = *at == '-';
            if (*at == '-' || *at == '+') ++at;
            for (; at < end; ++at) scale = std::min<int64_t>(scale * 10 + (*at - '0'), int64_t(1) << 40);
            if (down) scale = -scale;
        }
        return power + scale < 0;
    }
};

// cache_creation_input_tokens minus the 1-hour writes when that leaves at least one token.
int64_t fiveMinuteWrites(int64_t creation, int64_t oneHour) {
    int64_t difference = 0;
    if (__builtin_sub_overflow(creation, oneHour, &difference)) {
        return oneHour < 0 ? std::numeric_limits<int64_t>::max() : 0;
    }
    return difference >= 1 ? difference : 0;
}

struct Usage {
    int64_t input = 0;
    int64_t creation = 0;
    int64_t oneHour = 0;
    int64_t read = 0;
    int64_t output = 0;
    bool fast = false;
};

struct MessageFields {
    std::optional<std::string_view> id;
    std::optional<std::string_view> model;
    bool hasUsage = false;
    Usage usage;
};

bool digits(std::string_view text, size_t from, size_t count, int& value) {
    if (from + count > text.size()) return false;
    value = 0;
    for (size_t i = from; i < from + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}  // namespace

std::optional<QDateTime> parseInternetDateTime(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digits(text, 0, 4, year) || text.size() < 20 || text[4] != '-' || !digits(text, 5, 2, month) ||
        text[7] != '-' || !digits(text, 8, 2, day) || text[10] != 'T' || !digits(text, 11, 2, hour) ||
        text[13] != ':' || !digits(text, 14, 2, minute) || text[16] != ':' || !digits(text, 17, 2, second) ||
        text[19] != '.') {
        return std::nullopt;
    }
    size_t at = 20;
    int millis = 0;
    int fractionDigits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        // Finer than a millisecond is dropped.
        if (fractionDigits < 3) millis = millis * 10 + (text[at] - '0');
        ++fractionDigits;
        ++at;
    }
    if (fractionDigits == 0) return std::nullopt;
    for (int i = fractionDigits; i < 3; ++i) millis *= 10;

    int offsetSeconds = 0;
    if (at + 1 == text.size() && text[at] == 'Z') {
        offsetSeconds = 0;
    } else if (at + 6 == text.size() && (text[at] == '+' || text[at] == '-') && text[at + 3] == ':') {
        int offsetHours = 0, offsetMinutes = 0;
        if (!digits(text, at + 1, 2, offsetHours) || !digits(text, at + 4, 2, offsetMinutes) ||
            offsetHours > 23 || offsetMinutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60 * (text[at] == '-' ? -1 : 1);
    } else {
        return std::nullopt;
    }

    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millis);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

namespace {

constexpr std::string_view kUsageKey = "\"usage\"";

// The full comparison of the candidate starts in `bits`, lowest first.
inline const char* confirm(const char* at, const char* last, unsigned bits) {
    while (bits != 0) {
        const char* candidate = at + __builtin_ctz(bits);
        if (candidate > last) return nullptr;
        if (std::memcmp(candidate, kUsageKey.data(), kUsageKey.size()) == 0) return candidate;
        bits &= bits - 1;
    }
    return nullptr;
}

#if defined(__x86_64__)
// Candidate starts are a quote, then 'u', then 'g' three bytes later: rare in transcript text, so
// few reach the full comparison. `last` is the last place the key can start; loads reach up to 35
// bytes past it.
__attribute__((target("avx2"))) const char* findAvx2(const char* from, const char* last) {
    const __m256i quote = _mm256_set1_epi8('"');
    const __m256i u = _mm256_set1_epi8('u');
    const __m256i g = _mm256_set1_epi8('g');
    for (const char* at = from; at <= last; at += 32) {
        const __m256i a = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), quote);
        const __m256i b = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1)), u);
        const __m256i c = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 4)), g);
        const auto bits =
            static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(_mm256_and_si256(a, b), c)));
        if (bits != 0) {
            if (const char* found = confirm(at, last, bits)) return found;
        }
    }
    return nullptr;
}

const char* findSse2(const char* from, const char* last) {
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i u = _mm_set1_epi8('u');
    const __m128i g = _mm_set1_epi8('g');
    for (const char* at = from; at <= last; at += 16) {
        const __m128i a = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), quote);
        const __m128i b = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), u);
        const __m128i c = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 4)), g);
        const auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_and_si128(a, b), c)));
        if (bits != 0) {
            if (const char* found = confirm(at, last, bits)) return found;
        }
    }
    return nullptr;
}
#endif

}  // namespace

const char* UsageLineParser::findUsageKey(const char* from, const char* to) {
    if (to - from < static_cast<ptrdiff_t>(kUsageKey.size())) return nullptr;
    const char* const last = to - kUsageKey.size();
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? findAvx2(from, last) : findSse2(from, last);
#else
    return static_cast<const char*>(
        ::memmem(from, static_cast<size_t>(to - from), kUsageKey.data(), kUsageKey.size()));
#endif
}

// Unescaped texts of the last line; the views of its record point here when the line's own bytes
// would not do.
struct UsageLineParser::Impl {
    std::string id;
    std::string model;
    std::string scratch;
};

UsageLineParser::UsageLineParser() : m_impl(std::make_unique<Impl>()) {}

UsageLineParser::~UsageLineParser() = default;

void UsageLineParser::trim() {
    if (m_impl->id.capacity() + m_impl->model.capacity() + m_impl->scratch.capacity() > kKeptCapacity)
        m_impl = std::make_unique<Impl>();
}

namespace {

bool readUsage(Reader& reader, std::string& scratch, Usage& out) {
    constexpr int depth = 3;
    return reader.object([&](std::string_view key) {
        if (key == "input_tokens") return reader.count(depth, out.input);
        if (key == "output_tokens") return reader.count(depth, out.output);
        if (key == "cache_read_input_tokens") return reader.count(depth, out.read);
        if (key == "cache_creation_input_tokens") return reader.count(depth, out.creation);
        if (key == "cache_creation") {
            out.oneHour = 0;
            if (!reader.isObject()) return reader.skip(depth);
            return reader.object([&](std::string_view name) {
                if (name == "ephemeral_1h_input_tokens") return reader.count(depth + 1, out.oneHour);
                return reader.skip(depth + 1);
            });
        }
        if (key == "speed") {
            std::optional<std::string_view> speed;
            if (!reader.text(depth, speed, scratch)) return false;
            out.fast = speed == "fast";
            return true;
        }
        return reader.skip(depth);
    });
}

bool readMessage(Reader& reader, std::string& id, std::string& model, std::string& scratch,
                 MessageFields& out) {
    constexpr int depth = 2;
    return reader.object([&](std::string_view key) {
        if (key == "id") return reader.text(depth, out.id, id);
        if (key == "model") return reader.text(depth, out.model, model);
        if (key == "usage") {
            out.hasUsage = false;
            out.usage = {};
            if (!reader.isObject()) return reader.skip(depth);
            if (!readUsage(reader, scratch, out.usage)) return false;
            out.hasUsage = true;
            return true;
        }
        return reader.skip(depth);
    });
}

}  // namespace

bool UsageLineParser::parse(const char* line, size_t size, size_t capacity, bool wantTimestamp,
                            UsageRecord& record) {
    record = UsageRecord{};
    if (capacity < size + padding) return false;
    // Text outside strings is checked byte by byte below; this covers what lies inside them.
    if (!simdjson::validate_utf8(line, size)) return false;

    // One pass over the top level: "type" follows "message" in assistant records, so both are
    // collected and judged at the end. Nothing is kept from a line that turns out malformed.
    Reader reader(line, size);
    Impl& texts = *m_impl;
    bool assistant = false;
    bool hasMessage = false;
    MessageFields message;
    std::optional<QDateTime> timestamp;
    constexpr int depth = 1;
    const bool read = reader.object([&](std::string_view key) {
        if (key == "type") {
            std::optional<std::string_view> type;
            if (!reader.text(depth, type, texts.scratch)) return false;
            assistant = type == "assistant";
            return true;
        }
        if (key == "message") {
            hasMessage = false;
            message = {};
            if (!reader.isObject()) return reader.skip(depth);
            if (!readMessage(reader, texts.id, texts.model, texts.scratch, message)) return false;
            hasMessage = true;
            return true;
        }
        if (wantTimestamp && key == "timestamp") {
            std::optional<std::string_view> text;
            if (!reader.text(depth, text, texts.scratch)) return false;
            timestamp.reset();
            if (text) timestamp = parseInternetDateTime(*text);
            return true;
        }
        return reader.skip(depth);
    });
    // Trailing bytes after the object make the line invalid JSON.
    reader.whitespace();
    if (!read || !reader.atEnd()) return false;

    record.timestamp = timestamp;
    if (assistant && hasMessage && message.hasUsage && message.model && !message.model->starts_with('<')) {
        record.counted = true;
        record.id = message.id;
        record.model = *message.model;
        record.input = message.usage.input;
        record.read = message.usage.read;
        record.output = message.usage.output;
        record.write1h = message.usage.oneHour;
        record.write5m = fiveMinuteWrites(message.usage.creation, message.usage.oneHour);
        record.fast = message.usage.fast;
    }
    return true;
}

}  // namespace pippet
