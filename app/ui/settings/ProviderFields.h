// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

#include "voice/KeyProvider.h"

class QLineEdit;
class QToolButton;

namespace pippet {

struct SettingsServices;

// What a cloud speech service needs, as the Speech Recognition and Voice panes show it. Each field
// writes what is typed at once; none keeps state beyond what it shows.

// The model name, with the provider's default as the grey text of an empty field and an optional
// hint under it.
class ModelField : public QWidget {
    Q_OBJECT
public:
    ModelField(const QString& text, const QString& placeholder, const QString& hint,
               std::function<void(const QString&)> write, QWidget* parent = nullptr);
    QLineEdit* edit() const { return m_edit; }

private:
    QLineEdit* m_edit;
};

// The voice name, with a menu of the provider's suggestions; any other name can be typed.
class VoiceField : public QWidget {
    Q_OBJECT
public:
    VoiceField(const QString& text, const QString& placeholder, const QStringList& suggestions,
               std::function<void(const QString&)> write, QWidget* parent = nullptr);
    QLineEdit* edit() const { return m_edit; }
    // None without suggestions.
    QToolButton* menuButton() const { return m_menu; }

private:
    QLineEdit* m_edit;
    QToolButton* m_menu = nullptr;
};

// The provider's API key, masked, kept in "keys.json" as it is typed; a link to the page where the
// service gives out keys. The key is never shown in full, copied or dragged out.
class KeyField : public QWidget {
    Q_OBJECT
public:
    KeyField(KeyProvider provider, SettingsServices& services, QWidget* parent = nullptr);
    // "%@ API key" with the provider's title.
    static QString label(KeyProvider provider);
    QLineEdit* edit() const { return m_edit; }
    QToolButton* link() const { return m_link; }

private:
    QLineEdit* m_edit;
    QToolButton* m_link;
};

}  // namespace pippet
