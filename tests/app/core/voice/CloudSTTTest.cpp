// SPDX-License-Identifier: MIT
#include "VoiceTestSupport.h"

#include "voice/WAV.h"

#include <QJsonArray>

namespace pippet::test {
namespace {

// Checks cloud speech recognition from both ends: the HTTP request that reaches a test server, and
// the transcript or error message that comes back. A test first queues a canned reply, then calls
// transcribe, then inspects the latest recorded request; the reply has to be in place before the
// call. Tables of cases cover how model, language and key are normalised for each provider, and
// later tests cover refusals, unusable replies and transport errors. The transcribe calls share
// this one clip, whose length is passed explicitly because its bytes include zeros that would end
// a C string early.
const QByteArray wav = *WAV::wrap(QByteArray("\x01\x00\xff\x7f\x00\x80", 6), 16000);

// Adds nothing to its base; it exists because TEST_F takes the suite name from the class.
class CloudSpeechToText : public VoiceServerTest {};

// The rows fix the rule: split at "-" or "_", take the first non-empty piece and lower-case it.
// "_fr-CA" splits into "", "fr" and "CA" and gives "fr". A code made only of separators has no
// such piece and comes back unchanged, as does an empty one. No server is involved, so this is a
// plain TEST.
TEST(CloudSTTLanguage, PrimaryLanguage) {
    const std::pair<const char*, const char*> rows[] = {
        {"pt-BR", "pt"}, {"zh_Hans", "zh"}, {"EN", "en"}, {"de", "de"},
        {"-_-", "-_-"},  {"_fr-CA", "fr"},  {"", ""},     {"sr-Latn-RS", "sr"},
    };
    for (const auto& [code, primary] : rows) EXPECT_EQ(CloudSTT::primaryLanguage(code), primary) << code;
}

// One row pairs the arguments of a call with the request expected from it, for the providers that
// take the audio as a form upload.
struct MultipartCase {
    STTProvider provider;
    // Passed on exactly as written here, padding included; a blank value stands for the provider's
    // default model.
    QString model;
    // Both nullopt and a blank string must lead to a request without a language field.
    std::optional<QString> language;
    QByteArray path;
    QByteArray keyHeader;
    QByteArray keyValue;
    QList<std::pair<QByteArray, QByteArray>> textParts;  // name, value, in order
};

TEST_F(CloudSpeechToText, MultipartRequests) {
    const QByteArray bearer = "Bearer " + fakeKey.toUtf8();
    // Model names are trimmed before use, so " whisper-1\n" is sent as "whisper-1". The model also
    // decides the language field for OpenAI: "whisper-1" gets "language", the gpt-transcribe
    // models get "languages[]". ElevenLabs names its fields differently and gets
    // "tag_audio_events" set to "false" with or without a language.
    const MultipartCase rows[] = {
        {STTProvider::openai,
         "  ",
         "pt-BR",
         "/v1/audio/transcriptions",
         "Authorization",
         bearer,
         {{"model", "gpt-transcribe"}, {"languages[]", "pt"}}},
        {STTProvider::openai,
         "gpt-transcribe-mini",
         "en_US",
         "/v1/audio/transcriptions",
         "Authorization",
         bearer,
         {{"model", "gpt-transcribe-mini"}, {"languages[]", "en"}}},
        {STTProvider::openai,
         " whisper-1\n",
         "pt-BR",
         "/v1/audio/transcriptions",
         "Authorization",
         bearer,
         {{"model", "whisper-1"}, {"language", "pt"}}},
        {STTProvider::openai,
         "whisper-1",
         " \t\n",
         "/v1/audio/transcriptions",
         "Authorization",
         bearer,
         {{"model", "whisper-1"}}},
        {STTProvider::elevenlabs,
         "",
         "DE",
         "/v1/speech-to-text",
         "xi-api-key",
         fakeKey.toUtf8(),
         {{"model_id", "scribe_v3"}, {"language_code", "de"}, {"tag_audio_events", "false"}}},
        {STTProvider::elevenlabs,
         "scribe_v2",
         std::nullopt,
         "/v1/speech-to-text",
         "xi-api-key",
         fakeKey.toUtf8(),
         {{"model_id", "scribe_v2"}, {"tag_audio_events", "false"}}},
        {STTProvider::xai,
         "   ",
         "fr-CA",
         "/v1/stt",
         "Authorization",
         bearer,
         {{"model", "grok-voice-transcribe-2.0"}, {"language", "fr"}}},
        {STTProvider::xai, "grok-x", "  ", "/v1/stt", "Authorization", bearer, {{"model", "grok-x"}}},
    };
    for (const MultipartCase& row : rows) {
        // Names the row in every failure below, since all rows share the same assertions.
        SCOPED_TRACE(row.provider.rawValue().toStdString() + " model=" + row.model.toStdString());
        // The padded text checks that the transcript is trimmed: "  hello there\n" must come back
        // as "hello there".
        server.enqueue(CannedReply::json(200, R"({"text":"  hello there\n","language":"en"})"));
        // The key goes in with spaces and a newline around it, while the expected header holds the
        // bare key, so it must be trimmed before it is sent.
        const auto result = transcribe(row.provider, row.model, "  " + fakeKey + "\n", wav, row.language);
        // A fatal check, because value() on the next line needs a successful result.
        ASSERT_TRUE(result) << result.error().message.toStdString();
        EXPECT_EQ(result.value(), "hello there");

        // Recorded requests pile up over the rows, so the one belonging to this row is the last.
        const RecordedRequest& sent = server.requests().constLast();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.target, row.path);
        EXPECT_EQ(sent.header(row.keyHeader), row.keyValue);
        const QList<FormPart> parts = parseForm(sent.header("Content-Type"), sent.body);
        // The extra part is the audio file. The check is fatal because the loop below indexes
        // parts by the length of textParts.
        ASSERT_EQ(parts.size(), row.textParts.size() + 1);
        for (qsizetype i = 0; i < row.textParts.size(); ++i) {
            EXPECT_EQ(parts[i].disposition, "form-data; name=\"" + row.textParts[i].first + "\"");
            // Text fields must carry no content type of their own; only the file part has one.
            EXPECT_TRUE(parts[i].contentType.isEmpty());
            EXPECT_EQ(parts[i].content, row.textParts[i].second);
        }
        // The file comes after all text fields, and its bytes must match the clip exactly, zeros
        // included.
        EXPECT_EQ(parts.last().disposition, R"(form-data; name="file"; filename="audio.wav")");
        EXPECT_EQ(parts.last().contentType, "audio/wav");
        EXPECT_EQ(parts.last().content, wav);
    }
}

TEST_F(CloudSpeechToText, GeminiTranscriptionModelIsConfiguredNotPrompted) {
    // The transcript is spread over two content items. They are joined without a separator and
    // trimmed afterwards: " Hallo " plus "Welt\n" gives "Hallo Welt". Trimming each piece first
    // would run the words together.
    server.enqueue(CannedReply::json(
        200,
        R"({"id":"i1","steps":[{"type":"model_output","content":[{"type":"text","text":" Hallo "},{"type":"text","text":"Welt\n"}]}]})"));
    const auto result = transcribe(STTProvider::gemini, "", fakeKey, wav, " de ");
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value(), "Hallo Welt");
    const RecordedRequest& sent = onlyRequest();
    EXPECT_EQ(sent.target, "/v1beta/interactions");
    EXPECT_EQ(sent.header("x-goog-api-key"), fakeKey.toUtf8());
    // Gemini takes the key in its own header, so no bearer header may go out beside it.
    EXPECT_FALSE(sent.hasHeader("Authorization"));
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    // None of the values sent contains a space, so a space in the body could only come from
    // indented JSON.
    EXPECT_FALSE(sent.body.contains(' ')) << "compact JSON";
    // The language " de " is trimmed and sent as a one-element array. Comparing the whole object
    // also catches a field that should not be there, such as a text prompt.
    const QJsonObject expected{
        {"model", "gemini-3.5-transcribe"},
        {"input",
         QJsonArray{QJsonObject{
             {"type", "audio"}, {"data", QString::fromLatin1(wav.toBase64())}, {"mime_type", "audio/wav"}}}},
        {"generation_config",
         QJsonObject{{"transcription_config", QJsonObject{{"mode", QJsonObject{{"type", "verbatim"}}},
                                                          {"language_codes", QJsonArray{"de"}}}}}}};
    EXPECT_EQ(jsonBody(sent), expected);
}

TEST_F(CloudSpeechToText, GeminiGeneralModelIsPrompted) {
    // A general model has no transcription settings, so the task is given in words. The language
    // is named in full here, "pt-BR", not cut to "pt" as in the form uploads; a blank or absent
    // language leaves the prompt without the extra sentence.
    const QString prompt =
        "Transcribe this audio verbatim. Output only the transcript, with no comments, labels or "
        "timestamps. If there is no speech, output nothing.";
    const struct {
        std::optional<QString> language;
        QString prompt;
        QJsonValue languageCodes;
    } rows[] = {
        {"pt-BR", prompt + " The expected language is pt-BR.", {}},
        {" ", prompt, {}},
        {std::nullopt, prompt, {}},
    };
    for (const auto& row : rows) {
        // The reply uses the "candidates" shape although the previous test is answered with
        // "steps"; both must yield the text.
        server.enqueue(CannedReply::json(200, R"({"candidates":[{"content":{"parts":[{"text":"Olá"}]}}]})"));
        const auto result = transcribe(STTProvider::gemini, "gemini-3.8-flash", fakeKey, wav, row.language);
        ASSERT_TRUE(result);
        EXPECT_EQ(result.value(), "Olá");
        const QJsonObject body = jsonBody(server.requests().constLast());
        EXPECT_EQ(body.value("model"), "gemini-3.8-flash");
        // Its absence separates this path from the dedicated transcription model, which is set up
        // through this object.
        EXPECT_FALSE(body.contains("generation_config"));
        const QJsonArray input = body.value("input").toArray();
        // The instruction comes first and the audio second; the size check guards both index
        // accesses below.
        ASSERT_EQ(input.size(), 2);
        EXPECT_EQ(input[0], QJsonObject({{"type", "text"}, {"text", row.prompt}}));
        EXPECT_EQ(input[1].toObject().value("type"), "audio");
    }
    // Without a language the transcription model gets no language codes.
    server.enqueue(CannedReply::json(200, R"({"outputs":[{"type":"text","text":"x"}]})"));
    ASSERT_TRUE(transcribe(STTProvider::gemini, "gemini-3.5-transcribe", fakeKey, wav, "  "));
    // The whole object is compared, so an empty "language_codes" array would fail here just as a
    // filled one would.
    EXPECT_EQ(
        jsonBody(server.requests().constLast()).value("generation_config"),
        QJsonObject({{"transcription_config", QJsonObject{{"mode", QJsonObject{{"type", "verbatim"}}}}}}));
}

TEST_F(CloudSpeechToText, OpenRouterJsonBody) {
    // OpenRouter gets the audio as Base64 inside a JSON body instead of a form. The language is
    // cut to its primary part, "zh_Hans" to "zh", and a blank one leaves the key out altogether.
    const std::pair<std::optional<QString>, QJsonObject> rows[] = {
        {"zh_Hans", QJsonObject{{"model", "openai/gpt-transcribe"},
                                {"input_audio", QJsonObject{{"data", QString::fromLatin1(wav.toBase64())},
                                                            {"format", "wav"}}},
                                {"language", "zh"}}},
        {"\n", QJsonObject{{"model", "openai/gpt-transcribe"},
                           {"input_audio",
                            QJsonObject{{"data", QString::fromLatin1(wav.toBase64())}, {"format", "wav"}}}}},
    };
    for (const auto& [language, expected] : rows) {
        server.enqueue(CannedReply::json(200, R"({"text":"ni hao"})"));
        ASSERT_TRUE(transcribe(STTProvider::openrouter, "", fakeKey, wav, language));
        const RecordedRequest& sent = server.requests().constLast();
        EXPECT_EQ(sent.target, "/api/v1/audio/transcriptions");
        EXPECT_EQ(sent.header("Authorization"), "Bearer " + fakeKey.toUtf8());
        EXPECT_EQ(jsonBody(sent), expected);
    }
}

TEST_F(CloudSpeechToText, RefusedBeforeAnyRequest) {
    // The system provider is turned away before its key is looked at: with a key or without, the
    // message is the same. For the others a key that is blank after trimming counts as missing,
    // while a newline between two keys survives trimming and is reported as an invalid character.
    // These messages use the longer service names, "Google Gemini" and "xAI (Grok)", unlike errors
    // about a reply.
    const struct {
        STTProvider provider;
        QString key;
        QString message;
    } rows[] = {
        {STTProvider::system, fakeKey, "System speech recognition is not a cloud provider."},
        {STTProvider::system, "", "System speech recognition is not a cloud provider."},
        {STTProvider::openai, "   ", "OpenAI: API key is missing."},
        {STTProvider::gemini, "", "Google Gemini: API key is missing."},
        {STTProvider::xai, "\n", "xAI (Grok): API key is missing."},
        {STTProvider::elevenlabs, "", "ElevenLabs: API key is missing."},
        {STTProvider::openrouter, " ", "OpenRouter: API key is missing."},
        {STTProvider::openai, fakeKey + "\n" + fakeKey, "OpenAI: API key contains invalid characters."},
    };
    for (const auto& row : rows) {
        const auto result = transcribe(row.provider, "", row.key, wav, "en");
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, row.message);
    }
    // No reply was queued either; the refusals must come from the client alone.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(CloudSpeechToText, RepliesWithoutATranscript) {
    // The rows separate several failures. Valid JSON whose text is absent, null, an array or a
    // number has no transcript; a body that is not complete JSON has an unexpected format; an
    // empty body has a message of its own. For an HTTP error the status is followed by the
    // service's own text, found under "detail" for ElevenLabs and under "error" for Gemini.
    const struct {
        STTProvider provider;
        CannedReply reply;
        QString message;
    } rows[] = {
        {STTProvider::openai, CannedReply::json(200, R"({"transcript":"hi"})"),
         "OpenAI: the response contains no transcript."},
        {STTProvider::elevenlabs, CannedReply::json(200, R"({"text":null})"),
         "ElevenLabs: the response contains no transcript."},
        {STTProvider::xai, CannedReply::json(200, R"({"text":["hi"]})"),
         "xAI: the response contains no transcript."},
        {STTProvider::openrouter, CannedReply::json(200, R"({"text":12})"),
         "OpenRouter: the response contains no transcript."},
        {STTProvider::gemini,
         CannedReply::json(
             200, R"({"steps":[{"type":"model_output","content":[{"type":"audio","data":"AA=="}]}]})"),
         "Gemini: the response contains no transcript."},
        {STTProvider::gemini, CannedReply::json(200, R"({"candidates":[]})"),
         "Gemini: the response contains no transcript."},
        {STTProvider::openai, CannedReply::bytes(200, "text/html", "<html>maintenance</html>"),
         "OpenAI: unexpected response format."},
        {STTProvider::xai, CannedReply::json(200, R"({"text":"trunc)"), "xAI: unexpected response format."},
        {STTProvider::elevenlabs,
         CannedReply::json(401, R"({"detail":{"status":"invalid_api_key","message":"Invalid API key"}})"),
         "ElevenLabs: HTTP 401, Invalid API key"},
        {STTProvider::gemini,
         CannedReply::json(
             400, R"({"error":{"code":400,"message":"API key not valid.","status":"INVALID_ARGUMENT"}})"),
         "Gemini: HTTP 400, API key not valid."},
        {STTProvider::openrouter, CannedReply::json(200, ""), "OpenRouter: empty response."},
    };
    for (const auto& row : rows) {
        server.enqueue(row.reply);
        const auto result = transcribe(row.provider, "", fakeKey, wav, "en");
        ASSERT_FALSE(result) << row.message.toStdString();
        EXPECT_EQ(result.error().message, row.message);
    }
}

TEST_F(CloudSpeechToText, EmptyTranscriptIsNotAnError) {
    // Silence is a valid result: " \n " is a string, so it is trimmed to "" and returned as a
    // success, unlike a reply where "text" is missing or null.
    server.enqueue(CannedReply::json(200, R"({"text":" \n "})"));
    const auto result = transcribe(STTProvider::xai, "", fakeKey, wav);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value(), "");
}

TEST_F(CloudSpeechToText, TimeOutAndTransportErrorsNameTheService) {
    // Set before the request so that the silent reply ends it after 200 ms instead of the usual
    // limit.
    HTTP::setTimeout(std::chrono::milliseconds(200));
    server.enqueue(CannedReply::silent());
    auto result = transcribe(STTProvider::elevenlabs, "", fakeKey, wav);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "ElevenLabs: the request timed out.");
    // With nothing queued, the fallback answers the next request, and would answer a repeat of it
    // in the same way.
    server.setFallback(CannedReply::close());
    result = transcribe(STTProvider::openrouter, "", fakeKey, wav);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "OpenRouter: Connection closed");
}

}  // namespace
}  // namespace pippet::test
