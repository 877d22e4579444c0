// SPDX-License-Identifier: MIT
#include "voice/CloudSTT.h"

#include "voice/CloudRequest.h"
#include "voice/GeminiResponse.h"
#include "voice/HTTP.h"
#include "voice/Multipart.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace pippet {

namespace {

// Callers add their text fields first and call this last: attach() hands the form to the request,
// so each field has to be in place by then.
void attachWithAudio(Multipart& form, const QByteArray& wav, HttpRequest& request) {
    form.addFile(QStringLiteral("file"), QStringLiteral("audio.wav"), QStringLiteral("audio/wav"), wav);
    form.attach(request);
}

// Sends a request whose reply carries the transcript in "text".
void sendForText(const HttpRequest& request, const QString& label, const VoiceCall& call,
                 CloudSTT::Done done) {
    // The callback moves into the reply handler, because sendForText may return before the reply
    // is in.
    HTTP::json(request, label, call, [label, done = std::move(done)](VoiceResult<QJsonObject> reply) {
        if (!reply) return done(reply.error());
        done(HTTP::string(reply->value(QLatin1String("text")), label));
    });
}

}  // namespace

// Splits at hyphens and underscores, drops empty pieces and lowercases the first one left, so
// "_EN-us" gives "en". A code made of separators alone, such as "--", leaves no pieces and comes
// back as it was.
QString CloudSTT::primaryLanguage(const QString& code) {
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    const QStringList pieces = code.split(separators, Qt::SkipEmptyParts);
    return (pieces.isEmpty() ? code : pieces.first()).toLower();
}

// The settings are cleaned up and checked inside the started call, before a request is built. A
// refusal leaves through `finish`, just like a network error, so the caller has one place to
// handle both.
VoiceCall CloudSTT::transcribe(STTProvider provider, const QString& model, const QString& apiKey,
                               const QByteArray& wav, const std::optional<QString>& language,
                               QObject* context, Done done) {
    // The lambda captures its arguments by value: it works on the session thread and cannot rely
    // on the caller's references still being valid.
    return VoiceCall::start<QString>(
        context, std::move(done),
        [provider, model, apiKey, wav, language](const VoiceCall& call, Done finish) {
            QString chosenModel = model.trimmed();
            if (chosenModel.isEmpty()) chosenModel = provider.defaultModel();
            const QString key = apiKey.trimmed();
            // Tested before the key, so that the system provider gets this message and not one
            // about a missing API key.
            if (provider == STTProvider::system)
                return finish(
                    VoiceError{QStringLiteral("System speech recognition is not a cloud provider.")});
            if (const auto problem = CloudRequest::keyProblem(provider.title(), key)) return finish(*problem);
            std::optional<QString> chosenLanguage;
            // A blank language counts as none, and the service methods then leave the field out. "
            // " gives no value, while " pt-BR " gives "pt-BR".
            if (language && !language->trimmed().isEmpty()) chosenLanguage = language->trimmed();

            // Trimming in one place covers the five services. A transcript of spaces alone becomes
            // an empty string, which still counts as success, not as an error.
            Done trimmed = [finish](VoiceResult<QString> text) {
                if (!text) return finish(text.error());
                finish(text.value().trimmed());
            };
            switch (provider) {
                case STTProvider::openai:
                    return openAI(chosenModel, key, wav, chosenLanguage, call, trimmed);
                case STTProvider::gemini:
                    return gemini(chosenModel, key, wav, chosenLanguage, call, trimmed);
                case STTProvider::elevenlabs:
                    return elevenLabs(chosenModel, key, wav, chosenLanguage, call, trimmed);
                case STTProvider::xai:
                    return xAI(chosenModel, key, wav, chosenLanguage, call, trimmed);
                case STTProvider::openrouter:
                    return openRouter(chosenModel, key, wav, chosenLanguage, call, trimmed);
                // Not reached: the system provider was turned away before the switch.
                case STTProvider::system:
                    break;
            }
        });
}

void CloudSTT::openAI(const QString& model, const QString& apiKey, const QByteArray& wav,
                      const std::optional<QString>& language, const VoiceCall& call, Done done) {
    HttpRequest http = CloudRequest::make(KeyProvider::openai, QStringLiteral("/v1/audio/transcriptions"));
    CloudRequest::setBearer(http, apiKey);
    Multipart form;
    form.add(QStringLiteral("model"), model);
    if (language) {
        // The gpt-transcribe family takes a list of candidate languages.
        const QString field = model.startsWith(QLatin1String("gpt-transcribe"))
                                  ? QStringLiteral("languages[]")
                                  : QStringLiteral("language");
        // With "pt-BR", the model "gpt-4o-transcribe" gets language=pt, because its name does not
        // start with "gpt-transcribe"; a name that does gets languages[]=pt.
        form.add(field, primaryLanguage(*language));
    }
    attachWithAudio(form, wav, http);
    sendForText(http, QStringLiteral("OpenAI"), call, std::move(done));
}

// Builds one of two request bodies, chosen by the model's name, for the same endpoint. Both
// replies are read by GeminiResponse::text, so the choice matters only for what is sent.
void CloudSTT::gemini(const QString& model, const QString& apiKey, const QByteArray& wav,
                      const std::optional<QString>& language, const VoiceCall& call, Done done) {
    HttpRequest http = CloudRequest::make(KeyProvider::gemini, QStringLiteral("/v1beta/interactions"));
    CloudRequest::setKeyHeader(http, "x-goog-api-key", apiKey);
    // JSON cannot carry raw bytes, so the WAV travels as Base64, which turns every 3 bytes into 4
    // characters: 30,000 bytes become 40,000 characters.
    const QJsonObject audio{{QStringLiteral("type"), QStringLiteral("audio")},
                            {QStringLiteral("data"), QString::fromLatin1(wav.toBase64())},
                            {QStringLiteral("mime_type"), QStringLiteral("audio/wav")}};
    QJsonObject body{{QStringLiteral("model"), model}};
    // The match is on any part of the name, not just its start, and is case-sensitive.
    if (model.contains(QLatin1String("transcribe"))) {
        // A dedicated transcription model: configured, not prompted.
        body.insert(QStringLiteral("input"), QJsonArray{audio});
        QJsonObject transcription{
            {QStringLiteral("mode"), QJsonObject{{QStringLiteral("type"), QStringLiteral("verbatim")}}}};
        // The code goes out whole, region included: "pt-BR" stays "pt-BR" here, while the other
        // services get "pt".
        if (language) transcription.insert(QStringLiteral("language_codes"), QJsonArray{*language});
        body.insert(QStringLiteral("generation_config"),
                    QJsonObject{{QStringLiteral("transcription_config"), transcription}});
    } else {
        // A general model answers in its own words unless told otherwise, and whatever it adds
        // would be taken for speech. The prompt therefore rules out comments, labels and
        // timestamps.
        QString prompt = QStringLiteral(
            "Transcribe this audio verbatim. Output only the transcript, with no comments, labels or "
            "timestamps. If there is no speech, output nothing.");
        if (language)
            prompt += QStringLiteral(" The expected language is ") + *language + QStringLiteral(".");
        const QJsonObject text{{QStringLiteral("type"), QStringLiteral("text")},
                               {QStringLiteral("text"), prompt}};
        body.insert(QStringLiteral("input"), QJsonArray{text, audio});
    }
    CloudRequest::setJson(http, body);
    HTTP::json(http, QStringLiteral("Gemini"), call,
               [done = std::move(done)](VoiceResult<QJsonObject> reply) {
                   if (!reply) return done(reply.error());
                   // An empty text is still a transcript and is passed on. The error below is for
                   // a reply in which no text item was found at all.
                   if (const auto text = GeminiResponse::text(reply.value())) return done(*text);
                   done(VoiceError{QStringLiteral("Gemini: the response contains no transcript.")});
               });
}

void CloudSTT::elevenLabs(const QString& model, const QString& apiKey, const QByteArray& wav,
                          const std::optional<QString>& language, const VoiceCall& call, Done done) {
    HttpRequest http = CloudRequest::make(KeyProvider::elevenlabs, QStringLiteral("/v1/speech-to-text"));
    CloudRequest::setKeyHeader(http, "xi-api-key", apiKey);
    Multipart form;
    form.add(QStringLiteral("model_id"), model);
    if (language) form.add(QStringLiteral("language_code"), primaryLanguage(*language));
    // Asks for speech only, since tags for sounds such as laughter would end up in the transcript
    // as if they had been spoken.
    form.add(QStringLiteral("tag_audio_events"), QStringLiteral("false"));
    attachWithAudio(form, wav, http);
    sendForText(http, QStringLiteral("ElevenLabs"), call, std::move(done));
}

void CloudSTT::xAI(const QString& model, const QString& apiKey, const QByteArray& wav,
                   const std::optional<QString>& language, const VoiceCall& call, Done done) {
    HttpRequest http = CloudRequest::make(KeyProvider::xai, QStringLiteral("/v1/stt"));
    CloudRequest::setBearer(http, apiKey);
    Multipart form;
    form.add(QStringLiteral("model"), model);
    if (language) form.add(QStringLiteral("language"), primaryLanguage(*language));
    attachWithAudio(form, wav, http);
    sendForText(http, QStringLiteral("xAI"), call, std::move(done));
}

// Unlike the other services that reply with "text", this one takes a JSON body and not a multipart
// form, so the audio is embedded as Base64 and "format" tells the service what the bytes are.
void CloudSTT::openRouter(const QString& model, const QString& apiKey, const QByteArray& wav,
                          const std::optional<QString>& language, const VoiceCall& call, Done done) {
    HttpRequest http =
        CloudRequest::make(KeyProvider::openrouter, QStringLiteral("/api/v1/audio/transcriptions"));
    CloudRequest::setBearer(http, apiKey);
    QJsonObject body{{QStringLiteral("model"), model},
                     {QStringLiteral("input_audio"),
                      QJsonObject{{QStringLiteral("data"), QString::fromLatin1(wav.toBase64())},
                                  {QStringLiteral("format"), QStringLiteral("wav")}}}};
    // Added only when a language was chosen, so the body never holds an empty "language".
    if (language) body.insert(QStringLiteral("language"), primaryLanguage(*language));
    CloudRequest::setJson(http, body);
    sendForText(http, QStringLiteral("OpenRouter"), call, std::move(done));
}

}  // namespace pippet
