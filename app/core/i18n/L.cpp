// SPDX-License-Identifier: MIT
#include "i18n/L.h"

#include <QCoreApplication>

namespace pippet {

// Looks up interface texts in the application's installed translators and fills in their
// placeholders. The overload with arguments translates the key first and fills afterwards, so the
// wording and order of placeholders are those of the translation. An empty key comes back without
// a lookup.
QString L(const QString& key) {
    if (key.isEmpty()) return key;
    const QByteArray source = key.toUtf8();
    return QCoreApplication::translate(translationContext, source.constData());
}

QString L(const QString& key, const QStringList& args) {
    return fillPlaceholders(L(key), args);
}

QString fillPlaceholders(const QString& format, const QStringList& args) {
    QString out;
    out.reserve(format.size());
    qsizetype next = 0;  // the argument the next sequential placeholder takes
    qsizetype i = 0;
    while (i < format.size()) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i++];
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // An optional "N$", then one of the conversions below.
        qsizetype j = i + 1;
        qsizetype position = -1;
        qsizetype digits = j;
        while (digits < format.size() && format[digits].isDigit()) ++digits;
        if (digits > j && digits < format.size() && format[digits] == '$') {
            position = format.mid(j, digits - j).toLongLong() - 1;  // "%0$@" matches no argument
            // Zero would become -1, which means "no number given" and would take the next
            // argument. The list's size fails the range check below instead. "%2$@" gives position
            // 1.
            if (position < 0) position = args.size();
            j = digits + 1;
        }
        qsizetype length = 0;
        for (const char* conversion : {"@", "lld", "ld", "d"}) {
            const QLatin1String text(conversion);
            if (format.mid(j, text.size()) == text) {
                length = text.size();
                break;
            }
        }
        const qsizetype index = position >= 0 ? position : next;
        if (length == 0 || index < 0 || index >= args.size()) {
            // Copies the "%" alone; the characters after it go through the loop as ordinary text,
            // and no argument is used up.
            out += format[i++];
            continue;
        }
        out += args[index];
        // Numbered placeholders leave the sequence alone: "%2$@ %@" with "a", "b" gives "b a".
        if (position < 0) ++next;
        i = j + length;
    }
    return out;
}

}  // namespace pippet
