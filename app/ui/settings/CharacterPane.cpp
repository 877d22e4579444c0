// SPDX-License-Identifier: MIT
#include "settings/CharacterPane.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "i18n/L.h"
#include "session/Model.h"
#include "settings/Form.h"
#include "settings/SettingsServices.h"

namespace pippet {

CharacterPane::CharacterPane(SettingsServices& services, QWidget* parent) : Pane(services, parent) {
    rebuild();
}

bool CharacterPane::expanded() const {
    return m_prompt && m_prompt->isVisibleTo(this);
}

void CharacterPane::build(Form& form) {
    QFormLayout* rows = form.section();
    toggle(*rows, QStringLiteral("useCharacter"), L(QStringLiteral("Use character")), &Settings::useCharacter);

    m_disclosure = new QToolButton(rows->parentWidget());
    m_disclosure->setObjectName(QStringLiteral("prompt"));
    m_disclosure->setText(L(QStringLiteral("Prompt")));
    m_disclosure->setCheckable(true);
    m_disclosure->setAutoRaise(true);
    m_disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_disclosure->setArrowType(Qt::RightArrow);
    rows->addRow(m_disclosure);

    m_prompt = new QWidget(rows->parentWidget());
    auto* column = new QVBoxLayout(m_prompt);
    column->setContentsMargins(0, 0, 0, 0);
    auto* editor = new QPlainTextEdit(m_prompt);
    editor->setObjectName(QStringLiteral("characterText"));
    QFont font = editor->font();
    font.setPointSize(12);
    editor->setFont(font);
    editor->setFixedHeight(120);
    editor->setPlainText(m_services.model.characterText());
    column->addWidget(editor);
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

    Model& model = m_services.model;
    auto showCount = [&model, count] {
        count->setText(L(QStringLiteral("%lld characters"),
                         {QString::number(PaneValues::characterCount(model.characterText()))}));
    };
    showCount();
    connect(m_disclosure, &QToolButton::toggled, this, [this](bool open) {
        m_disclosure->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_prompt->setVisible(open);
    });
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
