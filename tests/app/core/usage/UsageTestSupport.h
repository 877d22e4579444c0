// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTimer>

#include <optional>

#include <gtest/gtest.h>

#include "usage/UsageMeter.h"

namespace pippet::test {

// Token figures of an assistant record, as Claude Code writes them.
struct Figures {
    qint64 input = 0;
    qint64 creation = 0;  // cache_creation_input_tokens
    std::optional<qint64> oneHour =
        std::nullopt;  // cache_creation.ephemeral_1h_input_tokens; no object when absent
    qint64 read = 0;
    qint64 output = 0;
    bool fast = false;
};

// The optional parts appear only when asked for: default Figures give an object without
// "cache_creation" and "speed", while zero counts are still written out.
inline QJsonObject usageOf(const Figures& f) {
    QJsonObject usage{{"input_tokens", f.input},
                      {"cache_creation_input_tokens", f.creation},
                      {"cache_read_input_tokens", f.read},
                      {"output_tokens", f.output},
                      {"service_tier", "standard"}};
    if (f.oneHour) {
        // The five-minute share is the remainder, so both parts add up to creation: creation 100
        // with oneHour 30 gives 70 and 30. A oneHour of 0 still writes the object, because the
        // optional is set.
        usage["cache_creation"] = QJsonObject{{"ephemeral_5m_input_tokens", f.creation - *f.oneHour},
                                              {"ephemeral_1h_input_tokens", *f.oneHour}};
    }
    if (f.fast) usage["speed"] = "fast";
    return usage;
}

// One assistant record; "message" comes before "type", as in real transcripts.
inline QByteArray assistant(const QString& id, const QString& model, const Figures& f,
                            const QString& timestamp = "2025-12-01T08:00:00.123Z") {
    QJsonObject message{{"model", model},
                        {"id", id},
                        {"type", "message"},
                        {"role", "assistant"},
                        {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "ok"}}}},
                        {"usage", usageOf(f)}};
    // Only a null id drops the key; an empty but non-null string stays in the record as "id":"".
    if (id.isNull()) message.remove("id");
    // QJsonObject writes its keys in sorted order, so "message" lands ahead of "type" whatever the
    // order of this list.
    const QJsonObject record{{"parentUuid", QJsonValue::Null},
                             {"isSidechain", false},
                             {"message", message},
                             {"type", "assistant"},
                             {"timestamp", timestamp}};
    // Compact output holds no line breaks, so the added newline makes exactly one line per record
    // and results can be appended one after another.
    return QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
}

inline QByteArray userPrompt(const QString& text, const QString& timestamp = "2025-12-01T08:00:00.000Z") {
    const QJsonObject record{{"type", "user"},
                             {"message", QJsonObject{{"role", "user"}, {"content", text}}},
                             {"timestamp", timestamp}};
    return QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
}

// ASSERT macros need a void function and leave only this helper, so the calling test runs on after
// a failure here.
inline void append(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline void overwrite(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Runs one refresh and waits on the event loop for its completion (the timer only guards a hang).
inline UsageSnapshot refreshNow(UsageMeter& meter, const QString& path) {
    std::optional<UsageSnapshot> result;
    QEventLoop loop;
    // The callback has to arrive while the loop runs: a quit() issued before exec() is lost, and
    // the wait would then last until the timer fires.
    meter.refresh(path, [&](const UsageSnapshot& snapshot) {
        result = snapshot;
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(result.has_value()) << "refresh never completed";
    // After a timeout the caller gets a default snapshot, so its own checks still run once the
    // failure above is recorded.
    return result.value_or(UsageSnapshot{});
}

}  // namespace pippet::test
