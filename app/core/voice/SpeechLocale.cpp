// SPDX-License-Identifier: MIT
#include "voice/SpeechLocale.h"

#include <QProcessEnvironment>

#include <QtGlobal>

#include <algorithm>
#include <utility>

#include "i18n/SystemLanguages.h"

namespace pippet {

namespace {

// Language and region of an identifier ("de-AT", "de_AT", "de").
std::pair<QString, QString> parts(const QString& identifier) {
    QString id = identifier;
    id.replace(QLatin1Char('_'), QLatin1Char('-'));
    const QStringList pieces = id.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    const QString language = pieces.value(0).toLower();
    QString region;
    // The region is the two-letter or three-digit piece after the language (a script comes between).
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        if (piece.size() == 2 || (piece.size() == 3 && piece.at(0).isDigit())) {
            region = piece.toUpper();
            break;
        }
    }
    return {language, region};
}

}  // namespace

QString SpeechLocale::identifier(const QString& value) {
    QString id = value.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0).trimmed();
    if (id.isEmpty() || id == QLatin1String("C") || id == QLatin1String("POSIX")) return {};
    id.replace(QLatin1Char('_'), QLatin1Char('-'));
    return id;
}

QString SpeechLocale::preferred(const QString& fallback) {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LANGUAGE's first entry leads. One with a script ("sr-Latn-RS") is no POSIX locale, yet its
    // language and region still choose a model, so it is kept as it is.
    const QString first = environment.value(QStringLiteral("LANGUAGE")).section(QLatin1Char(':'), 0, 0);
    if (const QString tag = SystemLanguages::tag(first); !tag.isEmpty()) return tag;
    if (const QString id = identifier(first); !id.isEmpty()) return id;
    // Then the locale messages are shown in; a "C" there means no preference, not the next variable.
    const SystemLanguages::Locale locale = SystemLanguages::current(environment);
    if (locale.language.isEmpty()) return fallback;
    return locale.region.isEmpty() ? locale.language : locale.language + QLatin1Char('-') + locale.region;
}

QString SpeechLocale::choose(const QString& preferred, const QStringList& supported) {
    auto [language, region] = parts(preferred);
    if (language.isEmpty()) language = QStringLiteral("en");
    QStringList candidates;
    for (const QString& locale : supported)
        if (parts(locale).first == language) candidates.append(locale);
    if (candidates.isEmpty()) return preferred;
    for (const QString& candidate : candidates)
        if (parts(candidate).second == region) return candidate;
    for (const QString& candidate : candidates)
        if (parts(candidate).second == language.toUpper()) return candidate;
    return *std::min_element(candidates.begin(), candidates.end());
}

bool SpeechLocale::covers(const QStringList& supported, const QString& locale) {
    const QString language = parts(locale).first;
    return !language.isEmpty() &&
           std::any_of(supported.begin(), supported.end(),
                       [&](const QString& candidate) { return parts(candidate).first == language; });
}

}  // namespace pippet
