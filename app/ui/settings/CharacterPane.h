// SPDX-License-Identifier: MIT
#pragma once

#include "animation/SpringMotion.h"
#include "common/Scheduler.h"
#include "settings/Pane.h"

class QFormLayout;
class QGraphicsOpacityEffect;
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

    // Whether the prompt editor is unfolded (or unfolding).
    bool expanded() const;

protected:
    void build(Form& form) override;

private:
    // Folds or unfolds the prompt with a spring: it grows from its top and fades in, or shrinks
    // back and fades out.
    void disclose(bool open);
    // Draws the disclosure at this moment and schedules the next frame while it moves.
    void revealFrame();
    double seconds() const;

    Form* m_form = nullptr;
    QFormLayout* m_rows = nullptr;
    QToolButton* m_disclosure = nullptr;
    QWidget* m_prompt = nullptr;
    // The prompt's height unfolded: its own, or the room the window leaves free when that is more.
    int m_unfolded = 0;
    QGraphicsOpacityEffect* m_fade = nullptr;
    SpringMotion m_reveal;
    Scheduler::Handle m_frame;
};

}  // namespace pippet
