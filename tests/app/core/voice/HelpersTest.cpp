// SPDX-License-Identifier: MIT
#include "voice/GeminiResponse.h"
#include "voice/HTTP.h"
#include "voice/Multipart.h"
#include "voice/WAV.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

namespace pippet {
namespace {

// Checks voice helpers without a network: error bodies become short messages, transcripts are
// accepted or refused, forms and WAV bytes are built, and Gemini replies are reduced to content
// items. Several tests run a table through one static call and stream the input or its name into
// the failure text, so a broken row can be found. WAV is tested both ways: the output of wrap is
// inspected at fixed offsets, and read is fed wrapped samples and files from wavFile. Parsing
// turns malformed JSON into an empty object, so a typo in a reply shows up as missing content.
QJsonObject parse(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

TEST(ErrorMessage, FirstMatchingRuleWins) {
    // The rows fix the order of the rules: a text in error, then detail, then message, then the
    // whole body. An error object without a message falls through to the next rule. A detail list
    // is used if all its entries are objects, so [] gives an empty text and hides message, while
    // [1,{"msg":"A"}] falls through to it. Entries without msg are skipped when joining. The last
    // row shows an invalid UTF-8 byte becoming U+FFFD.
    const struct {
        const char* body;
        const char* detail;
    } rows[] = {
        {R"({"error":{"message":"Invalid key","type":"auth"}})", "Invalid key"},
        {R"({"error":"Invalid key"})", "Invalid key"},
        {R"({"error":{"code":7},"message":"fallback"})", "fallback"},
        {R"({"detail":{"message":"Voice not found","status":"voice_not_found"}})", "Voice not found"},
        {R"({"detail":{"status":"x"},"message":"from message"})", "from message"},
        {R"({"detail":"Not authenticated"})", "Not authenticated"},
        {R"({"detail":[{"msg":"A"},{"loc":["body"]},{"msg":"B"}]})", "A; B"},
        {R"({"detail":[],"message":"never used"})", ""},
        {R"({"detail":[1,{"msg":"A"}],"message":"list of mixed"})", "list of mixed"},
        {R"({"message":"  padded \n"})", "padded"},
        {R"({"other":1})", R"({"other":1})"},
        {R"([{"error":"x"}])", R"([{"error":"x"}])"},
        {"  <html>Bad Gateway</html>\n", "<html>Bad Gateway</html>"},
        {"", ""},
        {"caf\xc3\xa9 \xff!", "caf\xc3\xa9 \xef\xbf\xbd!"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(HTTP::errorMessage(row.body), QString::fromUtf8(row.detail)) << row.body;
    }
}

TEST(ErrorMessage, LongBodiesKeep300UserPerceivedCharacters) {
    // 6 + 1987 + 7 bytes make 2000, far beyond the limit of 300.
    const QByteArray page = "<html>" + QByteArray(1987, 'x') + "</html>";
    ASSERT_EQ(page.size(), 2000);
    // The added whitespace must be trimmed before counting; otherwise the newline and space would
    // use up two of the 300 characters.
    const QString detail = HTTP::errorMessage("\n " + page + " \n");
    EXPECT_EQ(detail, QString::fromUtf8(page.left(300)) + QChar(0x2026));

    // A family emoji is one character made of seven code points; it is never cut in half.
    const QString family =
        QString::fromUtf8("\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7");
    QString text;
    // One family more than the limit, so the last one is replaced by the ellipsis. Counting UTF-16
    // units or code points instead would cut much earlier.
    for (int i = 0; i < 301; ++i) text += family;
    EXPECT_EQ(HTTP::errorMessage(text.toUtf8()), text.left(family.size() * 300) + QChar(0x2026));
    QString exact;
    // The limit is inclusive: exactly 300 characters come back whole, with no ellipsis.
    for (int i = 0; i < 300; ++i) exact += family;
    EXPECT_EQ(HTTP::errorMessage(exact.toUtf8()), exact);
}

TEST(HttpString, OnlyATextIsATranscript) {
    EXPECT_EQ(HTTP::string(QJsonValue("hi"), "OpenAI").value(), "hi");
    // A number, a null, a missing value and a list holding a text are all refused rather than
    // converted, and the error begins with the service name passed in.
    for (const QJsonValue& value :
         {QJsonValue(3), QJsonValue(), QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonArray{"hi"})}) {
        const auto result = HTTP::string(value, "xAI");
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, "xAI: the response contains no transcript.");
    }
}

TEST(Multipart, BodyFormAndAttach) {
    // A fixed boundary makes the body predictable byte for byte; the default constructor picks a
    // new one each time.
    Multipart form(QStringLiteral("Boundary-TEST"));
    form.add("model", "whisper-1");
    form.add("languages[]", "pt");
    // The explicit length keeps the zero byte. Without it the array would end at the zero and hold
    // 4 bytes instead of 6, and binary audio would go untested.
    form.addFile("file", "audio.wav", "audio/wav", QByteArray("RIFF\0\x01", 6));
    const QByteArray before = form.body();

    HttpRequest request(QUrl("https://example.invalid/x"));
    form.attach(request);
    EXPECT_EQ(request.header("Content-Type"), "multipart/form-data; boundary=Boundary-TEST");
    EXPECT_EQ(request.body(),
              "--Boundary-TEST\r\nContent-Disposition: form-data; name=\"model\"\r\n\r\nwhisper-1\r\n"
              "--Boundary-TEST\r\nContent-Disposition: form-data; name=\"languages[]\"\r\n\r\npt\r\n"
              "--Boundary-TEST\r\nContent-Disposition: form-data; name=\"file\"; filename=\"audio.wav\"\r\n"
              "Content-Type: audio/wav\r\n\r\n" +
                  QByteArray("RIFF\0\x01", 6) + "\r\n--Boundary-TEST--\r\n");
    // attach finishes a copy: the form itself is unchanged and can be attached again.
    EXPECT_EQ(form.body(), before);

    // Hex digits must be upper case and grouped 8-4-4-4-12, the layout of a UUID.
    const QRegularExpression shape("^Boundary-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    const Multipart a, b;
    EXPECT_TRUE(shape.match(a.boundary()).hasMatch()) << a.boundary().toStdString();
    EXPECT_NE(a.boundary(), b.boundary());
    EXPECT_TRUE(a.body().isEmpty());
}

// Reads without a bounds check, so offset + 4 must not exceed the size of the array. The offset
// need not be aligned.
quint32 u32(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}
quint16 u16(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

TEST(Wav, HeaderFields) {
    const QByteArray pcm(32000, '\x07');
    const auto wav = WAV::wrap(pcm, 16000);
    ASSERT_TRUE(wav);
    // Stops the test on a wrong size, since the reads below rely on all 44 header bytes being
    // there.
    ASSERT_EQ(wav->size(), 44 + 32000);
    EXPECT_EQ(wav->left(4), "RIFF");
    // The RIFF size leaves out its own 8-byte prefix: 44 + 32000 - 8 = 32036.
    EXPECT_EQ(u32(*wav, 4), 36u + 32000u);
    EXPECT_EQ(wav->mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(*wav, 16), 16u);
    EXPECT_EQ(u16(*wav, 20), 1);
    EXPECT_EQ(u16(*wav, 22), 1);
    EXPECT_EQ(u32(*wav, 24), 16000u);
    // Bytes per second are rate times channels times bytes per sample: 16000 * 1 * 2 = 32000. That
    // equals the data size here only because the sample lasts one second.
    EXPECT_EQ(u32(*wav, 28), 32000u);
    EXPECT_EQ(u16(*wav, 32), 2);
    EXPECT_EQ(u16(*wav, 34), 16);
    EXPECT_EQ(wav->mid(36, 4), "data");
    EXPECT_EQ(u32(*wav, 40), 32000u);
    EXPECT_EQ(wav->mid(44), pcm);

    // No samples still give a complete header, with a data size of 0 and a RIFF size of 36.
    const auto empty = WAV::wrap({}, 24000);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 44);
    EXPECT_EQ(u32(*empty, 40), 0u);
    EXPECT_EQ(u32(*empty, 4), 36u);
}

TEST(Wav, RatesTheHeaderCannotHoldGiveNothing) {
    // The byte rate sets the upper bound, not the rate itself: 2147483647 * 2 = 4294967294 still
    // fits in 32 bits, while one more would give 4294967296 and wrap to 0.
    const auto highest = WAV::wrap("ab", 2147483647);
    ASSERT_TRUE(highest);
    EXPECT_EQ(u32(*highest, 24), 2147483647u);
    EXPECT_EQ(u32(*highest, 28), 4294967294u);
    // Zero fits the header and is accepted, so wrap checks what can be stored, not what can be
    // played.
    EXPECT_TRUE(WAV::wrap("ab", 0));
    // The check has to happen in 64 bits: 4294967296 narrowed to 32 bits would become 0 and pass.
    for (qint64 rate : {qint64(-1), qint64(2147483648), qint64(4294967296),
                        std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()}) {
        EXPECT_FALSE(WAV::wrap("ab", rate)) << rate;
    }
}

// A WAV file with a chosen format chunk, a padded odd-sized extra chunk and a data size.
QByteArray wavFile(quint16 format, quint16 channels, quint32 rate, quint16 bits, const QByteArray& data,
                   quint32 dataSize) {
    // These two hide the functions of the same name above and do the reverse, turning a number
    // into little-endian bytes.
    auto u16 = [](quint16 v) { QByteArray b(2, 0); qToLittleEndian(v, b.data()); return b; };
    auto u32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
    QByteArray fmt = u16(format) + u16(channels) + u32(rate) + u32(rate * channels * bits / 8) +
                     u16(channels * bits / 8) + u16(bits);
    // RIFF chunks start at even offsets, so the 3 bytes of "abc" are followed by a pad byte that
    // the chunk size does not count. A reader that skips only 3 bytes would miss "fmt ". The data
    // size is written as given, even if it disagrees with the data.
    QByteArray body = "WAVE" + QByteArray("LIST") + u32(3) + "abc" + QByteArray(1, 0) + "fmt " + u32(16) + fmt +
                      "data" + u32(dataSize) + data;
    return "RIFF" + u32(body.size()) + body;
}

TEST(Wav, ReadDecodesWhatCloudVoicesSend) {
    QByteArray pcm(4, 0);
    qToLittleEndian<qint16>(-2, pcm.data());
    qToLittleEndian<qint16>(300, pcm.data() + 2);
    const auto mono = WAV::read(*WAV::wrap(pcm, 24000));
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->sampleRate, 24000);
    EXPECT_EQ(mono->channels, 1);
    EXPECT_EQ(mono->samples, (std::vector<qint16>{-2, 300}));

    // Stereo float with an extra chunk first; a streamed file's data size says "unknown" (all ones).
    QByteArray floats(16, 0);
    const float values[] = {1.0f, -1.0f, 0.5f, 2.0f};
    for (int i = 0; i < 4; ++i) qToLittleEndian(values[i], floats.data() + 4 * i);
    // Format 3 is IEEE float. Two channels of 4 bytes make a frame of 8, so 16 bytes hold 2
    // frames; the count must come from the bytes present, not from the stated size.
    const auto stereo = WAV::read(wavFile(3, 2, 44100, 32, floats, 0xFFFFFFFF));
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->channels, 2);
    EXPECT_EQ(stereo->frames(), 2);
    // Floats are scaled by 32767 and truncated, so 0.5 gives 16383 from 16383.5. Values beyond
    // full scale are clamped, so 2.0 gives 32767 instead of overflowing.
    EXPECT_EQ(stereo->samples, (std::vector<qint16>{32767, -32767, 16383, 32767}));

    // 8-bit WAV samples are unsigned with silence at 128: 0x80 becomes 0, and 0xff becomes (255 -
    // 128) * 256 = 32512.
    const auto eightBit = WAV::read(wavFile(1, 1, 8000, 8, QByteArray("\x80\xff", 2), 2));
    ASSERT_TRUE(eightBit);
    EXPECT_EQ(eightBit->samples, (std::vector<qint16>{0, 127 << 8}));
}

TEST(Wav, ReadRefusesWhatItCannotPlay) {
    const QByteArray two(4, 1);
    // The wavFile rows depart from a playable mono 16-bit file at 8000 Hz. Cutting at 30 bytes
    // ends inside the size field of the format chunk, which starts at offset 24 after the RIFF
    // header and the padded extra chunk.
    const struct {
        const char* name;
        QByteArray file;
    } rows[] = {
        {"not a WAV", QByteArray("ID3\x04 an mp3 file")},
        {"RIFF of another kind", QByteArray("RIFF\x04\0\0\0AVI LIST")},
        {"compressed samples", wavFile(2, 1, 8000, 4, two, 4)},
        {"no channels", wavFile(1, 0, 8000, 16, two, 4)},
        {"absurd rate", wavFile(1, 1, 5, 16, two, 4)},
        {"no samples", wavFile(1, 1, 8000, 16, {}, 0)},
        {"header cut short", wavFile(1, 1, 8000, 16, two, 4).left(30)},
        {"data before format", QByteArray("RIFF\x10\0\0\0WAVEdata\x02\0\0\0ab")},
    };
    for (const auto& row : rows) EXPECT_FALSE(WAV::read(row.file)) << row.name;
}

TEST(GeminiResponse, ContentItemsFromEachShape) {
    // A list counts only if its entries are objects: steps holding [1] gives way to outputs, and
    // parts holding a 2 gives nothing. A usable steps list without model output yields an empty
    // list even when candidates has text. Output items pass through unchanged, while parts of the
    // first candidate are rewritten: inlineData becomes an audio item, with empty strings for
    // absent fields, and anything else becomes a text item.
    const struct {
        const char* reply;
        const char* items;  // the expected list as JSON
    } rows[] = {
        // steps decide alone: only model outputs, only content lists of objects
        {R"({"steps":[{"type":"user_input","content":[{"type":"text","text":"no"}]},
                     {"type":"model_output","content":[{"type":"text","text":"A"}]},
                     {"type":"thought","content":[]},
                     {"type":"model_output","content":"not a list"},
                     {"type":"model_output","content":[{"type":"audio","data":"AAA="}]}],
            "outputs":[{"type":"text","text":"ignored"}]})",
         R"([{"type":"text","text":"A"},{"type":"audio","data":"AAA="}])"},
        {R"({"steps":[{"type":"user_input"}],"candidates":[{"content":{"parts":[{"text":"x"}]}}]})", "[]"},
        {R"({"steps":[1],"outputs":[{"type":"text","text":"O"}]})", R"([{"type":"text","text":"O"}])"},
        {R"({"outputs":[{"type":"text","text":"O"},{"kind":"odd"}]})",
         R"([{"type":"text","text":"O"},{"kind":"odd"}])"},
        {R"({"candidates":[{"content":{"parts":[{"text":"A"},{"inlineData":{"mimeType":"audio/L16;rate=8000","data":"AQI="}},
                                               {"inlineData":{}},{"thought":true}]}},
                          {"content":{"parts":[{"text":"second candidate"}]}}]})",
         R"([{"type":"text","text":"A"},{"type":"audio","data":"AQI=","mime_type":"audio/L16;rate=8000"},
             {"type":"audio","data":"","mime_type":""},{"type":"text","text":""}])"},
        {R"({"candidates":[]})", "[]"},
        {R"({"candidates":[{"content":"text"}]})", "[]"},
        {R"({"candidates":[{"content":{"parts":[{"text":"A"},2]}}]})", "[]"},
        {R"({"text":"top level"})", "[]"},
    };
    for (const auto& row : rows) {
        QJsonArray actual;
        for (const QJsonObject& item : GeminiResponse::contentItems(parse(row.reply))) actual.append(item);
        // Comparing as JSON arrays checks the order of the items but not the order of keys within
        // them.
        EXPECT_EQ(actual, QJsonDocument::fromJson(row.items).array()) << row.reply;
    }
}

TEST(GeminiResponse, TextJoinsTextItems) {
    EXPECT_EQ(
        GeminiResponse::text(parse(R"({"candidates":[{"content":{"parts":[{"text":"A"},{"text":"B"}]}}]})")),
        "AB");
    // A text item whose text is no string is skipped without spoiling the others.
    EXPECT_EQ(
        GeminiResponse::text(parse(R"({"outputs":[{"type":"text","text":5},{"type":"text","text":"C"}]})")),
        "C");
    // An empty text is still a result; the cases below, without a single usable text, give no
    // result at all.
    EXPECT_EQ(GeminiResponse::text(parse(R"({"outputs":[{"type":"text","text":""}]})")), "");
    EXPECT_FALSE(GeminiResponse::text(parse(R"({"outputs":[{"type":"audio","data":"AA=="}]})")));
    EXPECT_FALSE(GeminiResponse::text(parse(R"({"outputs":[{"type":"text","text":null}]})")));
    EXPECT_FALSE(GeminiResponse::text(parse("{}")));
}

}  // namespace
}  // namespace pippet
