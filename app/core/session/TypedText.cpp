// SPDX-License-Identifier: MIT
#include "session/TypedText.h"

namespace pippet::TypedText {

QString plain(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Surrogate halves lie above 0x9f, so judging single UTF-16 units never splits a pair.
        const bool control = u < 0x20 || (u >= 0x7f && u <= 0x9f);
        // Dropped characters leave no gap: "\x1b[201~" becomes "[201~", and "\r\n" becomes "\n".
        if (!control || u == u'\t' || u == u'\n') result.append(c);
    }
    return result;
}

}  // namespace pippet::TypedText
