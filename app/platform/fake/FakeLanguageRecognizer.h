// SPDX-License-Identifier: MIT
#pragma once

#include "platform/LanguageRecognizer.h"

#include <QStringList>

namespace pippet {

// Knows two languages by one word each: "und" is German, "the" English; anything else is unknown.
class FakeLanguageRecognizer final : public LanguageRecognizer {
public:
    QString dominantLanguage(const QString& text) const override {
        const QStringList words = text.toLower().split(QLatin1Char(' '));
        if (words.contains(QStringLiteral("und"))) return QStringLiteral("de");
        if (words.contains(QStringLiteral("the"))) return QStringLiteral("en");
        return {};
    }
};

}  // namespace pippet
