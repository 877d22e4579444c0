// SPDX-License-Identifier: MIT
#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "UsageTestSupport.h"
#include "usage/UsageLineParser.h"
#include "usage/UsageMeter.h"

using namespace pippet;
using namespace pippet::test;

namespace {

// Feeds broken, extreme and unfinished input to UsageMeter, UsageLineParser and
// parseInternetDateTime, and checks what still counts. The fixture gives each test its own folder,
// transcript path and meter. Meter tests append bytes to a file and compare the snapshot from
// refreshNow; repeated refreshes of one meter show what it carries over between reads. Parser
// tests skip the file and pass a line in a buffer with padding behind it.
struct Malformed : testing::Test {
    QTemporaryDir dir;
    QString path;
    UsageMeter meter;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("t.jsonl");
    }
};

// Ends a hand-written line with its newline, for records too broken to come from a JSON builder.
QByteArray raw(const char* line) {
    return QByteArray(line) + '\n';
}

TEST_F(Malformed, BadLinesAreDroppedAndGoodOnesCountedOnce) {
    QByteArray garbage;
    // 7919 is odd, so each run of 256 steps visits every byte value once, and 4096 steps do so 16
    // times. Newlines are replaced by zero to keep the garbage on one line.
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919) % 256 == '\n' ? 0 : (i * 7919) % 256);
    const QByteArray good = assistant("good", "claude-opus-4-5", {.input = 100, .output = 10});
    append(path, garbage + "\n" + good);
    append(path, QByteArray(6 << 20, ' ') + "\"" + QByteArray(100, 'x') + "\"\n");           // a 6 MB line
    // About three million open brackets: a parser that recursed once per bracket without a limit
    // would run out of stack.
    append(path, "{\"type\":\"assistant\",\"message\":" + QByteArray(3 << 20, '[') + "\n");  // deep nesting
    append(path, good);  // the same message again
    // The usage here is well formed, but the record type is unknown, so its 5 output tokens must
    // not appear in the total.
    append(
        path,
        raw(R"({"type":"frobnicate","message":{"id":"u","model":"claude-opus-4-5","usage":{"output_tokens":5}}})"));
    // One closing brace is missing here. The line after it has all its braces but carries extra
    // text behind the object.
    append(
        path,
        raw(R"({"type":"assistant","message":{"id":"t","model":"claude-opus-4-5","usage":{"output_tokens":5}})"));
    append(
        path,
        raw(R"({"type":"assistant","message":{"id":"v","model":"claude-opus-4-5","usage":{"output_tokens":5}}} trailing)"));
    append(path, raw(R"([{"type":"assistant"}])"));
    append(path, raw(R"("just text")"));
    // From here on the JSON is valid but a field has the wrong kind: a number as model, a list as
    // usage, then a list as type.
    append(path, raw(R"({"type":"assistant","message":{"id":"w","model":7,"usage":{"output_tokens":5}}})"));
    append(path, raw(R"({"type":"assistant","message":{"id":"x","model":"claude-opus-4-5","usage":[1,2]}})"));
    append(
        path,
        raw(R"({"type":["assistant"],"message":{"id":"y","model":"claude-opus-4-5","usage":{"output_tokens":5}}})"));
    append(path, raw("\xff\xfe{\"type\":\"assistant\"}"));
    append(path, "\n\n\r\n");
    // A line ending in CR LF is still a record.
    append(path, assistant("crlf", "claude-opus-4-5", {.input = 1000}).chopped(1) + "\r\n");
    const UsageSnapshot snapshot = refreshNow(meter, path);
    // 100 from the good line, counted once although it was appended twice, plus 1000 from the CR
    // LF line. Any of the broken lines with 5 output tokens would push the output above 10.
    EXPECT_EQ(snapshot.input, 1100);
    EXPECT_EQ(snapshot.output, 10);
    EXPECT_EQ(snapshot.models, QStringList{"claude-opus-4-5"});
}

// Lines broken only inside values the meter has no use for are no JSON either: none is counted, and
// none has a different verdict when its timestamp is read.
TEST(UsageLine, ALineBrokenAnywhereIsNoRecord) {
    // Stops inside the usage object, after the token count. Each tail goes on from there, so a
    // parser that trusted what it had read before the break would wrongly count 5 tokens.
    const std::string prefix = R"({"type":"assistant","message":{"id":"m","model":"claude-opus-4-5",)"
                               R"("usage":{"output_tokens":5)";
    // Some tails break a limit rather than the grammar: -1e400 is beyond the range of a double,
    // and 1100 nested lists are too deep, while the next test has 1000 accepted.
    const std::string broken[] = {
        R"(,"x":tru}},"timestamp":"2025-01-02T03:04:05.678Z"})",
        R"(,"x":{"a" 1}}},"timestamp":"2025-01-02T03:04:05.678Z"})",
        R"(}},"content":[1 2],"timestamp":"2025-01-02T03:04:05.678Z"})",
        R"(}},"content":{"a":1:2},"timestamp":"2025-01-02T03:04:05.678Z"})",
        R"(}},"text":"bad \q escape","timestamp":"2025-01-02T03:04:05.678Z"})",
        R"(}},"text":"lone \ud800","timestamp":"2025-01-02T03:04:05.678Z"})",
        std::string("}},\"text\":\"tab") + '\t' + R"(inside","timestamp":"2025-01-02T03:04:05.678Z"})",
        R"(}},"n":1.e5,"timestamp":"2025-01-02T03:04:05.678Z"})",
        R"(}},"timestamp":"2025-01-02T03:04:05.678Z","x":nul})",
        R"(,"cache_creation":{"ephemeral_1h_input_tokens":-}}}})",
        R"(}},"bad\xkey":1})",
        R"(}},"n":-1e400,"timestamp":"2025-01-02T03:04:05.678Z"})",
        R"(}},"n":01,"timestamp":"2025-01-02T03:04:05.678Z"})",
        "}},\"deep\":" + std::string(1100, '[') + std::string(1100, ']') + "}",
        "}},\"x\":1}\xEF\xBB\xBF",
        R"(}},"text":"cut off)",
        R"(}},"x":[1,])",
    };
    UsageLineParser parser;
    for (const std::string& tail : broken) {
        std::string line = prefix + tail;
        // Taken before the padding is added, because the parser is told the line's length and the
        // buffer's length separately.
        const size_t size = line.size();
        line.resize(size + UsageLineParser::padding, ' ');
        for (const bool withTime : {false, true}) {
            // A new record for each call, so that `counted` cannot be left over from an earlier
            // one.
            UsageRecord record;
            EXPECT_FALSE(parser.parse(line.data(), size, line.size(), withTime, record)) << tail;
            EXPECT_FALSE(record.counted) << tail;
        }
    }
    // A line cut short is judged by its own bytes, whatever lies in the buffer after it.
    const std::pair<std::string, std::string> cuts[] = {{prefix + R"(}},"text":"cut)", "\"}"},
                                                        {prefix + "}}", "}"}};
    for (const auto& [cut, rest] : cuts) {
        std::string line = cut + rest + std::string(UsageLineParser::padding, ' ');
        UsageRecord record;
        EXPECT_FALSE(parser.parse(line.data(), cut.size(), line.size(), false, record)) << cut;
    }
    // The same line, whole, is a record with all it says.
    std::string good =
        prefix +
        R"(,"x":true,"y":{"a":[1,2.5e3,null,"\u00e9\ud83d\ude00"]}}},"timestamp":"2025-01-02T03:04:05.678Z"})";
    const size_t size = good.size();
    good.resize(size + UsageLineParser::padding, ' ');
    UsageRecord record;
    // The timestamp is asked for here, and it must be filled in along with the counts.
    ASSERT_TRUE(parser.parse(good.data(), size, good.size(), true, record));
    EXPECT_TRUE(record.counted);
    EXPECT_EQ(record.output, 5);
    EXPECT_TRUE(record.timestamp.has_value());
}

// Texts the meter reads are unescaped; keys are matched as written. Nesting as deep as real JSON
// goes is read through.
TEST(UsageLine, EscapedTextsAreReadAndEscapedKeysAreNotTheOnesRead) {
    // `counted` is separate from the parser's return value: a line can be valid JSON and still
    // hold no usage that is recognised. The model and id are compared just for counted lines.
    struct Case {
        std::string line;
        bool counted;
        std::string model;
        std::optional<std::string> id;
    };
    const std::string usage = R"("usage":{"output_tokens":5})";
    const Case cases[] = {
        {R"({"type":"assistant","message":{"id":"m\"1\\","model":"claude\u002dopus\/4","usage":{"output_tokens":5}}})",
         true, "claude-opus/4", "m\"1\\"},
        {R"({"type":"assistant","message":{"id":"\ud83d\ude00\u00e9","model":"x",)" + usage + "}}", true, "x",
         "\xF0\x9F\x98\x80\xC3\xA9"},
        {R"({"type":"assist\u0061nt","message":{"model":"x",)" + usage + "}}", true, "x", std::nullopt},
        {R"({"type":"assistant","message":{"model":"x","us\u0061ge":{"output_tokens":5}}})", false, "",
         std::nullopt},
        {R"({"typ\u0065":"assistant","message":{"model":"x",)" + usage + "}}", false, "", std::nullopt},
        {R"( {"type":"assistant","message":{"model":"x",)" + usage + "}, \"deep\":" + std::string(1000, '[') +
             std::string(1000, ']') + "}\r ",
         true, "x", std::nullopt},
    };
    UsageLineParser parser;
    for (const Case& c : cases) {
        std::string line = c.line;
        const size_t size = line.size();
        // Padding with quotes instead of spaces means that a read past the line's end would meet
        // string delimiters rather than harmless blanks.
        line.resize(size + UsageLineParser::padding, '"');
        UsageRecord record;
        // True even for the lines that are not counted, since they are well-formed JSON.
        ASSERT_TRUE(parser.parse(line.data(), size, line.size(), false, record)) << c.line;
        EXPECT_EQ(record.counted, c.counted) << c.line;
        if (!c.counted) continue;
        EXPECT_EQ(record.model, c.model) << c.line;
        EXPECT_EQ(record.id, c.id) << c.line;
        EXPECT_EQ(record.output, 5) << c.line;
    }
}

TEST_F(Malformed, NumbersOfTheWrongKindCountZeroAndHugeOnesDoNotOverflow) {
    struct Case {
        const char* usage;
        // The rows fill these by position, and cacheWrite comes before cacheRead.
        qint64 input, cacheWrite, cacheRead, output;
    };
    // Strings, null and true count as 0, fractions are cut (12.9 gives 12), and values beyond 64
    // bits stop at the nearest limit. One-hour writes are taken out of the cache creation total
    // and the rest is held within range: a total of INT64_MIN with 1 one-hour write leaves 0, so
    // cacheWrite is 0 + 1 = 1.
    const Case cases[] = {
        {R"("input_tokens":"12","output_tokens":null,"cache_read_input_tokens":true)", 0, 0, 0, 0},
        {R"("input_tokens":12.9,"output_tokens":-3,"cache_read_input_tokens":1e3)", 12, 0, 1000, -3},
        {R"("cache_creation_input_tokens":50,"cache_creation":{"ephemeral_1h_input_tokens":"20"})", 0, 50, 0,
         0},
        {R"("cache_creation_input_tokens":50,"cache_creation":[20])", 0, 50, 0, 0},
        {R"("input_tokens":18446744073709551615,"output_tokens":1e300)", INT64_MAX, 0, 0, INT64_MAX},
        {R"("input_tokens":-1e300,"output_tokens":99999999999999999999999)", INT64_MIN, 0, 0, INT64_MAX},
        {R"("cache_creation_input_tokens":-9223372036854775808,"cache_creation":{"ephemeral_1h_input_tokens":1})",
         0, 1, 0, 0},
        {R"("cache_creation_input_tokens":9223372036854775807,"cache_creation":{"ephemeral_1h_input_tokens":-5})",
         0, INT64_MAX - 5, 0, 0},  // 5-minute writes held at the limit, plus -5 one-hour writes
    };
    int n = 0;
    for (const Case& c : cases) {
        // Every row reuses the message id "m", so a new meter and a new file keep the rows from
        // affecting each other.
        UsageMeter fresh;
        const QString file = dir.filePath(QString("n%1.jsonl").arg(n++));
        append(file,
               "{\"type\":\"assistant\",\"message\":{\"id\":\"m\",\"model\":\"claude-opus-4-5\",\"usage\":{" +
                   QByteArray(c.usage) + "}}}\n");
        const UsageSnapshot snapshot = refreshNow(fresh, file);
        EXPECT_EQ(snapshot.input, c.input) << c.usage;
        EXPECT_EQ(snapshot.cacheRead, c.cacheRead) << c.usage;
        EXPECT_EQ(snapshot.output, c.output) << c.usage;
        EXPECT_EQ(snapshot.cacheWrite, c.cacheWrite) << c.usage;
        // The model is listed even when each of its counts is zero.
        EXPECT_EQ(snapshot.models, QStringList{"claude-opus-4-5"}) << c.usage;
        // Derived sums wrap instead of overflowing (the sanitizer build would flag an overflow).
        EXPECT_EQ(snapshot.total(),
                  static_cast<qint64>(static_cast<quint64>(c.input) + quint64(c.cacheWrite) +
                                      quint64(c.cacheRead) + quint64(c.output)))
            << c.usage;
    }
}

TEST_F(Malformed, TruncatedLastLineIsCountedOnceWhenCompleted) {
    const QByteArray first = assistant("a", "claude-haiku-4-5", {.input = 1, .output = 1});
    const QByteArray second = assistant("b", "claude-haiku-4-5", {.input = 10, .output = 10});
    // Cut inside the record, then after its closing brace but before its newline.
    append(path, first + second.left(40));
    EXPECT_EQ(refreshNow(meter, path).total(), 2);
    // Takes the bytes from 40 up to, but not including, the last one, which is the newline: 40 +
    // (size - 41) = size - 1.
    append(path, second.mid(40, second.size() - 41));
    // The record is complete JSON by now, but without its newline it does not count yet.
    EXPECT_EQ(refreshNow(meter, path).total(), 2);
    append(path, "\n");
    // The first record's 2 tokens plus the second's 10 + 10. The refresh after it finds no new
    // bytes and must not add them again.
    EXPECT_EQ(refreshNow(meter, path).total(), 22);
    EXPECT_EQ(refreshNow(meter, path).total(), 22);
}

TEST_F(Malformed, LineBeyondTheLimitIsDroppedAndReadingGoesOn) {
    const QByteArray good = assistant("a", "claude-haiku-4-5", {.input = 1, .output = 1});
    append(path, good);
    append(path, "{\"type\":\"assistant\",\"x\":\"");
    const QByteArray block(8 << 20, 'x');
    // Writes 8 MiB blocks until their sum is greater than maxLineLength, so the line is over the
    // limit whatever that constant is.
    for (size_t written = 0; written <= UsageMeter::maxLineLength;
         written += static_cast<size_t>(block.size())) {
        append(path, block);
    }
    // The oversized line is still open at this refresh, so the meter has to remember that it is
    // inside one when the file grows.
    EXPECT_EQ(refreshNow(meter, path).total(), 2);
    // The first three bytes end the oversized line and are dropped with it; the record after them
    // adds 5 + 5 to the earlier 2.
    append(path, "\"}\n" + assistant("b", "claude-haiku-4-5", {.input = 5, .output = 5}));
    EXPECT_EQ(refreshNow(meter, path).total(), 12);
}

TEST_F(Malformed, FifoOrFolderWhereATranscriptShouldBeDoesNotHang) {
    // The subagents folder sits under the transcript's name without its extension: t.jsonl goes
    // with t/subagents. The transcript itself is never created here, so the total of 3 comes from
    // agent.jsonl.
    const QString agents = dir.filePath("t/subagents");
    ASSERT_TRUE(QDir().mkpath(agents + "/folder.jsonl"));
    // A plain open of a FIFO for reading blocks until a writer appears, and none ever does here,
    // so opening it that way would hang the refresh.
    ASSERT_EQ(::mkfifo(QFile::encodeName(agents + "/pipe.jsonl").constData(), 0600), 0);
    append(agents + "/agent.jsonl", assistant("a", "claude-haiku-4-5", {.input = 3}));
    EXPECT_EQ(refreshNow(meter, path).total(), 3);
}

TEST(InternetDateTime, NeedsFractionalSecondsAndAZone) {
    struct Case {
        const char* text;
        const char* expected;  // ISO with milliseconds in UTC, or nullptr for none
    };
    // The fraction may have one digit or more and is kept to the millisecond: .6 gives .600 and
    // .123456 gives .123. Offsets are taken off to reach UTC, so 23:30 at -01:30 is 01:00 the next
    // day. An impossible date, a space in place of the T and hour 24 are refused.
    const Case cases[] = {
        {"2025-01-02T03:04:05.678Z", "2025-01-02T03:04:05.678Z"},
        {"2025-01-02T03:04:05.6Z", "2025-01-02T03:04:05.600Z"},
        {"2025-01-02T03:04:05.123456Z", "2025-01-02T03:04:05.123Z"},
        {"2025-01-02T03:04:05.678+02:00", "2025-01-02T01:04:05.678Z"},
        {"2025-01-02T23:30:00.000-01:30", "2025-01-03T01:00:00.000Z"},
        {"2025-01-02T03:04:05Z", nullptr},
        {"2025-01-02T03:04:05.Z", nullptr},
        {"2025-01-02T03:04:05.678", nullptr},
        {"2025-02-30T03:04:05.678Z", nullptr},
        {"2025-01-02 03:04:05.678Z", nullptr},
        {"2025-01-02T24:00:00.000Z", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const auto parsed = parseInternetDateTime(c.text);
        if (!c.expected) {
            EXPECT_FALSE(parsed.has_value()) << c.text;
        } else {
            ASSERT_TRUE(parsed.has_value()) << c.text;
            // Converted to UTC first, so the comparison does not depend on which offset the parsed
            // value carries.
            EXPECT_EQ(parsed->toUTC().toString(Qt::ISODateWithMs), QString::fromLatin1(c.expected)) << c.text;
        }
    }
}

}  // namespace
