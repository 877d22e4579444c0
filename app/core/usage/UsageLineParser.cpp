// SPDX-License-Identifier: MIT
#include "usage/UsageLineParser.h"

#include <simdjson.h>

#include <cstring>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace pippet {

namespace od = simdjson::ondemand;

static_assert(UsageLineParser::padding >= simdjson::SIMDJSON_PADDING);

namespace {

// Memory kept between lines; a parser grown past this by one huge line is replaced.
constexpr size_t kKeptCapacity = 1 << 20;

// Whether the text of a string, from after its opening quote to its closing one, is valid JSON: no
// control characters, and only the escapes JSON has, surrogates in pairs. The on-demand parser
// checks neither for a string it does not unescape. The line's structure is already known to be
// sound, so the closing quote is there.
bool validString(const char* text) {
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    const auto hex4 = [](const unsigned char* p, unsigned& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = p[i];
            int digit = -1;
            if (c >= '0' && c <= '9') digit = c - '0';
            if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            if (digit < 0) return false;
            value = value * 16 + unsigned(digit);
        }
        return true;
    };
    for (;;) {
#if defined(__x86_64__)
        // Sixteen bytes at a time while none is a quote, a backslash or a control character. The
        // line's padding makes reading past its end safe.
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i control = _mm_set1_epi8(0x1f);
        for (;;) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i special =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, backslash), _mm_cmpeq_epi8(bytes, quote)),
                             _mm_cmpeq_epi8(_mm_min_epu8(bytes, control), bytes));
            const int mask = _mm_movemask_epi8(special);
            if (mask != 0) {
                at += __builtin_ctz(unsigned(mask));
                break;
            }
            at += 16;
        }
#endif
        const unsigned char c = *at;
        if (c == '"') return true;
        if (c < 0x20) return false;
        if (c != '\\') {
            ++at;
            continue;
        }
        const unsigned char e = at[1];
        if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't') {
            at += 2;
            continue;
        }
        unsigned unit = 0;
        if (e != 'u' || !hex4(at + 2, unit)) return false;
        at += 6;
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            unsigned low = 0;
            if (at[0] != '\\' || at[1] != 'u' || !hex4(at + 2, low) || low < 0xDC00 || low > 0xDFFF) return false;
            at += 6;
        }
    }
}

// Consumes a value the meter does not need, checking that it is valid JSON all the same: a line
// broken only inside such a value is no JSON, and is not counted.
simdjson::error_code skip(od::value value, int depth = 0) {
    if (depth > 1024) return simdjson::DEPTH_ERROR;
    od::json_type type;
    if (auto error = value.type().get(type)) return error;
    switch (type) {
        case od::json_type::object: {
            od::object object;
            if (auto error = value.get_object().get(object)) return error;
            for (auto result : object) {
                od::field field;
                if (auto error = std::move(result).get(field)) return error;
                if (!validString(field.key().raw())) return simdjson::STRING_ERROR;
                if (auto error = skip(field.value(), depth + 1)) return error;
            }
            return simdjson::SUCCESS;
        }
        case od::json_type::array: {
            od::array array;
            if (auto error = value.get_array().get(array)) return error;
            for (auto result : array) {
                od::value element;
                if (auto error = std::move(result).get(element)) return error;
                if (auto error = skip(element, depth + 1)) return error;
            }
            return simdjson::SUCCESS;
        }
        case od::json_type::string: {
            od::raw_json_string text;
            if (auto error = value.get_raw_json_string().get(text)) return error;
            return validString(text.raw()) ? simdjson::SUCCESS : simdjson::STRING_ERROR;
        }
        case od::json_type::number: {
            double number = 0;
            return value.get_double().get(number);
        }
        case od::json_type::boolean: {
            bool flag = false;
            return value.get_bool().get(flag);
        }
        case od::json_type::null: {
            bool null = false;
            if (auto error = value.is_null().get(null)) return error;
            return null ? simdjson::SUCCESS : simdjson::N_ATOM_ERROR;
        }
    }
    return simdjson::INCORRECT_TYPE;
}

// Reads a string value, or checks and skips a value of another type (its text is then nothing).
simdjson::error_code readString(od::value value, std::optional<std::string_view>& out) {
    out.reset();
    od::json_type type;
    if (auto error = value.type().get(type)) return error;
    if (type != od::json_type::string) return skip(value);
    std::string_view text;
    if (auto error = value.get_string().get(text)) return error;
    out = text;
    return simdjson::SUCCESS;
}

// A JSON number as a whole count: fractions are dropped, anything that is not a number counts 0,
// and values beyond 64 bits are held at the limits instead of overflowing.
simdjson::error_code tokenCount(od::value value, int64_t& count) {
    count = 0;
    od::json_type type;
    if (auto error = value.type().get(type)) return error;
    if (type != od::json_type::number) return skip(value);
    int64_t integer = 0;
    if (value.get_int64().get(integer) == simdjson::SUCCESS) {
        count = integer;
        return simdjson::SUCCESS;
    }
    uint64_t unsignedInteger = 0;
    if (value.get_uint64().get(unsignedInteger) == simdjson::SUCCESS) {
        count = std::numeric_limits<int64_t>::max();
        return simdjson::SUCCESS;
    }
    // Not even a double: the number is malformed, and so is the line.
    double real = 0;
    if (auto error = value.get_double().get(real)) return error;
    if (real >= 9223372036854775807.0)
        count = std::numeric_limits<int64_t>::max();
    else if (real <= -9223372036854775808.0)
        count = std::numeric_limits<int64_t>::min();
    else
        count = static_cast<int64_t>(real);
    return simdjson::SUCCESS;
}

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

// The key of a field, checked like any string of the line; its raw text for matching.
simdjson::error_code keyOf(od::field& field, od::raw_json_string& key) {
    key = field.key();
    return validString(key.raw()) ? simdjson::SUCCESS : simdjson::STRING_ERROR;
}

simdjson::error_code readUsage(od::object usage, Usage& out) {
    for (auto result : usage) {
        od::field field;
        if (auto error = std::move(result).get(field)) return error;
        od::raw_json_string key;
        if (auto error = keyOf(field, key)) return error;
        od::value value = field.value();
        simdjson::error_code error = simdjson::SUCCESS;
        if (key.unsafe_is_equal("input_tokens")) {
            error = tokenCount(value, out.input);
        } else if (key.unsafe_is_equal("output_tokens")) {
            error = tokenCount(value, out.output);
        } else if (key.unsafe_is_equal("cache_read_input_tokens")) {
            error = tokenCount(value, out.read);
        } else if (key.unsafe_is_equal("cache_creation_input_tokens")) {
            error = tokenCount(value, out.creation);
        } else if (key.unsafe_is_equal("cache_creation")) {
            out.oneHour = 0;
            od::json_type type;
            if ((error = value.type().get(type))) return error;
            if (type != od::json_type::object) {
                error = skip(value);
            } else {
                od::object creation;
                if ((error = value.get_object().get(creation))) return error;
                for (auto inner : creation) {
                    od::field entry;
                    if ((error = std::move(inner).get(entry))) return error;
                    od::raw_json_string name;
                    if ((error = keyOf(entry, name))) return error;
                    if (name.unsafe_is_equal("ephemeral_1h_input_tokens"))
                        error = tokenCount(entry.value(), out.oneHour);
                    else
                        error = skip(entry.value());
                    if (error) return error;
                }
            }
        } else if (key.unsafe_is_equal("speed")) {
            std::optional<std::string_view> speed;
            error = readString(value, speed);
            out.fast = speed == "fast";
        } else {
            error = skip(value);
        }
        if (error) return error;
    }
    return simdjson::SUCCESS;
}

struct MessageFields {
    std::optional<std::string_view> id;
    std::optional<std::string_view> model;
    bool hasUsage = false;
    Usage usage;
};

simdjson::error_code readMessage(od::object message, MessageFields& out) {
    for (auto result : message) {
        od::field field;
        if (auto error = std::move(result).get(field)) return error;
        od::raw_json_string key;
        if (auto error = keyOf(field, key)) return error;
        od::value value = field.value();
        simdjson::error_code error = simdjson::SUCCESS;
        if (key.unsafe_is_equal("id")) {
            error = readString(value, out.id);
        } else if (key.unsafe_is_equal("model")) {
            error = readString(value, out.model);
        } else if (key.unsafe_is_equal("usage")) {
            out.hasUsage = false;
            out.usage = {};
            od::json_type type;
            if ((error = value.type().get(type))) return error;
            if (type != od::json_type::object) {
                error = skip(value);
            } else {
                od::object usage;
                if ((error = value.get_object().get(usage))) return error;
                if ((error = readUsage(usage, out.usage))) return error;
                out.hasUsage = true;
            }
        } else {
            error = skip(value);
        }
        if (error) return error;
    }
    return simdjson::SUCCESS;
}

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

struct UsageLineParser::Impl {
    od::parser parser;
};

UsageLineParser::UsageLineParser() : m_impl(std::make_unique<Impl>()) {}

UsageLineParser::~UsageLineParser() = default;

void UsageLineParser::trim() {
    if (m_impl->parser.capacity() > kKeptCapacity) m_impl = std::make_unique<Impl>();
}

bool UsageLineParser::parse(const char* line, size_t size, size_t capacity, bool wantTimestamp,
                            UsageRecord& record) {
    record = UsageRecord{};
    od::document document;
    if (m_impl->parser.iterate(simdjson::padded_string_view(line, size, capacity)).get(document))
        return false;
    od::object object;
    if (document.get_object().get(object)) return false;

    // One pass over the top level: "type" follows "message" in assistant records, so both are
    // collected and judged at the end. Nothing is kept from a line that turns out malformed.
    bool assistant = false;
    bool hasMessage = false;
    MessageFields message;
    std::optional<QDateTime> timestamp;
    for (auto result : object) {
        od::field field;
        if (std::move(result).get(field)) return false;
        od::raw_json_string key;
        if (keyOf(field, key)) return false;
        od::value value = field.value();
        simdjson::error_code error = simdjson::SUCCESS;
        if (key.unsafe_is_equal("type")) {
            std::optional<std::string_view> type;
            error = readString(value, type);
            assistant = type == "assistant";
        } else if (key.unsafe_is_equal("message")) {
            hasMessage = false;
            message = {};
            od::json_type type;
            if (value.type().get(type)) return false;
            if (type != od::json_type::object) {
                error = skip(value);
            } else {
                od::object inner;
                if (value.get_object().get(inner) || readMessage(inner, message)) return false;
                hasMessage = true;
            }
        } else if (wantTimestamp && key.unsafe_is_equal("timestamp")) {
            std::optional<std::string_view> text;
            error = readString(value, text);
            timestamp.reset();
            if (text) timestamp = parseInternetDateTime(*text);
        } else {
            error = skip(value);
        }
        if (error) return false;
    }
    // Trailing bytes after the object make the line invalid JSON.
    const char* trailing = nullptr;
    if (document.current_location().get(trailing) == simdjson::SUCCESS) return false;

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
