// SPDX-License-Identifier: MIT
#include "voice/GeminiResponse.h"

#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>

namespace pippet {

namespace {

// The value as a list of objects; none when it is no list or any element is no object.
std::optional<QList<QJsonObject>> objectList(const QJsonValue& value) {
    if (!value.isArray()) return std::nullopt;
    const QJsonArray array = value.toArray();
    QList<QJsonObject> objects;
    objects.reserve(array.size());
    for (const QJsonValue& item : array) {
        // One wrong element rejects the whole list, so callers never work on a partly converted
        // one.
        if (!item.isObject()) return std::nullopt;
        objects.append(item.toObject());
    }
    return objects;
}

// Only a missing key becomes empty text. A value of another type is kept, and the readers'
// isString() checks then drop it.
QJsonValue valueOrEmptyText(const QJsonObject& object, const QString& key) {
    return object.contains(key) ? object.value(key) : QJsonValue(QString());
}

}  // namespace

// Tries three reply shapes in turn, "steps", "outputs" and "candidates", and returns items that
// the callers can read the same way. The first of them that is a list of objects decides: an empty
// "steps" gives no items, even if "outputs" has some.
QList<QJsonObject> GeminiResponse::contentItems(const QJsonObject& reply) {
    if (const auto steps = objectList(reply.value(QLatin1String("steps")))) {
        QList<QJsonObject> items;
        for (const QJsonObject& step : *steps) {
            const QJsonValue type = step.value(QLatin1String("type"));
            // Steps of other types are passed over, so only what the model put out reaches the
            // callers.
            if (!type.isString() || type.toString() != QLatin1String("model_output")) continue;
            if (const auto content = objectList(step.value(QLatin1String("content")))) items.append(*content);
        }
        return items;
    }
    if (const auto outputs = objectList(reply.value(QLatin1String("outputs")))) return *outputs;
    const auto candidates = objectList(reply.value(QLatin1String("candidates")));
    // Only the first candidate is read; others would be alternative answers, not a continuation.
    if (!candidates || candidates->isEmpty()) return {};
    const QJsonValue content = candidates->first().value(QLatin1String("content"));
    if (!content.isObject()) return {};
    const auto parts = objectList(content.toObject().value(QLatin1String("parts")));
    if (!parts) return {};
    QList<QJsonObject> items;
    for (const QJsonObject& part : *parts) {
        const QJsonValue inlineData = part.value(QLatin1String("inlineData"));
        if (inlineData.isObject()) {
            const QJsonObject data = inlineData.toObject();
            // Rewrites the part in the item form used above, with "mimeType" renamed to
            // "mime_type", so CloudTTS needs to know only one form.
            items.append(QJsonObject{
                {QStringLiteral("type"), QStringLiteral("audio")},
                {QStringLiteral("data"), valueOrEmptyText(data, QStringLiteral("data"))},
                {QStringLiteral("mime_type"), valueOrEmptyText(data, QStringLiteral("mimeType"))}});
        } else {
            items.append(
                QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                            {QStringLiteral("text"), valueOrEmptyText(part, QStringLiteral("text"))}});
        }
    }
    return items;
}

std::optional<QString> GeminiResponse::text(const QJsonObject& reply) {
    QStringList texts;
    for (const QJsonObject& item : contentItems(reply)) {
        const QJsonValue type = item.value(QLatin1String("type"));
        if (!type.isString() || type.toString() != QLatin1String("text")) continue;
        const QJsonValue text = item.value(QLatin1String("text"));
        if (text.isString()) texts.append(text.toString());
    }
    if (texts.isEmpty()) return std::nullopt;
    // Joined without a separator, since the pieces carry their own spaces: "Hel" and "lo" give
    // "Hello". Pieces that are all empty give an empty string, not none.
    return texts.join(QString());
}

}  // namespace pippet
