// SPDX-License-Identifier: MIT
#pragma once

#include "settings/Pane.h"

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace pippet {

// Character mode and the persona text the assistant gets while it is on. The text is saved by the
// settings store ("character.md") shortly after the last edit.
class CharacterPane : public Pane {
    Q_OBJECT
public:
    explicit CharacterPane(SettingsServices& services, QWidget* parent = nullptr);

    bool expanded() const;

protected:
    void build(Form& form) override;

private:
    QToolButton* m_disclosure = nullptr;
    QWidget* m_prompt = nullptr;
};

}  // namespace pippet
