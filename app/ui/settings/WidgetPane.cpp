// SPDX-License-Identifier: MIT
#include "settings/WidgetPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "i18n/L.h"
#include "session/Model.h"
#include "settings/Form.h"
#include "settings/InterfaceLanguages.h"
#include "settings/SettingsServices.h"

namespace pippet {

// Builds three sections of controls and ties each to where its value lives. Size, stacking,
// locking, glass and language are kept in Settings, while starting at login belongs to Model and
// is kept in step by hand through its change signal. The language takes its own path: a choice
// goes through pickLanguage, which stores it and then restarts the application. The build starts
// in this constructor, where the virtual build() already reaches this class.
WidgetPane::WidgetPane(SettingsServices& services, QWidget* parent) : Pane(services, parent) {
    rebuild();
}

void WidgetPane::pickLanguage(const QString& code) {
    const std::string value = code.toStdString();
    // Picking the current language again must not restart the application.
    if (settings().language == value) return;
    // Stored before the relaunch, so the new process finds the new language.
    write([&](Settings& s) { s.language = value; });
    InterfaceLanguages::relaunch();
}

void WidgetPane::build(Form& form) {
    QFormLayout* look = form.section();
    slider(*look, QStringLiteral("size"), L(QStringLiteral("Size")), PaneValues::sizeScale, &Settings::size,
           &PaneValues::sizeText, 52);
    toggle(*look, QStringLiteral("topmost"), L(QStringLiteral("Always on top")), &Settings::topmost);
    toggle(*look, QStringLiteral("locked"), L(QStringLiteral("Lock position")), &Settings::locked);
    picker(*look, QStringLiteral("glass"), L(QStringLiteral("Glass")),
           {{L(QStringLiteral("Dark")), QStringLiteral("dark")},
            {L(QStringLiteral("Light")), QStringLiteral("light")},
            {L(QStringLiteral("Match System")), QStringLiteral("system")}},
           &Settings::glass);
    form.footer(L(QStringLiteral(
        "Double-click the emoji to open its ring; drag it to move it unless the position is locked.")));

    QFormLayout* language = form.section();
    auto* languages = new QComboBox(language->parentWidget());
    languages->setObjectName(QStringLiteral("language"));
    languages->addItem(L(QStringLiteral("Match System")), QStringLiteral("system"));
    // The names are shown as they are, not translated, so users can find their own language
    // whatever the interface speaks now.
    for (const InterfaceLanguages::Language& entry : InterfaceLanguages::interface())
        languages->addItem(entry.name, entry.code);
    language->addRow(L(QStringLiteral("Language")), languages);
    follow([this, languages] { select(*languages, QString::fromStdString(settings().language)); });
    connect(languages, &QComboBox::activated, this,
            [this, languages](int index) { pickLanguage(languages->itemData(index).toString()); });
    form.footer(L(QStringLiteral("Pippet restarts to switch the language.")));

    QFormLayout* login = form.section();
    auto* atLogin = new QCheckBox(L(QStringLiteral("Open at login")), login->parentWidget());
    atLogin->setObjectName(QStringLiteral("launchAtLogin"));
    login->addRow(atLogin);
    Model& model = m_services.model;
    // Capturing model by reference binds to the Model itself and not to the local name, so the
    // lambda stays valid after build() returns.
    auto sync = [&model, atLogin] {
        // setChecked emits toggled, which would send the value just read back to the model as if
        // the user had clicked.
        const QSignalBlocker quiet(atLogin);
        atLogin->setChecked(model.launchAtLogin());
    };
    sync();
    // The check box is the context object, so the connection ends with it and a rebuild leaves no
    // handler pointing at a deleted box.
    connect(&model, &Model::launchAtLoginChanged, atLogin, sync);
    connect(atLogin, &QCheckBox::toggled, this, [&model](bool on) { model.setLaunchAtLogin(on); });
}

}  // namespace pippet
