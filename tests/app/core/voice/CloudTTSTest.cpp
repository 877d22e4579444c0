// SPDX-License-Identifier: MIT
#include "VoiceTestSupport.h"

#include "voice/WAV.h"

#include <QJsonArray>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace pippet::test {
namespace {

// Checks cloud speech synthesis from both ends: the request each provider receives, and the audio
// bytes, file extension or error message handed back. A test queues a reply before it calls
// synthesize, then compares the recorded request with an exact expected body; the failure helper
// wraps the same steps for replies that must be rejected. Much of the detail lies in how speed,
// voice and model are adjusted for each provider, and in how audio is recovered from raw bytes,
// Base64 in JSON or bare PCM. One test swaps the queue for a responder so that several calls can
// overlap.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// JSON has no notation for NaN or infinity, so a speed like this must be replaced before the body
// is built.
constexpr double inf = std::numeric_limits<double>::infinity();

// Extends the server fixture with a shortcut for the error cases.
class CloudTextToSpeech : public VoiceServerTest {
protected:
    // Plays one reply to a call with default model and voice and returns the error message. An
    // unexpected success is recorded as a failure and gives an empty string, so error() is never
    // read from a successful result. Each message is also checked for the API key, which must not
    // leak into text shown to a user.
    QString failure(TTSProvider provider, const CannedReply& reply) {
        server.enqueue(reply);
        const auto result = synthesize(provider, "", "", 1.0, fakeKey, "hi");
        EXPECT_FALSE(result);
        if (result) return {};
        EXPECT_FALSE(result.error().message.contains(fakeKey));
        return result.error().message;
    }
};

// In the 44-byte WAV header the sample rate is a little-endian 32-bit value at offset 24. The
// input must hold at least 28 bytes; the caller checks the size first.
quint32 rateOf(const QByteArray& wav) {
    return qFromLittleEndian<quint32>(wav.constData() + 24);
}

// Wraps the items in the "outputs" shape, one of the reply forms accepted from Gemini.
QByteArray geminiReply(const QJsonArray& outputs) {
    return QJsonDocument(QJsonObject{{"outputs", outputs}}).toJson(QJsonDocument::Compact);
}

// Takes data that is already Base64 text, so a test can also pass malformed text. The MIME type is
// a QJsonValue so that it can be left out or given as something other than a string, such as the
// number 16000.
QJsonObject audioItem(const QByteArray& data, const QJsonValue& mimeType = QJsonValue::Undefined) {
    QJsonObject item{{"type", "audio"}, {"data", QString::fromLatin1(data)}};
    if (!mimeType.isUndefined()) item.insert("mime_type", mimeType);
    return item;
}

TEST_F(CloudTextToSpeech, OpenAIDefaultsAndSpeedRange) {
    // Usable speeds are held within 0.25 to 4.0, so 0.1 becomes 0.25 and 7 becomes 4.0. Zero,
    // negative and non-finite values mean no valid choice and become 1.0: -2 is not raised to
    // 0.25.
    const std::pair<double, double> speeds[] = {{1.0, 1.0}, {0.1, 0.25}, {7, 4.0},   {nan, 1.0},  {inf, 1.0},
                                                {-2, 1.0},  {0, 1.0},    {1.5, 1.5}, {0.25, 0.25}};
    for (const auto& [given, sent] : speeds) {
        server.enqueue(CannedReply::bytes(200, "audio/mpeg", "ID3\x04mp3"));
        // Blank model and voice select the defaults expected below, while the text to speak keeps
        // its surrounding whitespace.
        const auto result = synthesize(TTSProvider::openai, " ", "\n", given, fakeKey, "  Hello, world.\n");
        ASSERT_TRUE(result) << given;
        EXPECT_EQ(result->data, "ID3\x04mp3");
        EXPECT_EQ(result->fileExtension, "mp3");
        const RecordedRequest& request = server.requests().constLast();
        EXPECT_EQ(request.target, "/v1/audio/speech");
        EXPECT_EQ(request.header("Authorization"), "Bearer " + fakeKey.toUtf8());
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        // Unlike the ElevenLabs and xAI requests, this one carries the speed even when it is 1.0.
        EXPECT_EQ(jsonBody(request), QJsonObject({{"model", "gpt-4o-mini-tts"},
                                                  {"input", "  Hello, world.\n"},
                                                  {"voice", "marin"},
                                                  {"response_format", "mp3"},
                                                  {"speed", sent}}))
            << given;
    }
}

TEST_F(CloudTextToSpeech, ElevenLabsVoiceInThePathAndSpeedSettings) {
    // Speed is held within 0.7 to 1.2, so 1.5 is sent as 1.2 and 0.5 as 0.7. A value as close to
    // normal as 1.0005 sends no settings, and neither do the eleven_v3 and eleven_v4_preview
    // models at any speed listed. The voice is percent-encoded as a whole: "/" becomes "%2F", and
    // a "%2F" already in the name becomes "%252F", so it is not decoded back into a slash.
    const struct {
        QString model;
        QString voice;
        double speed;
        QByteArray target;
        QJsonValue settings;  // undefined: none sent
    } rows[] = {
        {"", "", 1.0005, "/v1/text-to-speech/JBFqnCBsd6RMkjVDRZzb?output_format=mp3_44100_128",
         QJsonValue::Undefined},
        {"", "my voice", 1.5, "/v1/text-to-speech/my%20voice?output_format=mp3_44100_128",
         QJsonObject{{"speed", 1.2}}},
        {"eleven_multilingual_v2", "v1", 0.5, "/v1/text-to-speech/v1?output_format=mp3_44100_128",
         QJsonObject{{"speed", 0.7}}},
        {"eleven_v3", "v1", 1.5, "/v1/text-to-speech/v1?output_format=mp3_44100_128", QJsonValue::Undefined},
        {"eleven_v4_preview", "v1", 0.2, "/v1/text-to-speech/v1?output_format=mp3_44100_128",
         QJsonValue::Undefined},
        // Voices from the settings stay one path segment, whatever they hold.
        {"", "../../v1/user", 1.0, "/v1/text-to-speech/..%2F..%2Fv1%2Fuser?output_format=mp3_44100_128",
         QJsonValue::Undefined},
        {"", "a/b?x=1#f", 1.0, "/v1/text-to-speech/a%2Fb%3Fx%3D1%23f?output_format=mp3_44100_128",
         QJsonValue::Undefined},
        {"", "Zo\u00eb%2F", 1.0, "/v1/text-to-speech/Zo%C3%AB%252F?output_format=mp3_44100_128",
         QJsonValue::Undefined},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.voice.toStdString());
        server.enqueue(CannedReply::bytes(200, "audio/mpeg", "mp3"));
        const auto result =
            synthesize(TTSProvider::elevenlabs, row.model, row.voice, row.speed, fakeKey, "Hi");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->fileExtension, "mp3");
        const RecordedRequest& request = server.requests().constLast();
        EXPECT_EQ(request.target, row.target);
        EXPECT_EQ(request.header("xi-api-key"), fakeKey.toUtf8());
        EXPECT_EQ(request.header("Accept"), "audio/mpeg");
        const QJsonObject body = jsonBody(request);
        EXPECT_EQ(body.value("text"), "Hi");
        EXPECT_EQ(body.value("model_id"), row.model.isEmpty() ? "eleven_flash_v2_5" : row.model);
        // value() gives undefined for a missing key, so the rows marked undefined check that the
        // settings are absent.
        EXPECT_EQ(body.value("voice_settings"), row.settings);
    }
    // A voice of dots would climb out of the path once the URL is normalised.
    for (const QString& voice : {QString(".."), QString(".")}) {
        // Percent-encoding leaves dots unchanged, so these two names have to be refused outright.
        const auto result = synthesize(TTSProvider::elevenlabs, "", voice, 1.0, fakeKey, "Hi");
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, "ElevenLabs: invalid voice identifier.");
    }
    // One request for each of the eight rows; the two refused voices must have added none.
    EXPECT_EQ(server.requests().size(), 8);
}

TEST_F(CloudTextToSpeech, XaiRequestCarriesNoModel) {
    // A speed within about a thousandth of 1.0 is left out, as 1.0009 shows. The rest are held
    // within 0.5 to 2.0: 0.3 is sent as 0.5, 3 as 2.0, and 1.25 passes unchanged.
    const std::pair<double, QJsonValue> speeds[] = {
        {1.0, QJsonValue::Undefined}, {1.0009, QJsonValue::Undefined}, {0.3, 0.5}, {3, 2.0}, {1.25, 1.25}};
    for (const auto& [given, sent] : speeds) {
        server.enqueue(CannedReply::bytes(200, "audio/mpeg", "mp3"));
        // A model is passed in, yet the expected body has no field for it; the whole-body
        // comparison would fail if it were sent.
        ASSERT_TRUE(synthesize(TTSProvider::xai, "some-model", "", given, fakeKey, "Hi"));
        const RecordedRequest& request = server.requests().constLast();
        EXPECT_EQ(request.target, "/v1/tts");
        EXPECT_EQ(request.header("Authorization"), "Bearer " + fakeKey.toUtf8());
        QJsonObject expected{{"text", "Hi"},
                             {"voice_id", "eve"},
                             {"language", "auto"},
                             {"output_format", QJsonObject{{"codec", "mp3"}}}};
        if (!sent.isUndefined()) expected.insert("speed", sent);
        EXPECT_EQ(jsonBody(request), expected) << given;
    }
}

TEST_F(CloudTextToSpeech, XaiReplyForms) {
    const QByteArray riff = *WAV::wrap("\x01\x02", 24000);
    // The reply is either the audio itself or JSON with the audio in Base64. A declared audio type
    // is taken at its word, so WAV bytes sent as audio/mpeg keep the "mp3" extension; decoded JSON
    // audio is told apart by its content instead. Without a content type the body decides. Stray
    // characters in the Base64 are skipped: "SUQz", a newline, "AA==" and "!" still give the four
    // bytes of "ID3" and a zero.
    const struct {
        CannedReply reply;
        QByteArray data;
        const char* extension;
    } rows[] = {
        {CannedReply::bytes(200, "audio/mpeg", riff), riff, "mp3"},
        {CannedReply::bytes(200, "", "ID3raw"), "ID3raw", "mp3"},
        {CannedReply::json(200, R"({"audio":")" + riff.toBase64() + R"("})"), riff, "wav"},
        {CannedReply::bytes(200, "application/json; charset=utf-8", R"({"audio":"SUQzAA=="})"),
         QByteArray("ID3\0", 4), "mp3"},
        {CannedReply::bytes(200, "", R"({"audio":"SUQz\nAA==!"})"), QByteArray("ID3\0", 4), "mp3"},
    };
    for (const auto& row : rows) {
        server.enqueue(row.reply);
        const auto result = synthesize(TTSProvider::xai, "", "", 1.0, fakeKey, "Hi");
        ASSERT_TRUE(result) << row.reply.body.toStdString();
        EXPECT_EQ(result->data, row.data);
        EXPECT_EQ(result->fileExtension, row.extension);
    }
    // Each body ends in the same message, truncated JSON included. "SUQzA" leaves a single
    // character over, which cannot form a byte, and "S=UQ" has padding in the middle; "!!!" has
    // nothing left once the stray characters are dropped.
    for (const QByteArray& body : {QByteArray(R"({"audio":"SUQz)"), QByteArray(R"(["SUQzAA=="])"),
                                   QByteArray(R"({"audio":12})"), QByteArray(R"({"audio":"SUQzA"})"),
                                   QByteArray(R"({"audio":"S=UQ"})"), QByteArray(R"({"audio":"!!!"})"),
                                   QByteArray(R"({"audio":""})"), QByteArray(R"({"data":"SUQzAA=="})")}) {
        EXPECT_EQ(failure(TTSProvider::xai, CannedReply::json(200, body)),
                  "xAI: the response contains no audio.")
            << body.toStdString();
    }
}

TEST_F(CloudTextToSpeech, GeminiRequestBody) {
    const QByteArray pcm("\x10\x00\x20\x00", 4);
    server.enqueue(
        CannedReply::json(200, geminiReply({audioItem(pcm.toBase64(), "audio/L16;codec=pcm;rate=24000")})));
    // The voice is trimmed to "Puck" but the text keeps its spaces. The speed of 3.0 has no place
    // in this request and must vanish without an error.
    ASSERT_TRUE(synthesize(TTSProvider::gemini, "", " Puck ", 3.0, fakeKey, " Hi "));
    const RecordedRequest& request = onlyRequest();
    EXPECT_EQ(request.target, "/v1beta/interactions");
    EXPECT_EQ(request.header("x-goog-api-key"), fakeKey.toUtf8());
    EXPECT_EQ(jsonBody(request),
              QJsonObject(
                  {{"model", "gemini-3.8-flash-tts"},
                   {"input", QJsonArray{QJsonObject{
                                 {"type", "user_input"},
                                 {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", " Hi "}}}}}}},
                   {"response_format", QJsonObject{{"type", "audio"}}},
                   {"generation_config",
                    QJsonObject{{"speech_config", QJsonArray{QJsonObject{{"voice", "Puck"}}}}}}}));
    EXPECT_FALSE(request.body.contains("speed"));
}

TEST_F(CloudTextToSpeech, GeminiAudioItems) {
    const QByteArray pcm("\x10\x00\x20\x00\x30\x00", 6);
    // Its header says 8000 Hz on purpose, to differ from the rate announced when it is used
    // further down.
    const QByteArray riff = *WAV::wrap(pcm, 8000);
    // The rate comes from the "rate" parameter of the MIME type and falls back to 24000 when the
    // type is missing, not a string or holds no readable number. A number too long to parse also
    // falls back, whereas 4294967296 parses but exceeds 32 bits, so that item is passed over.
    // "Rate=8000;rate=11025;x" gives 11025. In the junk row "-" and "_" are dropped too, not read
    // as the URL variant of Base64.
    const struct {
        QJsonArray items;
        quint32 rate;
        QByteArray samples;
    } rows[] = {
        {{audioItem(pcm.toBase64(), "audio/L16;codec=pcm;rate=24000")}, 24000, pcm},
        {{audioItem(pcm.toBase64(), "audio/L16;codec=pcm;rate=16000")}, 16000, pcm},
        {{audioItem(pcm.toBase64(), "audio/L16;codec=pcm")}, 24000, pcm},
        {{audioItem(pcm.toBase64())}, 24000, pcm},
        {{audioItem(pcm.toBase64(), 16000)}, 24000, pcm},
        {{audioItem(pcm.toBase64(), "audio/L16;rate=x")}, 24000, pcm},
        {{audioItem(pcm.toBase64(), "audio/L16;rate=99999999999999999999999")}, 24000, pcm},
        {{audioItem(pcm.toBase64(), "audio/L16;Rate=8000;rate=11025;x")}, 11025, pcm},
        // skipped: no data, empty data, not Base64, not audio
        {{QJsonObject{{"type", "audio"}}, audioItem(""), audioItem("@@@"), audioItem("AB"),
          QJsonObject{{"type", "text"}, {"data", QString::fromLatin1(pcm.toBase64())}},
          audioItem(pcm.toBase64(), "audio/L16;rate=16000")},
         16000,
         pcm},
        // junk characters inside the Base64 are ignored
        {{audioItem(pcm.toBase64().insert(2, " \n*-_").append("\r\n"), "rate=22050")}, 22050, pcm},
        // a rate the header cannot hold makes the item unusable; the next one is used
        {{audioItem(pcm.toBase64(), "audio/L16;rate=4294967296"), audioItem(pcm.toBase64(), "rate=8000")},
         8000,
         pcm},
    };
    for (const auto& row : rows) {
        server.enqueue(CannedReply::json(200, geminiReply(row.items)));
        const auto result = synthesize(TTSProvider::gemini, "", "", 1.0, fakeKey, "Hi");
        ASSERT_TRUE(result) << QJsonDocument(row.items).toJson().toStdString();
        EXPECT_EQ(result->fileExtension, "wav");
        // Bare PCM gets a 44-byte header, so six bytes of samples make a 50-byte file. The check
        // is fatal because rateOf reads inside that header.
        ASSERT_EQ(result->data.size(), 44 + row.samples.size());
        EXPECT_EQ(rateOf(result->data), row.rate);
        EXPECT_EQ(result->data.mid(44), row.samples);
    }

    // Already a WAV file: used as it is.
    server.enqueue(CannedReply::json(200, geminiReply({audioItem(riff.toBase64(), "audio/wav;rate=24000")})));
    // The announced rate of 24000 disagrees with the 8000 in the file. An unchanged result shows
    // that the audio was neither wrapped a second time nor had its header rewritten.
    const auto wav = synthesize(TTSProvider::gemini, "", "", 1.0, fakeKey, "Hi");
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->data, riff);
    EXPECT_EQ(wav->fileExtension, "wav");

    // The generateContent shape works the same way.
    server.enqueue(CannedReply::json(
        200,
        R"({"candidates":[{"content":{"parts":[{"inlineData":{"mimeType":"audio/L16;codec=pcm;rate=24000","data":")" +
            pcm.toBase64() + R"("}}]}}]})"));
    // This shape spells its keys "inlineData" and "mimeType", yet the result must equal the same
    // PCM wrapped at 24000 Hz.
    const auto candidate = synthesize(TTSProvider::gemini, "", "", 1.0, fakeKey, "Hi");
    ASSERT_TRUE(candidate);
    EXPECT_EQ(candidate->data, *WAV::wrap(pcm, 24000));
}

TEST_F(CloudTextToSpeech, GeminiWithoutUsableAudio) {
    const QString noAudio = "Gemini: the response contains no audio.";
    EXPECT_EQ(failure(TTSProvider::gemini,
                      CannedReply::json(200, geminiReply({QJsonObject{{"type", "text"}, {"text", "no"}}}))),
              noAudio);
    EXPECT_EQ(failure(TTSProvider::gemini, CannedReply::json(200, geminiReply({audioItem("####")}))),
              noAudio);
    // 2147483648 fits in 32 bits, but a WAV header also stores the byte rate, which at two bytes
    // per 16-bit sample would be 4294967296 and does not fit. The item is refused, not played at
    // the default rate.
    EXPECT_EQ(failure(TTSProvider::gemini,
                      CannedReply::json(200, geminiReply({audioItem("AAAA", "rate=2147483648")}))),
              noAudio);
    // An empty object is valid JSON and so merely lacks audio; HTML and cut-off JSON, checked
    // next, count as a wrong format.
    EXPECT_EQ(failure(TTSProvider::gemini, CannedReply::json(200, "{}")), noAudio);
    EXPECT_EQ(failure(TTSProvider::gemini, CannedReply::bytes(200, "text/html", "<html>ok</html>")),
              "Gemini: unexpected response format.");
    EXPECT_EQ(failure(TTSProvider::gemini, CannedReply::json(200, R"({"outputs":[)")),
              "Gemini: unexpected response format.");
    // With an HTTP error the status and the service's own message are reported, in place of a
    // complaint about missing audio.
    EXPECT_EQ(
        failure(
            TTSProvider::gemini,
            CannedReply::json(
                403,
                R"({"error":{"code":403,"message":"Method doesn't allow unregistered callers.","status":"PERMISSION_DENIED"}})")),
        "Gemini: HTTP 403, Method doesn't allow unregistered callers.");
}

TEST_F(CloudTextToSpeech, OpenRouterSendsNoSpeed) {
    server.enqueue(CannedReply::bytes(200, "audio/mpeg", "mp3-bytes"));
    // A speed of 2.0 is given, but the exact body below has no field for it.
    const auto result = synthesize(TTSProvider::openrouter, "", "", 2.0, fakeKey, "Hi");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->data, "mp3-bytes");
    EXPECT_EQ(result->fileExtension, "mp3");
    const RecordedRequest& request = onlyRequest();
    EXPECT_EQ(request.target, "/api/v1/audio/speech");
    EXPECT_EQ(request.header("Authorization"), "Bearer " + fakeKey.toUtf8());
    EXPECT_EQ(jsonBody(request), QJsonObject({{"model", "google/gemini-3.8-flash-tts"},
                                              {"input", "Hi"},
                                              {"voice", "Kore"},
                                              {"response_format", "mp3"}}));
}

TEST_F(CloudTextToSpeech, OverlappingCallsEachGetTheirOwnAudio) {
    // The speaker asks for the next chunk while the current one is still on its way.
    server.setResponder([](const RecordedRequest& request) {
        // Echoes the input text in the audio, so each reply shows which request it belongs to. A
        // fixed queue could not tell a mix-up from a correct result.
        return CannedReply::bytes(200, "audio/mpeg",
                                  "mp3:" + jsonBody(request).value("input").toString().toUtf8());
    });
    QObject context;
    QStringList received;
    const QStringList chunks{"First sentence.", "Second sentence.", "Third one."};
    for (const QString& chunk : chunks) {
        // The loop does not wait between calls, so all three are under way before the event loop
        // delivers a reply.
        CloudTTS::synthesize(
            TTSProvider::openai, "", "", 1.0, fakeKey, chunk, &context,
            [&received, chunk](VoiceResult<SynthesizedAudio> audio) {
                // The chunk is captured by value and paired with the audio received. An error is
                // added as well, so the count still reaches three and the comparison shows what
                // went wrong.
                received << (audio ? chunk + "=" + QString::fromUtf8(audio->data) : audio.error().message);
            });
    }
    ASSERT_TRUE(spinUntil([&] { return received.size() == chunks.size(); }));
    // Replies may finish in any order; only the pairing matters, so the list is sorted before
    // comparison.
    received.sort();
    EXPECT_EQ(received, QStringList({"First sentence.=mp3:First sentence.",
                                     "Second sentence.=mp3:Second sentence.", "Third one.=mp3:Third one."}));
}

TEST_F(CloudTextToSpeech, RefusedBeforeAnyRequest) {
    // The system provider is refused even with a usable key. A key with a line break inside would
    // start a header line of its own in the request, so it is rejected, not trimmed or cut.
    const struct {
        TTSProvider provider;
        QString key;
        QString message;
    } rows[] = {
        {TTSProvider::system, fakeKey, "System speech synthesis is not a cloud provider."},
        {TTSProvider::openai, " \n", "OpenAI: API key is missing."},
        {TTSProvider::gemini, "", "Google Gemini: API key is missing."},
        {TTSProvider::elevenlabs, "", "ElevenLabs: API key is missing."},
        {TTSProvider::xai, "", "xAI (Grok): API key is missing."},
        {TTSProvider::openrouter, "", "OpenRouter: API key is missing."},
        {TTSProvider::elevenlabs, "abc\r\nX-Injected: 1", "ElevenLabs: API key contains invalid characters."},
    };
    for (const auto& row : rows) {
        const auto result = synthesize(row.provider, "", "", 1.0, row.key, "Hi");
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, row.message);
    }
    // The refusals are made before anything is sent, so the server must have seen no request at
    // all.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(CloudTextToSpeech, TransportFailuresNameTheService) {
    // Keeps the wait for the silent reply to 200 ms; it must be set before that request starts.
    HTTP::setTimeout(std::chrono::milliseconds(200));
    EXPECT_EQ(failure(TTSProvider::xai, CannedReply::silent()), "xAI: the request timed out.");
    // The closing reply is both fallback and queued reply, so a repeated attempt would be closed
    // as well.
    server.setFallback(CannedReply::close());
    EXPECT_EQ(failure(TTSProvider::openai, CannedReply::close()), "OpenAI: Connection closed");
    // Replaces the closing fallback before the next case. Should a request go beyond its queued
    // reply, it would show up as an HTTP 500 message.
    server.setFallback(CannedReply::json(500, "{}"));
    // A status code of 0 is no valid HTTP status, so the reply is rejected although its one-byte
    // body is complete.
    EXPECT_EQ(
        failure(TTSProvider::elevenlabs, CannedReply::raw("HTTP/1.1 0 X\r\nContent-Length: 1\r\n\r\nx")),
        "ElevenLabs: invalid response.");
    // A 200 status alone is not enough: without any bytes there is nothing to play, so this is an
    // error and not empty audio.
    EXPECT_EQ(failure(TTSProvider::openrouter, CannedReply::bytes(200, "audio/mpeg", "")),
              "OpenRouter: empty response.");
    EXPECT_EQ(
        failure(TTSProvider::openai, CannedReply::json(429, R"({"error":{"message":"Rate limit reached"}})")),
        "OpenAI: HTTP 429, Rate limit reached");
}

}  // namespace
}  // namespace pippet::test
