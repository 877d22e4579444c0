// SPDX-License-Identifier: MIT
#include "VoiceTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace pippet::test {

// Lets tests call asynchronous voice services as if they blocked, and takes apart the requests
// those services sent. The two wrappers pass a starter to awaitResult, which runs this thread's
// event loop through spinUntil until the callback has stored a result or the limit passes. The
// parsers report bad input through EXPECT and still return what they could read, so a test goes on
// after a failure.
bool spinUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    QDeadlineTimer deadline(limit);
    // Wakes the loop now and then so the guard is checked even when nothing else happens.
    QTimer wake;
    wake.start(50);
    // The condition is tested before the deadline, so one that already holds gives true even with
    // a limit of zero.
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

VoiceResult<QString> transcribe(STTProvider provider, const QString& model, const QString& key,
                                const QByteArray& wav, const std::optional<QString>& language) {
    return awaitResult<QString>([&](QObject* context, VoiceCall::Done<QString> done) {
        return CloudSTT::transcribe(provider, model, key, wav, language, context, std::move(done));
    });
}

VoiceResult<SynthesizedAudio> synthesize(TTSProvider provider, const QString& model, const QString& voice,
                                         double speed, const QString& key, const QString& text) {
    return awaitResult<SynthesizedAudio>([&](QObject* context, VoiceCall::Done<SynthesizedAudio> done) {
        return CloudTTS::synthesize(provider, model, voice, speed, key, text, context, std::move(done));
    });
}

QList<FormPart> parseForm(const QByteArray& contentType, const QByteArray& body) {
    const QByteArray prefix = "multipart/form-data; boundary=";
    EXPECT_TRUE(contentType.startsWith(prefix)) << contentType.toStdString();
    const QByteArray delimiter = "--" + contentType.mid(prefix.size());
    EXPECT_TRUE(body.endsWith("\r\n" + delimiter + "--\r\n")) << "closing delimiter";
    QList<FormPart> parts;
    qsizetype at = 0;
    // A part's delimiter is followed by a line break, the closing one by two dashes, which ends
    // the loop.
    while (body.mid(at, delimiter.size() + 2) == delimiter + "\r\n") {
        at += delimiter.size() + 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", at);
        const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd);
        if (headersEnd < 0 || next < 0) break;
        FormPart part;
        for (const QByteArray& line : body.mid(at, headersEnd - at).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            // 21 and 14 are the lengths of the two header names with colon and space; trimming has
            // removed the carriage return that split leaves.
            if (trimmed.startsWith("Content-Disposition: ")) part.disposition = trimmed.mid(21);
            if (trimmed.startsWith("Content-Type: ")) part.contentType = trimmed.mid(14);
        }
        part.content = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts.append(part);
        // Skips the line break before the delimiter, so the next pass starts on its first dash.
        at = next + 2;
    }
    // After a break above, the position is still inside the unfinished part, so this check fails
    // too.
    EXPECT_EQ(body.mid(at), delimiter + "--\r\n") << "parts end in the closing delimiter";
    return parts;
}

QJsonObject jsonBody(const RecordedRequest& request) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    // Unparsable bytes yield an empty object after the failure is recorded.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << request.body.left(200).toStdString();
    return document.object();
}

}  // namespace pippet::test
