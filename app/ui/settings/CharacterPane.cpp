// SPDX-License-Identifier: MIT
#include "settings/CharacterPane.h"

#include <QFormLayout>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "common/Clock.h"
#include "i18n/L.h"
#include "session/Model.h"
#include "settings/Form.h"
#include "settings/SettingsServices.h"

namespace pippet {

namespace {

constexpr Scheduler::Duration frameInterval{16};

}  // namespace

CharacterPane::CharacterPane(SettingsServices& services, QWidget* parent)
    : Pane(services, parent), m_reveal(Spring::fromResponse(0.35, 0.85)) {
    rebuild();
}

bool CharacterPane::expanded() const {
    return m_disclosure && m_disclosure->isChecked();
}

double CharacterPane::seconds() const {
    return double(m_services.clock.msecsSinceEpoch()) / 1000.0;
}

void CharacterPane::disclose(bool open) {
    m_disclosure->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    m_reveal.animateTo(open ? 1.0 : 0.0, seconds());
    // Where it will stand unfolded, from the pane as it is laid out now: the prompt's own height and
    // the room free below the last section, which a hidden prompt's row (and its spacing) takes first.
    const int room = m_prompt->isVisible() ? m_prompt->height() + m_form->spare()
                                           : m_form->spare() - m_rows->verticalSpacing();
    m_unfolded = std::max(m_prompt->layout()->sizeHint().height(), room);
    m_prompt->setVisible(true);
    revealFrame();
}

void CharacterPane::revealFrame() {
    m_frame.cancel();
    const double now = seconds();
    if (!m_reveal.isMoving(now)) {
        // At rest: folded away, or unfolded with nothing in between, the editor taking the free height.
        m_fade->setEnabled(false);
        m_prompt->setMinimumHeight(0);
        m_prompt->setMaximumHeight(QWIDGETSIZE_MAX);
        m_prompt->setVisible(m_reveal.target() > 0.0);
        m_form->fill(*m_rows, m_reveal.target() > 0.0);
        return;
    }
    // While it moves the prompt has exactly the height of this frame; the free room stays below it.
    m_form->fill(*m_rows, false);
    const double shown = std::clamp(m_reveal.value(now), 0.0, 1.0);
    m_prompt->setFixedHeight(int(std::lround(shown * m_unfolded)));
    m_fade->setOpacity(shown);
    m_fade->setEnabled(true);
    m_frame = m_services.scheduler.after(frameInterval, [this] { revealFrame(); });
}

void CharacterPane::build(Form& form) {
    QFormLayout* rows = form.section();
    m_form = &form;
    m_rows = rows;
    toggle(*rows, QStringLiteral("useCharacter"), L(QStringLiteral("Use character")), &Settings::useCharacter);

    m_frame.cancel();
    m_reveal.jumpTo(0.0);
    m_disclosure = new QToolButton(rows->parentWidget());
    m_disclosure->setObjectName(QStringLiteral("prompt"));
    m_disclosure->setText(L(QStringLiteral("Prompt")));
    m_disclosure->setCheckable(true);
    m_disclosure->setAutoRaise(true);
    m_disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_disclosure->setArrowType(Qt::RightArrow);
    rows->addRow(m_disclosure);

    m_prompt = new QWidget(rows->parentWidget());
    m_prompt->setObjectName(QStringLiteral("promptBody"));
    auto* column = new QVBoxLayout(m_prompt);
    column->setContentsMargins(0, 0, 0, 0);
    // While it unfolds the prompt is shorter than its contents, which it clips from the bottom.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    auto* editor = new QPlainTextEdit(m_prompt);
    editor->setObjectName(QStringLiteral("characterText"));
    // The window's font, as every other field; unfolded, it grows into the height the window
    // leaves free.
    editor->setMinimumHeight(120);
    editor->setPlainText(m_services.model.characterText());
    column->addWidget(editor, 1);
    auto* line = new QHBoxLayout;
    auto* count = Form::caption({}, m_prompt);
    count->setObjectName(QStringLiteral("characterCount"));
    count->setWordWrap(false);
    auto* restore = new QPushButton(L(QStringLiteral("Restore default")), m_prompt);
    restore->setObjectName(QStringLiteral("restoreCharacter"));
    line->addWidget(count);
    line->addStretch(1);
    line->addWidget(restore);
    column->addLayout(line);
    rows->addRow(m_prompt);
    m_prompt->setVisible(false);
    m_fade = new QGraphicsOpacityEffect(m_prompt);
    m_fade->setEnabled(false);
    m_prompt->setGraphicsEffect(m_fade);

    Model& model = m_services.model;
    auto showCount = [&model, count] {
        count->setText(L(QStringLiteral("%lld characters"),
                         {QString::number(PaneValues::characterCount(model.characterText()))}));
    };
    showCount();
    connect(m_disclosure, &QToolButton::toggled, this, &CharacterPane::disclose);
    connect(editor, &QPlainTextEdit::textChanged, this, [&model, editor] {
        const QString text = editor->toPlainText();
        if (text != model.characterText()) model.setCharacterText(text);
    });
    connect(&model, &Model::characterTextChanged, editor, [&model, editor, showCount] {
        if (editor->toPlainText() != model.characterText()) {
            const QSignalBlocker quiet(editor);
            editor->setPlainText(model.characterText());
        }
        showCount();
    });
    connect(restore, &QPushButton::clicked, this, [&model] { model.setCharacterText(Model::defaultCharacter()); });

    form.footer(L(QStringLiteral("New sessions and /clear get it at once; open sessions pick it up with the next message.")));
}

}  // namespace pippet
