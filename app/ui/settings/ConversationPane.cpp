// SPDX-License-Identifier: MIT
#include "settings/ConversationPane.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "i18n/L.h"
#include "settings/Form.h"
#include "settings/ShortcutRecorder.h"

namespace pippet {

// Lays out the voice hot key, its keys and the phrase settings as two sections of one form. The
// constructor calls rebuild(), which creates the form and hands it to build(). User input goes out
// through write(), and the callbacks registered with follow() bring the controls back in line
// after each settings change. build() also sets m_recorder, so the recorder belongs to the current
// form.
ConversationPane::ConversationPane(SettingsServices& services, QWidget* parent) : Pane(services, parent) {
    // Called from here and not from Pane's constructor, because build() is pure virtual until the
    // base is constructed.
    rebuild();
}

void ConversationPane::build(Form& form) {
    QFormLayout* keys = form.section();
    auto* modes = new QWidget(keys->parentWidget());
    auto* column = new QVBoxLayout(modes);
    column->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(modes);
    group->setExclusive(true);
    const std::pair<QString, std::string> choices[] = {
        {L(QStringLiteral("Hold to talk")), "pushToTalk"},
        {L(QStringLiteral("Press to start or end a conversation")), "conversation"}};
    for (const auto& [text, value] : choices) {
        auto* button = new QRadioButton(text, modes);
        // The object name doubles as the stored value: the sync below compares it with voiceMode
        // to find the button to check, so renaming a button breaks the selection.
        button->setObjectName(QString::fromStdString(value));
        column->addWidget(button);
        group->addButton(button);
        // clicked comes from the user and not from setChecked(), so the sync below can't cause a
        // write.
        connect(button, &QRadioButton::clicked, this, [this, value] {
            if (settings().voiceMode != value) write([&](Settings& s) { s.voiceMode = value; });
        });
    }
    keys->addRow(L(QStringLiteral("Shortcut")), modes);
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while the
    // states are set and restored afterwards.
    follow([this, group] {
        // An unknown mode selects neither button.
        group->setExclusive(false);
        for (QAbstractButton* button : group->buttons()) {
            const QSignalBlocker quiet(button);
            button->setChecked(button->objectName().toStdString() == settings().voiceMode);
        }
        group->setExclusive(true);
    });
    m_recorder = new ShortcutRecorder(m_services, keys->parentWidget());
    keys->addRow(L(QStringLiteral("Keys")), m_recorder);
    form.footer(L(QStringLiteral("The shortcut talks to the session in the frontmost app, or to the one you used last.")));

    QFormLayout* phrase = form.section();
    slider(*phrase, QStringLiteral("silenceSeconds"), L(QStringLiteral("Pause that ends a phrase")),
           PaneValues::pauseScale, &Settings::silenceSeconds, &PaneValues::pauseText, 44);
    toggle(*phrase, QStringLiteral("sendWithReturn"), L(QStringLiteral("Send with Return")), &Settings::sendWithReturn);
    form.footer(L(QStringLiteral(
        "In a conversation the microphone stays on: stop talking and the phrase goes to Claude; the reply is "
        "read aloud; talk over it to interrupt. Click the microphone in the ring to start; hold it to say one "
        "phrase.")));
}

}  // namespace pippet
