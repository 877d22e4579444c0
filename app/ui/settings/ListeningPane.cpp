// SPDX-License-Identifier: MIT
#include "settings/ListeningPane.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

#include <algorithm>

#include "i18n/L.h"
#include "settings/Form.h"
#include "settings/InterfaceLanguages.h"
#include "settings/ProviderFields.h"
#include "settings/SettingsServices.h"
#include "voice/STTProvider.h"
#include "voice/SpeechLocale.h"

namespace pippet {

// Shows which service recognizes speech, the model and key that service needs, and the language.
// build() reads the stored provider first, since it decides the rows, the languages and the
// footer. When the provider changes, a follow() callback rebuilds the whole form, so build() can
// treat the provider as fixed.
ListeningPane::ListeningPane(SettingsServices& services, QWidget* parent) : Pane(services, parent) {
    rebuild();
}

void ListeningPane::build(Form& form) {
    QFormLayout* rows = form.section();
    Rows providers;
    for (STTProvider provider : STTProvider::allCases()) providers.append({L(provider.title()), provider.rawValue()});
    picker(*rows, QStringLiteral("sttProvider"), L(QStringLiteral("Provider")), providers, &Settings::sttProvider);

    // A copy, because settings() refers to the live store: the callback below needs the provider
    // this form was made for.
    const std::string built = settings().sttProvider;
    const STTProvider provider = STTProvider::fromSetting(QString::fromStdString(built));
    // The fields below belong to one provider: a change of provider makes them afresh.
    follow([this, built] {
        // follow() runs this at once, while build() is still at work. The values are equal then,
        // so it does not recurse; without the comparison it would rebuild endlessly.
        if (settings().sttProvider != built) rebuild();
    });
    if (provider != STTProvider::system) {
        rows->addRow(L(QStringLiteral("Model")),
                     new ModelField(QString::fromStdString(settings().sttModel), provider.defaultModel(),
                                    provider.modelHint(), [this](const QString& text) {
                                        write([&](Settings& s) { s.sttModel = text.toStdString(); });
                                    }));
        // A provider that names no key provider gets no key row.
        if (const auto key = provider.keyProvider())
            rows->addRow(KeyField::label(*key), new KeyField(*key, m_services));
    }

    // The on-device recogniser is offered only the languages it has a model for.
    const QStringList models = m_services.speechLocales();
    // The system language is offered whatever models are installed. The other languages are
    // filtered for the on-device provider alone. A stored language that is filtered out selects no
    // row, and stays stored until the user picks another.
    Rows languages{{L(QStringLiteral("System language")), QString()}};
    for (const InterfaceLanguages::Language& entry : InterfaceLanguages::all())
        if (provider != STTProvider::system || SpeechLocale::covers(models, entry.code))
            languages.append({entry.name, entry.code});
    picker(*rows, QStringLiteral("sttLanguage"), L(QStringLiteral("Language")), languages, &Settings::sttLanguage);

    QString footer =
        provider == STTProvider::system
            ? L(QStringLiteral("Recognition runs on this computer and costs nothing. Live text under "
                               "the emoji always comes from it."))
            : L(QStringLiteral("Live text under the emoji comes from the on-device recognizer; the "
                               "text that is sent comes from the provider."));
    // all_of is true for an empty list, so the footer has to test for no models before it tests
    // for English only. Otherwise a computer without models would be told that it recognizes
    // English.
    const bool englishOnly = std::all_of(models.begin(), models.end(), [](const QString& locale) {
        return SpeechLocale::covers({locale}, QStringLiteral("en"));
    });
    if (provider == STTProvider::system && models.isEmpty())
        footer += QLatin1Char('\n') +
                  L(QStringLiteral("No recognition model installed: install the package pocketsphinx-en-us"));
    else if (provider == STTProvider::system && englishOnly)
        footer +=
            QLatin1Char('\n') + L(QStringLiteral("On-device recognition is basic and knows English only; a "
                                                 "cloud provider recognizes far better."));
    form.footer(footer)->setObjectName(QStringLiteral("listeningFooter"));
}

}  // namespace pippet
