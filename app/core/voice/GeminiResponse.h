// SPDX-License-Identifier: MIT
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace pippet {

// Reads the content items of a Gemini reply in any of its three shapes: interaction "steps",
// interaction "outputs", or generateContent "candidates".
class GeminiResponse {
public:
    // Items of the form {"type": "text", "text": ...} or {"type": "audio", "data": ..., "mime_type": ...}.
    static QList<QJsonObject> contentItems(const QJsonObject& reply);
    // The texts of the text items joined together; none when there is no text item with a text.
    static std::optional<QString> text(const QJsonObject& reply);
};

}  // namespace pippet
