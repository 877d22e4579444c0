// SPDX-License-Identifier: MIT
#include "i18n/Translations.h"

#include <QCoreApplication>
#include <QDir>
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
const QString suffix = QStringLiteral(".qm");

}  // namespace

bool install(const QString& table) {
    static QPointer<QTranslator> installed;
    ensureRegistered();
    auto* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    // Only the names listed, so a table name can never reach outside the embedded folder.
    if (!available().contains(table)) return false;
    auto* translator = new QTranslator(app);
    if (!translator->load(prefix + table + suffix, directory)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

QStringList available() {
    ensureRegistered();
    QStringList tables;
    const auto files = QDir(directory).entryList({prefix + u'*' + suffix}, QDir::Files, QDir::Name);
    for (const QString& file : files) tables.append(file.mid(prefix.size()).chopped(suffix.size()));
    return tables;
}

}  // namespace pippet::Translations
