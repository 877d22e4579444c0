// SPDX-License-Identifier: MIT
#include "voice/CloudTTS.h"

#include "voice/CloudRequest.h"
#include "voice/GeminiResponse.h"
#include "voice/HTTP.h"
#include "voice/WAV.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>

namespace pippet {

namespace {

constexpr qint64 defaultGeminiRate = 24000;

// Differs from normal speed enough to be worth sending.
bool isChangedSpeed(double speed) {
    // The tolerance absorbs rounding in a stored or computed speed: 1.0005 counts as normal, 1.01
    // as changed.
    return std::abs(speed - 1.0) > 0.001;
}

// Compares code units with ASCII ranges, because QChar's own letter and digit tests accept other
// scripts too. This also keeps the cast to char in decodeBase64 lossless.
bool isBase64Character(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' ||
           u == '/' || u == '=';
}

// Standard Base64 with any character outside its alphabet ignored; none when what remains is not
// whole, correctly padded Base64.
std::optional<QByteArray> decodeBase64(const QString& text) {
    QByteArray kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (isBase64Character(c)) kept.append(static_cast<char>(c.unicode()));
    }
    // Base64 comes in groups of four. "QUJD RA==" loses its space, leaves 8 characters and decodes
    // to "ABCD"; "QUJDR" leaves 5 and is refused. Text without a single usable character passes as
    // an empty array, so callers also check for emptiness.
    if (kept.size() % 4 != 0) return std::nullopt;
    const qsizetype firstPad = kept.indexOf('=');
    // Padding: at most two "=", and only at the end.
    if (firstPad >= 0 && (kept.size() - firstPad > 2 ||
                          std::any_of(kept.begin() + firstPad, kept.end(), [](char c) { return c != '='; })))
        return std::nullopt;
    // The flag makes Qt report bad input; by default it skips what it cannot decode and returns
    // the rest.
    auto decoded = QByteArray::fromBase64Encoding(kept, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok) return std::nullopt;
    return decoded.decoded;
}

// The rate of raw PCM from its mime type ("audio/L16;codec=pcm;rate=24000"), 24000 when absent.
qint64 sampleRate(const QJsonValue& mimeType) {
    if (!mimeType.isString()) return defaultGeminiRate;
    const QString text = mimeType.toString();
    const qsizetype start = text.indexOf(QLatin1String("rate="));
    if (start < 0) return defaultGeminiRate;
    // Skips the 5 characters of "rate=" and runs to the first non-digit. In
    // "audio/L16;codec=pcm;rate=24000" the match is at 20, so the digits span 25 to 30.
    qsizetype end = start + 5;
    while (end < text.size() && text.at(end) >= QLatin1Char('0') && text.at(end) <= QLatin1Char('9')) ++end;
    bool ok = false;
    const qint64 rate = text.mid(start + 5, end - start - 5).toLongLong(&ok);
    // No digits after "rate=", or too many for 64 bits, make the conversion fail and give the
    // default. A number that parses is returned as it is, zero included; WAV::wrap decides whether
    // it can be used.
    return ok ? rate : defaultGeminiRate;
}

SynthesizedAudio audioFile(QByteArray data, const char* extension) {
    return SynthesizedAudio{std::move(data), QString::fromLatin1(extension)};
}

// Replies that are the audio file itself.
void sendForBody(const HttpRequest& request, const QString& label, const VoiceCall& call,
                 CloudTTS::Done done) {
    // The body is passed on without a look at its bytes. The "mp3" label holds because each caller
    // asks its service for mp3 in the request.
    HTTP::send(request, label, call, [done = std::move(done)](VoiceResult<HttpResponse> response) {
        if (!response) return done(response.error());
        done(audioFile(response->body, "mp3"));
    });
}

}  // namespace

// Settles model, voice, key and speed once, so the service methods can rely on trimmed values and
// a positive, finite speed. The text to speak goes through unchanged.
VoiceCall CloudTTS::synthesize(TTSProvider provider, const QString& model, const QString& voice, double speed,
                               const QString& apiKey, const QString& text, QObject* context, Done done) {
    return VoiceCall::start<SynthesizedAudio>(
        context, std::move(done),
        [provider, model, voice, speed, apiKey, text](const VoiceCall& call, Done finish) {
            QString chosenModel = model.trimmed();
            if (chosenModel.isEmpty()) chosenModel = provider.defaultModel();
            QString chosenVoice = voice.trimmed();
            if (chosenVoice.isEmpty()) chosenVoice = provider.defaultVoice();
            const QString key = apiKey.trimmed();
            // Infinity would pass the test for > 0, hence isfinite. There is no upper limit yet,
            // since each service has its own range: 5.0 ends up as 4.0 for OpenAI, 2.0 for xAI and
            // 1.2 for ElevenLabs.
            const double chosenSpeed = std::isfinite(speed) && speed > 0 ? speed : 1.0;
            // Comes before the key check, so that this provider is not asked for an API key.
            if (provider == TTSProvider::system)
                return finish(VoiceError{QStringLiteral("System speech synthesis is not a cloud provider.")});
            if (const auto problem = CloudRequest::keyProblem(provider.title(), key)) return finish(*problem);
            switch (provider) {
                case TTSProvider::openai:
                    return openAI(chosenModel, chosenVoice, chosenSpeed, key, text, call, finish);
                case TTSProvider::gemini:
                    // No speed is handed over, because the Gemini request has no field for it; the
                    // same goes for OpenRouter below.
                    return gemini(chosenModel, chosenVoice, key, text, call, finish);
                case TTSProvider::elevenlabs:
                    return elevenLabs(chosenModel, chosenVoice, chosenSpeed, key, text, call, finish);
                case TTSProvider::xai:
                    // The xAI request names no model, so the chosen one is left out here.
                    return xAI(chosenVoice, chosenSpeed, key, text, call, finish);
                case TTSProvider::openrouter:
                    return openRouter(chosenModel, chosenVoice, key, text, call, finish);
                case TTSProvider::system:
                    break;
            }
        });
}

void CloudTTS::openAI(const QString& model, const QString& voice, double speed, const QString& apiKey,
                      const QString& text, const VoiceCall& call, Done done) {
    HttpRequest http = CloudRequest::make(KeyProvider::openai, QStringLiteral("/v1/audio/speech"));
    CloudRequest::setBearer(http, apiKey);
    // The speed is always sent, even at 1.0, and is held between 0.25 and 4.0.
    CloudRequest::setJson(http, QJsonObject{{QStringLiteral("model"), model},
                                            {QStringLiteral("input"), text},
                                            {QStringLiteral("voice"), voice},
                                            {QStringLiteral("response_format"), QStringLiteral("mp3")},
                                            {QStringLiteral("speed"), std::clamp(speed, 0.25, 4.0)}});
    sendForBody(http, QStringLiteral("OpenAI"), call, std::move(done));
}

void CloudTTS::gemini(const QString& model, const QString& voice, const QString& apiKey, const QString& text,
                      const VoiceCall& call, Done done) {
    HttpRequest http = CloudRequest::make(KeyProvider::gemini, QStringLiteral("/v1beta/interactions"));
    CloudRequest::setKeyHeader(http, "x-goog-api-key", apiKey);
    const QJsonObject textItem{{QStringLiteral("type"), QStringLiteral("text")},
                               {QStringLiteral("text"), text}};
    // The text is wrapped twice: a text item inside the content list of one "user_input" entry,
    // which in turn is the only element of "input".
    const QJsonObject input{{QStringLiteral("type"), QStringLiteral("user_input")},
                            {QStringLiteral("content"), QJsonArray{textItem}}};
    const QJsonObject speech{
        {QStringLiteral("speech_config"), QJsonArray{QJsonObject{{QStringLiteral("voice"), voice}}}}};
    CloudRequest::setJson(http, QJsonObject{{QStringLiteral("model"), model},
                                            {QStringLiteral("input"), QJsonArray{input}},
                                            {QStringLiteral("response_format"),
                                             QJsonObject{{QStringLiteral("type"), QStringLiteral("audio")}}},
                                            {QStringLiteral("generation_config"), speech}});
    HTTP::json(http, QStringLiteral("Gemini"), call,
               [done = std::move(done)](VoiceResult<QJsonObject> reply) {
                   if (!reply) return done(reply.error());
                   // Takes the first item that yields playable audio. An item of another type, or
                   // one with broken or empty data, is skipped rather than failing the call,
                   // because a later one may still do.
                   for (const QJsonObject& item : GeminiResponse::contentItems(reply.value())) {
                       const QJsonValue type = item.value(QLatin1String("type"));
                       const QJsonValue data = item.value(QLatin1String("data"));
                       if (!type.isString() || type.toString() != QLatin1String("audio") || !data.isString())
                           continue;
                       const auto bytes = decodeBase64(data.toString());
                       if (!bytes || bytes->isEmpty()) continue;
                       // Data that starts with "RIFF" already has its WAV header. Wrapping it
                       // again would make players treat the old header as samples.
                       if (bytes->startsWith("RIFF")) return done(audioFile(*bytes, "wav"));
                       // Raw samples; a rate the header cannot hold makes the item unusable.
                       const auto wav = WAV::wrap(*bytes, sampleRate(item.value(QLatin1String("mime_type"))));
                       if (!wav) continue;
                       return done(audioFile(*wav, "wav"));
                   }
                   done(VoiceError{QStringLiteral("Gemini: the response contains no audio.")});
               });
}

void CloudTTS::elevenLabs(const QString& model, const QString& voice, double speed, const QString& apiKey,
                          const QString& text, const VoiceCall& call, Done done) {
    // The voice becomes one path segment: everything but unreserved characters is encoded, "/"
    // included, and a segment of dots (which would climb the path) is refused.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(voice));
    // Dots are unreserved, so the encoding leaves them alone: ".." has 2 dots in 2 characters and
    // is refused, "a.b" has 1 in 3 and passes. An empty segment, 0 of 0, is refused as well.
    if (segment.count(QLatin1Char('.')) == segment.size())
        return done(VoiceError{QStringLiteral("ElevenLabs: invalid voice identifier.")});
    // The audio format travels in the query, not in the JSON body, and must stay an mp3 one
    // because sendForBody labels the result "mp3".
    HttpRequest http =
        CloudRequest::make(KeyProvider::elevenlabs, QStringLiteral("/v1/text-to-speech/") + segment,
                           QStringLiteral("output_format=mp3_44100_128"));
    CloudRequest::setKeyHeader(http, "xi-api-key", apiKey);
    http.setHeader("Accept", "audio/mpeg");
    QJsonObject body{{QStringLiteral("text"), text}, {QStringLiteral("model_id"), model}};
    // The v3 and v4 models take no voice settings.
    const bool takesSettings =
        !model.startsWith(QLatin1String("eleven_v3")) && !model.startsWith(QLatin1String("eleven_v4"));
    // At 1.5 a model such as "eleven_multilingual_v2" gets a speed of 1.2, the upper limit here,
    // while "eleven_v3" gets no settings. At normal speed the whole object is left out.
    if (takesSettings && isChangedSpeed(speed))
        body.insert(QStringLiteral("voice_settings"),
                    QJsonObject{{QStringLiteral("speed"), std::clamp(speed, 0.7, 1.2)}});
    CloudRequest::setJson(http, body);
    sendForBody(http, QStringLiteral("ElevenLabs"), call, std::move(done));
}

// The reply may be the audio itself or a JSON object with the audio as Base64, so this method
// reads the raw response rather than using sendForBody or HTTP::json.
void CloudTTS::xAI(const QString& voice, double speed, const QString& apiKey, const QString& text,
                   const VoiceCall& call, Done done) {
    HttpRequest http = CloudRequest::make(KeyProvider::xai, QStringLiteral("/v1/tts"));
    CloudRequest::setBearer(http, apiKey);
    QJsonObject body{
        {QStringLiteral("text"), text},
        {QStringLiteral("voice_id"), voice},
        {QStringLiteral("language"), QStringLiteral("auto")},
        {QStringLiteral("output_format"), QJsonObject{{QStringLiteral("codec"), QStringLiteral("mp3")}}}};
    // Sent only when it differs from normal, and then held between 0.5 and 2.0.
    if (isChangedSpeed(speed)) body.insert(QStringLiteral("speed"), std::clamp(speed, 0.5, 2.0));
    CloudRequest::setJson(http, body);
    HTTP::send(http, QStringLiteral("xAI"), call,
               [done = std::move(done)](VoiceResult<HttpResponse> response) {
                   if (!response) return done(response.error());
                   // The first byte is a second test for JSON whose Content-Type says something
                   // else. It does not catch mp3 data, which begins with an "ID3" tag or a 0xFF
                   // sync byte.
                   const bool isJson =
                       response->header("Content-Type").contains("json") || response->body.startsWith('{');
                   if (!isJson) return done(audioFile(response->body, "mp3"));
                   // A body that does not parse gives a null document, which is no object. The
                   // value below is then null and the call ends in the "no audio" error, with no
                   // separate check for parse errors.
                   const QJsonDocument document = QJsonDocument::fromJson(response->body);
                   const QJsonValue audio =
                       document.isObject() ? document.object().value(QLatin1String("audio")) : QJsonValue();
                   const auto bytes = audio.isString() ? decodeBase64(audio.toString()) : std::nullopt;
                   // Empty audio is no audio: there would be nothing to play.
                   if (!bytes || bytes->isEmpty())
                       return done(VoiceError{QStringLiteral("xAI: the response contains no audio.")});
                   // Decoded audio is labelled by its first bytes: "RIFF" means WAV, and anything
                   // else is taken for the mp3 requested above.
                   done(audioFile(*bytes, bytes->startsWith("RIFF") ? "wav" : "mp3"));
               });
}

// Has no speed parameter, so the body carries only model, text, voice and format.
void CloudTTS::openRouter(const QString& model, const QString& voice, const QString& apiKey,
                          const QString& text, const VoiceCall& call, Done done) {
    HttpRequest http = CloudRequest::make(KeyProvider::openrouter, QStringLiteral("/api/v1/audio/speech"));
    CloudRequest::setBearer(http, apiKey);
    CloudRequest::setJson(http, QJsonObject{{QStringLiteral("model"), model},
                                            {QStringLiteral("input"), text},
                                            {QStringLiteral("voice"), voice},
                                            {QStringLiteral("response_format"), QStringLiteral("mp3")}});
    sendForBody(http, QStringLiteral("OpenRouter"), call, std::move(done));
}

}  // namespace pippet
