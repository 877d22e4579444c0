// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace pippet {

// The recognition locale when no recognition language is set: the user's first preferred language
// matched against the locales the recogniser supports.
class SpeechLocale {
public:
    // The preferred identifier: the first entry of LANGUAGE (a script in it kept: "sr-Latn-RS"), else
    // the locale messages are shown in, the first set of LC_ALL, LC_MESSAGES, LANG ("de_AT.UTF-8"
    // gives "de-AT"); `fallback` when none is set or it is C/POSIX.
    static QString preferred(const QString& fallback = QStringLiteral("en-US"));
    // "de_AT.UTF-8@euro" gives "de-AT"; "C" and "POSIX" give "".
    static QString identifier(const QString& value);
    // Among `supported`, the locale for `preferred`: same language and region, else region equal
    // to the language in capitals, else the smallest identifier; `preferred` itself without any.
    static QString choose(const QString& preferred, const QStringList& supported);
    // Whether one of `supported` is of the language of `locale` ("en-GB" is covered by "en-US").
    static bool covers(const QStringList& supported, const QString& locale);
};

}  // namespace pippet
