// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace pippet {

// Tells which language a text is written in (CLD2 on Linux). Any thread.
class LanguageRecognizer {
public:
    virtual ~LanguageRecognizer() = default;

    // The dominant language's code ("en", "de", "zh"), or "" when it cannot tell.
    virtual QString dominantLanguage(const QString& text) const = 0;
};

}  // namespace pippet
