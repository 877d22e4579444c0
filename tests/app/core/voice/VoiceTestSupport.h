// SPDX-License-Identifier: MIT
#pragma once

#include "LocalHttpServer.h"

#include "voice/CloudSTT.h"
#include "voice/CloudTTS.h"
#include "voice/HTTP.h"
#include "voice/ServiceHosts.h"
#include "voice/VoiceError.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>

// Readable failure output for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.left(400).toStdString() << (bytes.size() > 400 ? "...\"" : "\"");
}

namespace pippet::test {

// Fake keys only: nothing here is a real credential, and no test prints one.
inline const QString fakeKey = QStringLiteral("fk-test-0123456789abcdef");

// Runs the event loop until `condition` holds; false when it still does not after `limit`
// (a guard against a hang, never a timing assertion).
bool spinUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

// Waits for one asynchronous voice result delivered to this thread.
template <typename T>
VoiceResult<T> awaitResult(const std::function<VoiceCall(QObject*, VoiceCall::Done<T>)>& start) {
    QObject context;
    std::optional<VoiceResult<T>> result;
    start(&context, [&result](VoiceResult<T> value) { result = std::move(value); });
    if (!spinUntil([&] { return result.has_value(); })) return VoiceError{QStringLiteral("test: no result")};
    return *result;
}

VoiceResult<QString> transcribe(STTProvider provider, const QString& model, const QString& key,
                                const QByteArray& wav, const std::optional<QString>& language = std::nullopt);
VoiceResult<SynthesizedAudio> synthesize(TTSProvider provider, const QString& model, const QString& voice,
                                         double speed, const QString& key, const QString& text);

// One part of a multipart/form-data body.
struct FormPart {
    QByteArray disposition;  // the Content-Disposition value
    QByteArray contentType;  // empty for text parts
    QByteArray content;
};

// Splits a body by the boundary in its Content-Type; fails the test when the framing is wrong.
QList<FormPart> parseForm(const QByteArray& contentType, const QByteArray& body);

QJsonObject jsonBody(const RecordedRequest& request);

// A server that every service points at for one test, with the normal time-out restored after.
class VoiceServerTest : public ::testing::Test {
protected:
    void SetUp() override { server.serveAllServices(); }
    void TearDown() override {
        HTTP::setTimeout(HTTP::defaultTimeout);
        ServiceHosts::setCurrent(ServiceHosts::defaults());
    }

    const RecordedRequest& onlyRequest() {
        EXPECT_EQ(server.requests().size(), 1);
        return server.requests().constLast();
    }

    LocalHttpServer server;
};

}  // namespace pippet::test
