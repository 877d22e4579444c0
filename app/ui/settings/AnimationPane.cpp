// SPDX-License-Identifier: MIT
#include "settings/AnimationPane.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>

#include "i18n/L.h"
#include "settings/Form.h"

namespace pippet {

// A virtual call made while Pane is being constructed would not reach this class's build(), so the
// building is started here, once the base is complete.
AnimationPane::AnimationPane(SettingsServices& services, QWidget* parent) : Pane(services, parent) {
    rebuild();
}

void AnimationPane::build(Form& form) {
    QFormLayout* play = form.section();
    toggle(*play, QStringLiteral("playOnce"), L(QStringLiteral("Play each animation once")),
           &Settings::playOnce);
    form.footer(L(QStringLiteral(
        "Like stickers in Telegram: the emoji plays and stops on its last frame. Hover to play it again.")));

    QFormLayout* idle = form.section(L(QStringLiteral("Idle")));
    toggle(*idle, QStringLiteral("idleFun"), L(QStringLiteral("Play around when idle")), &Settings::idleFun);
    // The number beside each title is what idleFrequency stores, so titles may be reworded or
    // translated freely, but changing a number changes the meaning of settings already saved.
    QComboBox* often = picker(*idle, QStringLiteral("idleFrequency"), L(QStringLiteral("How often")),
                              {{L(QStringLiteral("Rarely")), qlonglong(0)},
                               {L(QStringLiteral("Sometimes")), qlonglong(1)},
                               {L(QStringLiteral("Often")), qlonglong(2)}},
                              &Settings::idleFrequency);
    // With idle play off the frequency has no use, so its box is greyed out; the stored choice
    // stays as it was.
    follow([this, often] { often->setEnabled(settings().idleFun); });
    // The box is kept because Qt shows a special text only at a spin box's minimum: "never"
    // depends on sleepScale starting at 0.
    QSpinBox* sleep =
        stepper(*idle, QStringLiteral("sleepAfterMinutes"), PaneValues::sleepScale,
                &Settings::sleepAfterMinutes, &PaneValues::sleepText, PaneValues::Unit::minutes);
    // 0 is no time at all: the box says so beside "Never fall asleep" rather than "0 min".
    sleep->setSpecialValueText(L(QStringLiteral("never")));
    // Counted in seconds, unlike the minutes of the row above.
    stepper(*idle, QStringLiteral("holdDoneSeconds"), PaneValues::holdScale, &Settings::holdDoneSeconds,
            &PaneValues::holdText, PaneValues::Unit::seconds);
}

}  // namespace pippet
