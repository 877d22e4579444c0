// SPDX-License-Identifier: MIT
#include "settings/ProviderFields.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "i18n/L.h"
#include "settings/Form.h"
#include "settings/SettingsServices.h"
#include "voice/KeyStore.h"

namespace pippet {

// Builds the small input rows for a cloud service's model, voice name and API key, each around a
// line edit that its constructor fills before any signal is connected. Typing then flows straight
// out: the model and voice rows hand each edit to the `write` callback they were given, while the
// key row goes to KeyStore by itself. The link button beside the key reaches the browser through
// the settings services, which must therefore outlive that row.
ModelField::ModelField(const QString& text, const QString& placeholder, const QString& hint,
                       std::function<void(const QString&)> write, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_edit = new QLineEdit(text, this);
    m_edit->setObjectName(QStringLiteral("model"));
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAccessibleName(L(QStringLiteral("Model")));
    column->addWidget(m_edit);
    // An empty hint adds no caption, so the row is then just as high as its edit.
    if (!hint.isEmpty()) {
        QLabel* caption = Form::caption(hint, this);
        caption->setObjectName(QStringLiteral("modelHint"));
        column->addWidget(caption);
    }
    // textEdited fires for the user's edits but not for setText, so filling the field from code
    // does not write the setting back.
    connect(m_edit, &QLineEdit::textEdited, this, [write = std::move(write)](const QString& value) { write(value); });
}

// Works with or without suggestions: the edit is complete and connected before the menu is
// considered, so the early return below leaves a plain text field and a null menu button.
VoiceField::VoiceField(const QString& text, const QString& placeholder, const QStringList& suggestions,
                       std::function<void(const QString&)> write, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_edit = new QLineEdit(text, this);
    m_edit->setObjectName(QStringLiteral("voiceName"));
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAccessibleName(L(QStringLiteral("Voice")));
    row->addWidget(m_edit, 1);
    // The callback is copied here rather than moved, because every menu entry below needs its own
    // copy.
    connect(m_edit, &QLineEdit::textEdited, this, [write](const QString& value) { write(value); });
    if (suggestions.isEmpty()) return;
    m_menu = new QToolButton(this);
    m_menu->setObjectName(QStringLiteral("voiceSuggestions"));
    m_menu->setAutoRaise(true);
    m_menu->setPopupMode(QToolButton::InstantPopup);
    m_menu->setIcon(Form::symbol(QStringLiteral("chevron.up.chevron.down"), palette().color(QPalette::ButtonText)));
    auto* menu = new QMenu(m_menu);
    for (const QString& suggestion : suggestions) {
        // Choosing an entry calls the callback itself, since setText emits no textEdited and the
        // choice would otherwise show in the field without being stored.
        connect(menu->addAction(suggestion), &QAction::triggered, this, [this, write, suggestion] {
            m_edit->setText(suggestion);
            write(suggestion);
        });
    }
    m_menu->setMenu(menu);
    row->addWidget(m_menu);
}

KeyField::KeyField(KeyProvider provider, SettingsServices& services, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("apiKey"));
    // Masked: a password field offers no copy, cut or drag of its text.
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setContextMenuPolicy(Qt::NoContextMenu);
    m_edit->setAccessibleName(label(provider));
    // Read once, when the field is built; a key changed elsewhere later does not appear in this
    // field.
    m_edit->setText(KeyStore::get(provider));
    row->addWidget(m_edit, 1);
    m_link = new QToolButton(this);
    m_link->setObjectName(QStringLiteral("apiKeyLink"));
    m_link->setAutoRaise(true);
    m_link->setIcon(Form::symbol(QStringLiteral("arrow.up.right.square"), palette().color(QPalette::ButtonText)));
    m_link->setToolTip(L(QStringLiteral("Get a key")));
    row->addWidget(m_link);
    // Runs on each edit, so KeyStore also receives the half-typed key, and an empty string once
    // the field is cleared.
    connect(m_edit, &QLineEdit::textEdited, this, [provider](const QString& key) { KeyStore::set(provider, key); });
    connect(m_link, &QToolButton::clicked, this, [&services, provider] { services.openUrl(provider.keyURL()); });
}

QString KeyField::label(KeyProvider provider) {
    return L(QStringLiteral("%@ API key"), {provider.title()});
}

}  // namespace pippet
