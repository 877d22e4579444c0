// SPDX-License-Identifier: MIT
#include "i18n/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace. Registering by hand keeps the tables in a
// static library from being dropped by the linker.
static void registerTables() {
    Q_INIT_RESOURCE(pippet_translations);
}

namespace pippet::Translations {

namespace {

void ensureRegistered() {
    static std::once_flag once;
    std::call_once(once, registerTables);
}

const QString directory = QStringLiteral(":/i18n");
const QString prefix = QStringLiteral("pippet_");

}  // namespace

bool install(const QString& code) {
    static QPointer<QTranslator> installed;
    ensureRegistered();
    auto* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    const QLocale locale = code == QLatin1String("system") ? QLocale::system() : QLocale(code);
    // A code QLocale does not know becomes the C locale: no table then, rather than a guess.
    if (locale.language() == QLocale::C) return false;
    auto* translator = new QTranslator(app);
    if (!translator->load(locale, QStringLiteral("pippet"), QStringLiteral("_"), directory)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

QStringList available() {
    ensureRegistered();
    QStringList codes;
    const auto files = QDir(directory).entryList({prefix + QStringLiteral("*.qm")}, QDir::Files, QDir::Name);
    for (const QString& file : files) codes.append(file.mid(prefix.size()).chopped(3));
    return codes;
}

}  // namespace pippet::Translations
