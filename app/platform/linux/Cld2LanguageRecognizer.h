// SPDX-License-Identifier: MIT
#pragma once

#include "platform/LanguageRecognizer.h"

namespace pippet {

// Language recognition with CLD2 (Compact Language Detector 2): no state, any thread.
class Cld2LanguageRecognizer final : public LanguageRecognizer {
public:
    QString dominantLanguage(const QString& text) const override;
};

}  // namespace pippet
