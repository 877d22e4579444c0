// SPDX-License-Identifier: MIT
#include "settings/VoicePane.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

#include "i18n/L.h"
#include "settings/Form.h"
#include "settings/ProviderFields.h"
#include "settings/SettingsServices.h"
#include "voice/SystemVoices.h"
#include "voice/TTSProvider.h"
#include "voice/TestVoice.h"

namespace pippet {

namespace {

// speech-dispatcher lists its voices a moment after it is first asked.
constexpr Scheduler::Duration voicesPoll{500};
// Polling ends with the 20th try that still finds no voices, 20 * 500 = 10000 of the scheduler's
// units after the build, so a machine without voices is not asked for ever.
constexpr int voicesPolls = 20;

}  // namespace

// The rows are built from this constructor's body, since build() is virtual and the override
// cannot be reached while the Pane base is still being constructed.
VoicePane::VoicePane(SettingsServices& services, QWidget* parent) : Pane(services, parent) {
    rebuild();
}

QString VoicePane::testSentence() {
    return L(QStringLiteral("Hi! This is how I will read Claude's replies."));
}

void VoicePane::build(Form& form) {
    // A rebuild can come while the last picker is still waiting for its voices. That poll has to
    // end first, because the handle is reused for the new picker below.
    m_voicesPending.cancel();
    QFormLayout* rows = form.section();
    auto* providers = new QComboBox(rows->parentWidget());
    providers->setObjectName(QStringLiteral("ttsProvider"));
    // The title is translated for display, while the raw value travels as item data and is what
    // gets stored, so the setting does not depend on the interface language.
    for (TTSProvider provider : TTSProvider::allCases()) providers->addItem(L(provider.title()), provider.rawValue());
    rows->addRow(L(QStringLiteral("Provider")), providers);
    follow([this, providers] { select(*providers, QString::fromStdString(settings().ttsProvider)); });
    // Another service does not know the last one's voice: its own default applies until one is chosen.
    connect(providers, &QComboBox::activated, this, [this, providers](int index) {
        const std::string value = providers->itemData(index).toString().toStdString();
        // activated also fires when the current entry is picked again. Without this return that
        // would clear the chosen voice.
        if (settings().ttsProvider == value) return;
        // Both fields change in one write, so the new provider is not stored together with the old
        // voice in between.
        write([&](Settings& s) {
            s.ttsProvider = value;
            s.ttsVoice.clear();
        });
    });

    const std::string built = settings().ttsProvider;
    const TTSProvider provider = TTSProvider::fromSetting(QString::fromStdString(built));
    // The rows below depend on the provider, so a different one needs a rebuild. The raw setting
    // is compared by value with the one this build used; changes to other settings leave the rows
    // alone.
    follow([this, built] {
        if (settings().ttsProvider != built) rebuild();
    });

    if (provider == TTSProvider::system) {
        auto* voices = new QComboBox(rows->parentWidget());
        voices->setObjectName(QStringLiteral("ttsVoice"));
        // The width follows the 16 characters set below and not the longest voice name, which
        // could stretch the pane.
        voices->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        voices->setMinimumContentsLength(16);
        rows->addRow(L(QStringLiteral("Voice")), voices);
        if (!fillVoices(*voices)) {
            // The poll can outlive the picker; the guarded pointer turns null when the combo box
            // is destroyed.
            QPointer<QComboBox> box(voices);
            // The tests run in order: a vanished box ends the poll before fillVoices could touch
            // it, and the count rises only after a fill that found nothing.
            m_voicesPending = m_services.scheduler.every(voicesPoll, [this, box, polls = 0]() mutable {
                if (!box || fillVoices(*box) || ++polls >= voicesPolls) m_voicesPending.cancel();
            });
        }
        // activated reports the user's choices only, so the selection set from the settings below
        // is not written back.
        connect(voices, &QComboBox::activated, this, [this, voices](int index) {
            const std::string value = voices->itemData(index).toString().toStdString();
            if (settings().ttsVoice != value) write([&](Settings& s) { s.ttsVoice = value; });
        });
        follow([this, voices] { select(*voices, QString::fromStdString(settings().ttsVoice)); });
    } else {
        // A provider without a default model gets no model row.
        if (!provider.defaultModel().isEmpty()) {
            rows->addRow(L(QStringLiteral("Model")),
                         new ModelField(QString::fromStdString(settings().ttsModel), provider.defaultModel(), {},
                                        [this](const QString& text) {
                                            write([&](Settings& s) { s.ttsModel = text.toStdString(); });
                                        }));
        }
        rows->addRow(L(QStringLiteral("Voice")),
                     new VoiceField(QString::fromStdString(settings().ttsVoice), provider.defaultVoice(),
                                    provider.suggestedVoices(), [this](const QString& text) {
                                        write([&](Settings& s) { s.ttsVoice = text.toStdString(); });
                                    }));
        if (const auto key = provider.keyProvider())
            rows->addRow(KeyField::label(*key), new KeyField(*key, m_services));
    }
    if (provider == TTSProvider::system || provider.supportsSpeed())
        slider(*rows, QStringLiteral("ttsSpeed"), L(QStringLiteral("Speed")), PaneValues::speedScale,
               &Settings::ttsSpeed, &PaneValues::speedText, 48);
    form.footer(L(QStringLiteral(
        "The speaker button in the ring reads that session's replies aloud. Code blocks and links are skipped.")));

    QFormLayout* test = form.section();
    auto* line = new QWidget(test->parentWidget());
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    auto* button = new QPushButton(L(QStringLiteral("Test Voice")), line);
    button->setObjectName(QStringLiteral("testVoice"));
    row->addWidget(button);
    test->addRow(line);
    connect(button, &QPushButton::clicked, this, [this] {
        // The settings are read at the click, so the sample uses the voice and speed chosen by
        // then. Without a test voice service the button does nothing.
        if (m_services.testVoice) m_services.testVoice->speak(testSentence(), settings());
    });
}

bool VoicePane::fillVoices(QComboBox& box) {
    const QList<SystemVoice> voices =
        m_services.voices ? SystemVoices::list(*m_services.voices) : QList<SystemVoice>();
    // Once the picker holds its default entry, an empty answer changes nothing, so repeated polls
    // do not reset a picker the user may have open.
    if (box.count() > 0 && voices.isEmpty()) return false;
    box.clear();
    // The empty identifier stands for no chosen voice, the same value a change of provider leaves
    // in the setting.
    box.addItem(L(QStringLiteral("Best voice for the reply's language")), QString());
    for (const SystemVoice& voice : voices)
        box.addItem(L(QStringLiteral("%@ — %@"), {voice.name, voice.language}), voice.identifier);
    // clear() dropped the selection, so it is taken from the settings again.
    select(box, QString::fromStdString(settings().ttsVoice));
    // Without a voices service there is nothing to wait for, so that counts as done. With one, an
    // empty first answer leaves one entry and gives false; 12 voices give 13 entries and true.
    return !voices.isEmpty() || !m_services.voices;
}

}  // namespace pippet
