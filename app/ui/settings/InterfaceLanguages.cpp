// SPDX-License-Identifier: MIT
#include "settings/InterfaceLanguages.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

namespace pippet::InterfaceLanguages {

const QList<Language>& interface() {
    static const QList<Language> list{
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("ru"), QStringLiteral("Русский")},
        {QStringLiteral("uk"), QStringLiteral("Українська")},
        {QStringLiteral("de"), QStringLiteral("Deutsch")},
        {QStringLiteral("fr"), QStringLiteral("Français")},
        {QStringLiteral("es"), QStringLiteral("Español")},
        {QStringLiteral("it"), QStringLiteral("Italiano")},
        {QStringLiteral("pt-BR"), QStringLiteral("Português")},
        {QStringLiteral("pl"), QStringLiteral("Polski")},
        {QStringLiteral("tr"), QStringLiteral("Türkçe")},
        {QStringLiteral("ar"), QStringLiteral("العربية")},
        {QStringLiteral("zh-Hans"), QStringLiteral("简体中文")},
        {QStringLiteral("ja"), QStringLiteral("日本語")},
        {QStringLiteral("ko"), QStringLiteral("한국어")},
    };
    return list;
}

const QList<Language>& all() {
    static const QList<Language> list{
        {QStringLiteral("ru-RU"), QStringLiteral("Русский")},
        {QStringLiteral("en-US"), QStringLiteral("English (US)")},
        {QStringLiteral("en-GB"), QStringLiteral("English (UK)")},
        {QStringLiteral("uk-UA"), QStringLiteral("Українська")},
        {QStringLiteral("de-DE"), QStringLiteral("Deutsch")},
        {QStringLiteral("fr-FR"), QStringLiteral("Français")},
        {QStringLiteral("es-ES"), QStringLiteral("Español")},
        {QStringLiteral("it-IT"), QStringLiteral("Italiano")},
        {QStringLiteral("pt-BR"), QStringLiteral("Português (Brasil)")},
        {QStringLiteral("pl-PL"), QStringLiteral("Polski")},
        {QStringLiteral("tr-TR"), QStringLiteral("Türkçe")},
        {QStringLiteral("ja-JP"), QStringLiteral("日本語")},
        {QStringLiteral("ko-KR"), QStringLiteral("한국어")},
        {QStringLiteral("zh-CN"), QStringLiteral("中文（简体）")},
    };
    return list;
}

std::function<void()> relaunch = [] {
    QTimer::singleShot(300, qApp, [] {
        // The new copy waits until this one has left the bus name it will take.
        QProcess::startDetached(QStringLiteral("/bin/sh"),
                                {QStringLiteral("-c"), QStringLiteral("sleep 0.6; exec \"$0\""),
                                 QCoreApplication::applicationFilePath()});
        QCoreApplication::quit();
    });
};

}  // namespace pippet::InterfaceLanguages
