// SPDX-License-Identifier: MIT
#include "platform/linux/Cld2LanguageRecognizer.h"

#include <cld2/public/compact_lang_det.h>

namespace pippet {

QString Cld2LanguageRecognizer::dominantLanguage(const QString& text) const {
    const QByteArray utf8 = text.toUtf8();
    CLD2::Language top3[3];
    int percent3[3];
    int letters = 0;  // bytes of text CLD2 could score: none for digits, marks and blanks
    bool reliable = false;
    const CLD2::Language found = CLD2::DetectLanguageSummary(utf8.constData(), static_cast<int>(utf8.size()), true,
                                                             top3, percent3, &letters, &reliable);
    // CLD2 answers English when it saw no words at all.
    if (letters == 0 || found == CLD2::UNKNOWN_LANGUAGE || found == CLD2::TG_UNKNOWN_LANGUAGE) return {};
    QString code = QString::fromLatin1(CLD2::LanguageCode(found));
    // CLD2 keeps a few retired codes and script suffixes ("zh-Hant"); voices carry today's codes.
    if (code == QLatin1String("iw")) return QStringLiteral("he");
    if (code == QLatin1String("in")) return QStringLiteral("id");
    return code.section(u'-', 0, 0);
}

}  // namespace pippet
