// SPDX-License-Identifier: MIT
#include "i18n/SystemLanguages.h"

#include <QRegularExpression>

namespace pippet::SystemLanguages {

namespace {

// Reads the desktop's languages from the environment and turns POSIX locale names into language
// and region. parse() does the matching for both tag() and current(). preferred() gathers tags
// from every variable, while current() stops at the first one set, so the order of this list is
// the precedence in both.
const QStringList localeVariables = {QStringLiteral("LC_ALL"), QStringLiteral("LC_MESSAGES"),
                                     QStringLiteral("LANG")};

Locale parse(const QString& posixName) {
    // language[_territory][.codeset][@modifier]
    static const QRegularExpression form(QStringLiteral("^([A-Za-z]{2,3})(?:[_-]([A-Za-z]{2}|[0-9]{3}))?"
                                                        "(?:\\.[^@]*)?(?:@.*)?$"));
    // "de_DE.UTF-8@euro" gives "de" and "DE". "C" and "POSIX" fail on the length of the language
    // part and yield empty fields.
    const auto match = form.match(posixName.trimmed());
    if (!match.hasMatch()) return {};
    return {match.captured(1).toLower(), match.captured(2).toUpper()};
}

}  // namespace

QString tag(const QString& posixName) {
    const Locale locale = parse(posixName);
    if (locale.language.isEmpty()) return {};
    return locale.region.isEmpty() ? locale.language : locale.language + u'-' + locale.region;
}

QStringList preferred(const QProcessEnvironment& environment) {
    QStringList names = environment.value(QStringLiteral("LANGUAGE")).split(u':', Qt::SkipEmptyParts);
    for (const QString& variable : localeVariables) names.append(environment.value(variable));
    QStringList tags;
    for (const QString& name : names) {
        const QString each = tag(name);
        // Whole tags are compared: LANGUAGE "de:en" with LANG "de_DE.UTF-8" gives "de", "en",
        // "de-DE". Unset variables arrive as empty names and drop out here.
        if (!each.isEmpty() && !tags.contains(each)) tags.append(each);
    }
    return tags;
}

Locale current(const QProcessEnvironment& environment) {
    for (const QString& variable : localeVariables) {
        const QString value = environment.value(variable);
        if (!value.isEmpty()) return parse(value);  // the first one set decides, even when it is "C"
    }
    return {};
}

}  // namespace pippet::SystemLanguages
