// SPDX-License-Identifier: MIT
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <unistd.h>
#include <algorithm>
#include <cmath>

#include "SettingsFixture.h"
#include "i18n/Languages.h"
#include "platform/fake/FakeAudioOutput.h"
#include "platform/fake/FakeLanguageRecognizer.h"
#include "platform/fake/FakeSpeechSynthesizer.h"
#include "settings/AnimationPane.h"
#include "settings/CharacterPane.h"
#include "settings/ClaudePane.h"
#include "settings/ConversationPane.h"
#include "settings/Form.h"
#include "settings/InterfaceLanguages.h"
#include "settings/ListeningPane.h"
#include "settings/SettingsView.h"
#include "settings/VoicePane.h"
#include "settings/WidgetPane.h"
#include "setup/PluginSetup.h"
#include "setup/Updater.h"
#include "voice/KeyStore.h"
#include "voice/TestVoice.h"

namespace pippet {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Drives the settings panes as a user would: it finds controls by object name, clicks or changes
// them, then compares what the pane shows with what was stored. Settings are often written before
// a pane is made, so that the pane has to read them. Time inside the panes moves when the test
// scheduler is advanced, while layout and plugin work also need the Qt event loop to run. Changing
// the interface language calls a relaunch hook, which is replaced here by a counter so that the
// test process keeps running.
class PanesTest : public test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        InterfaceLanguages::relaunch = [this] { ++relaunches; };
    }
    int relaunches = 0;
};

// The file is valid JSON, but its values are bad in different ways: numbers far out of range,
// strings where numbers belong, and names no list contains. The keys file holds an array instead
// of an object. Each pane must still open and show something sensible.
TEST_F(PanesTest, WrongTypesAndAbsurdValuesShowEveryPane) {
    write(Support::settings(), R"({"size": 1e300, "holdDoneSeconds": -7, "sleepAfterMinutes": "ten",
        "ttsSpeed": -1e300, "silenceSeconds": 1e300, "voiceMode": "shout", "ttsProvider": "nope",
        "sttProvider": 42, "idleFrequency": 99, "glass": "chrome", "language": "xx", "topmost": "yes"})");
    write(Support::keys(), R"(["not", "an", "object"])");
    SettingsView view(services());
    view.show();
    for (SettingsTab tab : SettingsTab::allCases()) {
        view.select(tab);
        ASSERT_NE(view.pane(), nullptr) << tab.rawValue().toStdString();
    }

    view.select(SettingsTab::widget);
    // 1e300 is held to the top of the scale, tick 36, which is 320 pt.
    EXPECT_EQ(child<QSlider>(*view.pane(), "size")->value(), 36);
    EXPECT_EQ(child<QLabel>(*view.pane(), "sizeValue")->text(), QStringLiteral("320 pt"));
    // "chrome" has the right type, so it is kept as stored instead of being replaced by the
    // default. The list has no such row, and index -1 leaves the box without a choice.
    EXPECT_EQ(child<QComboBox>(*view.pane(), "glass")->currentIndex(), -1);
    EXPECT_EQ(child<QComboBox>(*view.pane(), "language")->currentIndex(), -1);
    EXPECT_TRUE(child<QCheckBox>(*view.pane(), "topmost")->isChecked());  // mistyped: the default

    view.select(SettingsTab::animation);
    // -7 has the right type but lies below the box's range, so the box stands at its lowest value,
    // 5.
    EXPECT_EQ(child<QSpinBox>(*view.pane(), "holdDoneSeconds")->value(), 5);
    EXPECT_EQ(child<QComboBox>(*view.pane(), "idleFrequency")->currentIndex(), -1);
    EXPECT_EQ(child<QLabel>(*view.pane(), "sleepAfterMinutesLabel")->text(),
              QStringLiteral("Fall asleep after"));
    // "ten" is not a number, so the default of 10 minutes applies, unlike -7 above, which is a
    // number and is clamped.
    EXPECT_EQ(child<QSpinBox>(*view.pane(), "sleepAfterMinutes")->text(), QStringLiteral("10 min"));

    // A mode that is neither shows no choice; an unknown provider behaves as the system one.
    view.select(SettingsTab::conversation);
    EXPECT_FALSE(child<QRadioButton>(*view.pane(), "pushToTalk")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(*view.pane(), "conversation")->isChecked());
    EXPECT_EQ(child<QLabel>(*view.pane(), "silenceSecondsValue")->text(), QStringLiteral("3.0 s"));
    view.select(SettingsTab::voice);
    // An unknown name selects no row, yet the fields below are those of the system voice: the
    // voice list is shown and the key field is not.
    EXPECT_EQ(child<QComboBox>(*view.pane(), "ttsProvider")->currentIndex(), -1);
    EXPECT_TRUE(shown(*view.pane(), "ttsVoice"));
    EXPECT_FALSE(shown(*view.pane(), "apiKey"));
    EXPECT_EQ(child<QLabel>(*view.pane(), "ttsSpeedValue")->text(), QStringLiteral("0.50×"));
    view.select(SettingsTab::listening);
    // 42 is not a string, so the default provider is selected. Compare "nope" above, which is a
    // string and therefore leaves its box empty.
    EXPECT_EQ(child<QComboBox>(*view.pane(), "sttProvider")->currentData().toString(),
              QStringLiteral("system"));

    // Only showing: nothing was written back.
    EXPECT_EQ(stored().size, 1e300);
    // Setting up controls must not count as an edit. If it did, opening a pane would replace the
    // user's file with clamped or default values.
    EXPECT_EQ(read(Support::keys()), R"(["not", "an", "object"])");
}

TEST_F(PanesTest, WidgetPaneControlsWriteAtOnce) {
    WidgetPane pane(services());
    pane.show();
    // setValue emits valueChanged just as a drag does, so this takes the same path to the settings
    // file. Tick 1 stands for 32 + 1 × 8 = 40.
    child<QSlider>(pane, "size")->setValue(1);  // one step up from 32
    EXPECT_EQ(stored().size, 40.0);
    EXPECT_EQ(child<QLabel>(pane, "sizeValue")->text(), QStringLiteral("40 pt"));
    child<QCheckBox>(pane, "topmost")->click();
    child<QCheckBox>(pane, "locked")->click();
    choose(*child<QComboBox>(pane, "glass"), QStringLiteral("system"));
    // One snapshot is read after three separate changes, so it also shows that a later write keeps
    // the earlier ones.
    const Settings after = stored();
    EXPECT_FALSE(after.topmost);
    EXPECT_TRUE(after.locked);
    EXPECT_EQ(after.glass, "system");

    // A change made elsewhere (a menu) shows at once.
    model().updateSettings([](Settings& s) { s.topmost = true; });
    EXPECT_TRUE(child<QCheckBox>(pane, "topmost")->isChecked());

    // The stored language does not restart Pippet; another one is stored, then restarts it.
    QComboBox* language = child<QComboBox>(pane, "language");
    EXPECT_EQ(language->count(), 15);
    EXPECT_EQ(language->itemText(1), QStringLiteral("English"));
    // Picking the entry that is already stored must not relaunch, or merely opening the list and
    // confirming the current row would restart the application.
    choose(*language, QStringLiteral("system"));
    EXPECT_EQ(relaunches, 0);
    choose(*language, QStringLiteral("de"));
    EXPECT_EQ(stored().language, "de");
    EXPECT_EQ(relaunches, 1);

    child<QCheckBox>(pane, "launchAtLogin")->click();
    EXPECT_TRUE(model().launchAtLogin());
    // The autostart folder is looked for under the test's own root, so the login entry is not made
    // in the real user's configuration.
    EXPECT_TRUE(fs::exists(m_root / "config" / "autostart"));
}

TEST_F(PanesTest, AnimationPaneGreysOutFrequencyAndStepsWithinRange) {
    write(Support::settings(), R"({"sleepAfterMinutes": 0, "holdDoneSeconds": 300, "idleFrequency": 2})");
    AnimationPane pane(services());
    pane.show();
    QComboBox* often = child<QComboBox>(pane, "idleFrequency");
    EXPECT_TRUE(often->isEnabled());
    // The box starts checked, so this click turns idle fun off. The frequency is disabled but
    // keeps its 2, both on screen and in the file, ready for when the option is turned on again.
    child<QCheckBox>(pane, "idleFun")->click();
    EXPECT_FALSE(often->isEnabled());
    EXPECT_EQ(often->currentData().toLongLong(), 2);
    EXPECT_EQ(stored().idleFrequency, 2);

    // At 0 the box says "never" beside "Never fall asleep", not "0 min".
    QSpinBox* sleep = child<QSpinBox>(pane, "sleepAfterMinutes");
    EXPECT_EQ(child<QLabel>(pane, "sleepAfterMinutesLabel")->text(), QStringLiteral("Never fall asleep"));
    // text() includes a spin box's suffix, so an exact "never" also proves that no unit follows
    // the word.
    EXPECT_EQ(sleep->text(), QStringLiteral("never"));
    // 0 is the lowest value and the box does not wrap round, so a step down changes nothing.
    sleep->stepDown();
    EXPECT_EQ(sleep->value(), 0);
    // One step is five minutes: 0 becomes 5 here, and the step down below brings it back to 0.
    sleep->stepUp();
    EXPECT_EQ(stored().sleepAfterMinutes, 5);
    EXPECT_EQ(child<QLabel>(pane, "sleepAfterMinutesLabel")->text(), QStringLiteral("Fall asleep after"));
    EXPECT_EQ(sleep->text(), QStringLiteral("5 min"));
    sleep->stepDown();
    EXPECT_EQ(stored().sleepAfterMinutes, 0);
    EXPECT_EQ(sleep->text(), QStringLiteral("never"));
    // The stored 300 is the upper limit, so stepping up stays there, while stepping down by 5
    // gives 295.
    QSpinBox* hold = child<QSpinBox>(pane, "holdDoneSeconds");
    hold->stepUp();
    EXPECT_EQ(hold->value(), 300);
    hold->stepDown();
    EXPECT_EQ(stored().holdDoneSeconds, 295);
}

// A stepper's label names its setting; the number stands once, in the box, with its unit as the
// language writes it: the same unit text as the pause that ends a phrase in the Conversation pane.
TEST_F(PanesTest, StepperLabelsNameTheSettingAndTheBoxesShowTheNumberWithItsUnit) {
    // These values are chosen so that each control shows a plain number with its unit: 10 and 20
    // in the boxes, 1.2 beside the slider. A 0 for the minutes would show a word instead.
    write(Support::settings(), R"({"sleepAfterMinutes": 10, "holdDoneSeconds": 20, "silenceSeconds": 1.2})");
    struct Case {
        const char* language;
        const char* minutes;
        const char* seconds;
    };
    const Case cases[] = {{"en", " min", " s"}, {"de", " Min.", " s"}, {"ar", " د", " ث"}};
    // The destructor puts English back on every way out, including an ASSERT that leaves the test
    // early. Other tests compare English texts and would fail if the last language stayed in
    // force.
    struct English {
        ~English() { Languages::apply(QStringLiteral("en")); }
    } english;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // apply returns the code of the language it put in force. Comparing it with the request
        // stops the test if another language was used instead.
        ASSERT_EQ(Languages::apply(QString::fromLatin1(c.language)), QString::fromLatin1(c.language));
        // The panes are made anew in each round, after the language is set, so their labels and
        // suffixes belong to that language.
        AnimationPane animation(services());
        ConversationPane conversation(services());
        for (const char* name : {"sleepAfterMinutes", "holdDoneSeconds"}) {
            const QString label = child<QLabel>(animation, (name + std::string("Label")).c_str())->text();
            EXPECT_FALSE(label.isEmpty()) << name;
            // QChar::isDigit accepts decimal digits of any script, so the check also catches a
            // number written in Arabic digits.
            EXPECT_FALSE(std::any_of(label.begin(), label.end(), [](QChar ch) { return ch.isDigit(); }))
                << name << ": " << label.toStdString();
        }
        QSpinBox* sleep = child<QSpinBox>(animation, "sleepAfterMinutes");
        QSpinBox* hold = child<QSpinBox>(animation, "holdDoneSeconds");
        EXPECT_EQ(sleep->text(), QStringLiteral("10") + QString::fromUtf8(c.minutes));
        EXPECT_EQ(hold->text(), QStringLiteral("20") + QString::fromUtf8(c.seconds));
        // The expected unit is taken from the seconds box and not from the table, which ties the
        // two panes together: if one used another translation of the unit, this would fail.
        EXPECT_EQ(child<QLabel>(conversation, "silenceSecondsValue")->text(),
                  QStringLiteral("1.2") + hold->suffix());
    }
}

TEST_F(PanesTest, CharacterPaneCountsGraphemesAndSavesThePersonaShortlyAfter) {
    CharacterPane pane(services());
    pane.show();
    EXPECT_FALSE(pane.expanded());
    child<QToolButton>(pane, "prompt")->click();
    EXPECT_TRUE(pane.expanded());
    auto* editor = child<QPlainTextEdit>(pane, "characterText");
    QLabel* count = child<QLabel>(pane, "characterCount");
    editor->setPlainText(QString());
    EXPECT_EQ(count->text(), QStringLiteral("0 characters"));
    // "Pirate" and the space make 7 characters, and the family of three joined emoji counts as one
    // more, giving 8. Counting the string's 16-bit units would give 15.
    editor->setPlainText(QStringLiteral("Pirate \U0001F468\u200D\U0001F469\u200D\U0001F467"));
    EXPECT_EQ(count->text(), QStringLiteral("8 characters"));
    // The model has the new text at once, while the file follows after a delay. That is why the
    // scheduler is advanced before the file is read.
    EXPECT_EQ(model().characterText(), editor->toPlainText());
    m_scheduler.advance(600ms);
    EXPECT_EQ(QString::fromStdString(read(Support::characterPrompt())), editor->toPlainText());

    // The bundle's persona: what the build ships (or nothing when it ships none).
    child<QPushButton>(pane, "restoreCharacter")->click();
    // The comparison is with whatever the build provides, so it also holds when the default
    // persona is empty.
    EXPECT_EQ(editor->toPlainText(), Model::defaultCharacter());
    // The editor stays editable while character mode is off.
    EXPECT_FALSE(model().settings().useCharacter);
    EXPECT_FALSE(editor->isReadOnly());
    child<QCheckBox>(pane, "useCharacter")->click();
    EXPECT_TRUE(stored().useCharacter);
}

// The prompt unfolds from its top and fades in with a spring of response 0.35 s and damping
// fraction 0.85, and folds back the same way: 1 − e^(−ζω₀t)·(cos ω_d·t + ζω₀/ω_d·sin ω_d·t).
TEST_F(PanesTest, CharacterPromptUnfoldsAndFoldsWithASpring) {
    CharacterPane pane(services());
    // The pane's room in the settings window.
    pane.resize(480, 440);
    pane.show();
    QWidget* body = child(pane, "promptBody");
    auto* disclosure = child<QToolButton>(pane, "prompt");
    ASSERT_TRUE(body && disclosure);
    // A spring released at rest, returning the fraction of the way covered after t seconds. With
    // these constants it gives about 0.23 at 48 ms, 0.56 at 96 ms and 0.95 at 208 ms. As the
    // damping is below 1, it passes its goal slightly before settling, so its result can exceed 1.
    const auto spring = [](double t) {
        const double w0 = 2.0 * M_PI / 0.35;
        const double zeta = 0.85;
        const double wd = w0 * std::sqrt(1.0 - zeta * zeta);
        return 1.0 - std::exp(-zeta * w0 * t) * (std::cos(wd * t) + zeta * w0 / wd * std::sin(wd * t));
    };
    // Layout requests travel up the form one posted event at a time.
    const auto settle = [] {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    };
    // Unfolded, the prompt fills the room the pane leaves free below it.
    disclosure->click();
    // One second is well past the spring's settling time, so what is measured next is the resting
    // layout and not a frame of the animation.
    m_scheduler.advance(1s);
    settle();
    // The resting height is the reference for every later fraction, so it has to be taken after
    // the layout has settled.
    const int full = body->height();
    // The free height must exceed the layout's own hint. Otherwise the test could not tell an
    // animation towards the available room from one towards the hint.
    ASSERT_GT(full, body->layout()->sizeHint().height());
    // Fold it again, so that the measured rounds below start from a closed prompt.
    disclosure->click();
    m_scheduler.advance(1s);
    settle();
    ASSERT_FALSE(body->isVisible());

    // The height drawn and the opacity at `ms` after the click, frames coming every 16 ms.
    const auto expectAt = [&](int ms, bool unfolding) {
        SCOPED_TRACE(ms);
        // Folding runs the same curve backwards: 48 ms after the click, about 0.23 is shown when
        // unfolding and 0.77 when folding. The clamp removes the overshoot, which would otherwise
        // ask for more than the full height or for an opacity below 0.
        const double shown =
            std::clamp(unfolding ? spring(ms / 1000.0) : 1.0 - spring(ms / 1000.0), 0.0, 1.0);
        settle();
        EXPECT_TRUE(body->isVisible());
        // Widget heights are whole pixels, so the computed height may be off by a fraction. One
        // pixel of tolerance covers the rounding.
        EXPECT_NEAR(body->height(), shown * full, 1.0);
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(body->graphicsEffect());
        ASSERT_TRUE(fade);
        EXPECT_TRUE(fade->isEnabled());
        EXPECT_NEAR(fade->opacity(), shown, 1e-3);
    };

    // Unfolding has to come first: the prompt is closed at this point, and the folding round
    // starts from the open state the first round leaves behind.
    for (const bool unfolding : {true, false}) {
        SCOPED_TRACE(unfolding);
        disclosure->click();
        EXPECT_EQ(pane.expanded(), unfolding);
        int elapsed = 0;
        // The instants are multiples of 16 ms, so each falls on a frame. Between frames the pane
        // would still show the previous one and differ from the curve. At 0 the body must already
        // be visible, even with no height yet.
        for (const int ms : {0, 48, 96, 208}) {
            // advance takes a span and not a point in time, so the time already spent is
            // subtracted: the steps are 0, 48, 48 and 112 ms.
            m_scheduler.advance(std::chrono::milliseconds(ms - elapsed));
            elapsed = ms;
            expectAt(ms, unfolding);
        }
        m_scheduler.advance(1s);
        settle();
        EXPECT_EQ(body->isVisible(), unfolding);
        // The height is compared only in the open state, because a folded body is hidden and its
        // height is never seen.
        if (unfolding) {
            EXPECT_EQ(body->height(), full);
        }
        EXPECT_FALSE(body->graphicsEffect()->isEnabled()) << "at rest it draws without the effect";
    }
}

// The persona is written in the window's font, and the editor takes the height the window leaves
// free, never less than 120.
TEST_F(PanesTest, CharacterPromptEditorUsesTheWindowFontAndFillsTheFreeHeight) {
    CharacterPane pane(services());
    pane.resize(480, 440);
    pane.show();
    child<QToolButton>(pane, "prompt")->click();
    m_scheduler.advance(1s);
    const auto settle = [] {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    };
    settle();
    auto* editor = child<QPlainTextEdit>(pane, "characterText");
    EXPECT_EQ(editor->font(), pane.font());
    EXPECT_EQ(editor->font(), child<QCheckBox>(pane, "useCharacter")->font());
    // This height is the baseline for the taller window below, so it must be above the minimum of
    // 120. At the minimum, part of the added room could go into making up a shortage.
    const int shorter = editor->height();
    EXPECT_GT(shorter, 120);
    pane.resize(480, 640);
    settle();
    // The window grew from 440 to 640, and the whole 200 must go to the editor, none of it to the
    // rows above or to empty space.
    EXPECT_EQ(editor->height(), shorter + 200);
    // Too small a window: the editor keeps at least its 120 and the pane scrolls.
    pane.resize(480, 200);
    settle();
    EXPECT_GE(editor->height(), 120);
    // A scroll bar maximum above 0 means the content is taller than the visible area, so the pane
    // can be scrolled.
    EXPECT_GT(pane.findChild<Form*>()->verticalScrollBar()->maximum(), 0);
}

TEST_F(PanesTest, ListeningPaneShowsTheFieldsOfTheChosenProvider) {
    ListeningPane pane(services());
    pane.show();
    // No provider has been chosen yet, and the system recogniser takes neither a model nor a key.
    EXPECT_FALSE(shown(pane, "model"));
    EXPECT_FALSE(shown(pane, "apiKey"));
    choose(*child<QComboBox>(pane, "sttProvider"), QStringLiteral("openai"));
    EXPECT_EQ(stored().sttProvider, "openai");
    ASSERT_TRUE(shown(pane, "model"));
    EXPECT_TRUE(shown(pane, "apiKey"));
    EXPECT_TRUE(shown(pane, "modelHint"));
    child<QLineEdit>(pane, "model")->setText(QStringLiteral("whisper-1"));
    // QLineEdit::setText does not emit textEdited, which is reserved for the user's own edits. The
    // signal is emitted by hand so that the pane handles the text as typed.
    emit child<QLineEdit>(pane, "model")->textEdited(QStringLiteral("whisper-1"));
    EXPECT_EQ(stored().sttModel, "whisper-1");

    QComboBox* language = child<QComboBox>(pane, "sttLanguage");
    EXPECT_EQ(language->count(), 15);
    EXPECT_EQ(language->itemData(1).toString(), QStringLiteral("ru-RU"));
    choose(*language, QStringLiteral("de-DE"));
    EXPECT_EQ(stored().sttLanguage, "de-DE");
    // The row with empty data stands for no fixed language, and choosing it must clear the stored
    // "de-DE".
    choose(*language, QString());
    EXPECT_EQ(stored().sttLanguage, "");
}

TEST_F(PanesTest, ListeningPaneOffersTheOnDeviceRecogniserOnlyTheLanguagesItHasAModelFor) {
    // Collects the code behind each row in list order, so the comparisons below check both content
    // and order and do not depend on translated names.
    auto languages = [](ListeningPane& pane) {
        QStringList codes;
        QComboBox* box = child<QComboBox>(pane, "sttLanguage");
        for (int row = 0; row < box->count(); ++row) codes << box->itemData(row).toString();
        return codes;
    };
    const QString englishOnly = QStringLiteral(
        "On-device recognition is basic and knows English only; a cloud provider recognizes far better.");
    {
        // The inner scope ends this pane before the model and the services it was built on are
        // reset further down.
        ListeningPane pane(services());
        pane.show();
        EXPECT_EQ(languages(pane),
                  (QStringList{QString(), QStringLiteral("en-US"), QStringLiteral("en-GB")}));
        EXPECT_TRUE(child<QLabel>(pane, "listeningFooter")->text().endsWith(englishOnly));
        // A cloud provider recognises every language listed.
        choose(*child<QComboBox>(pane, "sttProvider"), QStringLiteral("gemini"));
        // The list must be refilled when the provider changes, in the same open pane: from 3 rows
        // to the full 15.
        EXPECT_EQ(languages(pane).size(), 15);
        EXPECT_FALSE(child<QLabel>(pane, "listeningFooter")->text().contains(englishOnly));
    }
    // No model at all: the footer says what to install.
    speechLocales.clear();
    // The first pane stored "gemini", under which every language is offered. The provider has to
    // be the system one again for the missing model to matter.
    write(Support::settings(), R"({"sttProvider": "system"})");
    // Dropping the model and the services makes the next services() call start from the rewritten
    // file and the emptied locale list instead of what is held in memory.
    m_model.reset();
    m_services.reset();
    ListeningPane pane(services());
    pane.show();
    EXPECT_EQ(languages(pane), QStringList{QString()});
    EXPECT_TRUE(child<QLabel>(pane, "listeningFooter")
                    ->text()
                    .endsWith(QStringLiteral(
                        "No recognition model installed: install the package pocketsphinx-en-us")));
}

TEST_F(PanesTest, VoicePaneFollowsTheProvider) {
    VoicePane pane(services());
    pane.show();
    struct Case {
        const char* provider;
        bool model;
        bool suggestions;
        bool speed;
    };
    // The columns say whether the model, voice suggestion and speed fields appear. The table order
    // matters too: the same pane goes through each provider in turn, so fields must both appear
    // and disappear, and the last row returns from a cloud service to the system voice.
    const Case cases[] = {
        {"xai", false, true, true},       {"gemini", true, true, false}, {"openrouter", true, true, false},
        {"elevenlabs", true, true, true}, {"openai", true, true, true},  {"system", false, false, true},
    };
    for (const Case& c : cases) {
        choose(*child<QComboBox>(pane, "ttsProvider"), QString::fromLatin1(c.provider));
        EXPECT_EQ(shown(pane, "model"), c.model) << c.provider;
        // The voice name, the key and the system voice list depend on nothing but whether the
        // provider is a cloud service, so they need no column of their own.
        const bool cloud = std::string(c.provider) != "system";
        EXPECT_EQ(shown(pane, "voiceName"), cloud) << c.provider;
        EXPECT_EQ(shown(pane, "apiKey"), cloud) << c.provider;
        EXPECT_EQ(shown(pane, "voiceSuggestions"), c.suggestions) << c.provider;
        EXPECT_EQ(shown(pane, "ttsSpeed"), c.speed) << c.provider;
        EXPECT_EQ(shown(pane, "ttsVoice"), !cloud) << c.provider;
    }

    // A voice of one service does not carry over to the next.
    choose(*child<QComboBox>(pane, "ttsProvider"), QStringLiteral("gemini"));
    QMenu* menu = child<QToolButton>(pane, "voiceSuggestions")->menu();
    ASSERT_NE(menu, nullptr);
    // The entry is found by its text and triggered as a menu click would. If the menu had no such
    // entry, nothing would be stored and the next check would fail.
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Puck")) action->trigger();
    EXPECT_EQ(stored().ttsVoice, "Puck");
    EXPECT_EQ(child<QLineEdit>(pane, "voiceName")->text(), QStringLiteral("Puck"));
    choose(*child<QComboBox>(pane, "ttsProvider"), QStringLiteral("openai"));
    // Voice names belong to one service, so changing the provider clears the stored name as well
    // as the field. Otherwise the next service would be asked for a voice it does not know.
    EXPECT_EQ(stored().ttsVoice, "");
    EXPECT_TRUE(child<QLineEdit>(pane, "voiceName")->text().isEmpty());

    choose(*child<QComboBox>(pane, "ttsProvider"), QStringLiteral("system"));
    // Tick 12 stands for 0.5 + 12 × 0.05 = 1.1, and the label writes it with two decimals.
    child<QSlider>(pane, "ttsSpeed")->setValue(12);
    EXPECT_DOUBLE_EQ(stored().ttsSpeed, 1.1);
    EXPECT_EQ(child<QLabel>(pane, "ttsSpeedValue")->text(), QStringLiteral("1.10×"));
}

TEST_F(PanesTest, VoicePickerListsSystemVoicesOnceSpeechDispatcherAnswers) {
    // No speech-dispatcher at all: only the best voice.
    {
        // The services have no synthesiser yet, so the list holds its first, fixed entry and
        // nothing else.
        VoicePane pane(services());
        EXPECT_EQ(child<QComboBox>(pane, "ttsVoice")->count(), 1);
    }
    // A synthesiser that has not answered yet: the list fills in once it has.
    FakeSpeechSynthesizer synthesizer;
    FakeAudioOutput audio;
    FakeLanguageRecognizer recognizer;
    TestVoice testVoice(
        {.synthesizer = synthesizer, .audio = audio, .languages = recognizer, .clock = m_clock});
    // The services take plain pointers, so the synthesiser and the test voice are declared before
    // the pane and outlive it.
    services().voices = &synthesizer;
    services().testVoice = &testVoice;
    VoicePane pane(services());
    pane.show();
    QComboBox* voices = child<QComboBox>(pane, "ttsVoice");
    EXPECT_EQ(voices->count(), 1);
    EXPECT_EQ(voices->itemText(0), QStringLiteral("Best voice for the reply's language"));
    // The voices turn up after the pane was built, as with a speech service that answers late. The
    // third one carries the flag that keeps it out of the list, hence three rows: the fixed entry
    // and two voices.
    synthesizer.installed = {{"en-us", "English", "en-US", SystemVoice::standard, false},
                             {"de", "German", "de-DE", SystemVoice::standard, false},
                             {"joke", "Joke", "de-DE", SystemVoice::standard, true}};
    m_scheduler.advance(600ms);
    ASSERT_EQ(voices->count(), 3);
    // German stands in row 1 although English was installed first, so the rows do not follow the
    // synthesiser's order. Code that needs a certain voice should go by its identifier, as the
    // choice below does.
    EXPECT_EQ(voices->itemText(1), QStringLiteral("German — de-DE"));
    choose(*voices, QStringLiteral("en-us"));
    EXPECT_EQ(stored().ttsVoice, "en-us");

    child<QPushButton>(pane, "testVoice")->click();
    // An ASSERT, because the lines below index the first utterance and must not run on an empty
    // list.
    ASSERT_EQ(synthesizer.spoken.size(), 1);
    EXPECT_EQ(synthesizer.spoken[0].text, QStringLiteral("Hi! This is how I will read Claude's replies."));
    EXPECT_EQ(synthesizer.spoken[0].voiceIdentifier, QStringLiteral("en-us"));
}

TEST_F(PanesTest, KeyFieldStoresTheKeyTrimmedAndPrivateAndNeverShowsIt) {
    write(Support::settings(), R"({"sttProvider": "openai"})");
    // The key for the second service is stored before the pane opens, so that switching to that
    // service later has something to show.
    KeyStore::set(KeyProvider::gemini, QStringLiteral("gm-secret"));
    ListeningPane pane(services());
    pane.show();
    QLineEdit* key = child<QLineEdit>(pane, "apiKey");
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    EXPECT_EQ(key->contextMenuPolicy(), Qt::NoContextMenu);
    // The key already stored belongs to the other service, so it must not turn up in the field for
    // this one.
    EXPECT_TRUE(key->text().isEmpty());
    // The trailing space is deliberate: the field keeps what was typed while the store receives
    // the trimmed key. Writing the trimmed text back would disturb someone still typing.
    key->setText(QStringLiteral("sk-typed "));
    emit key->textEdited(key->text());
    EXPECT_EQ(key->text(), QStringLiteral("sk-typed "));
    EXPECT_EQ(KeyStore::get(KeyProvider::openai), QStringLiteral("sk-typed"));
    // Reading and writing for the owner alone, because the file holds keys in plain text.
    EXPECT_EQ(mode(Support::keys()), 0600u);

    // Another service shows its own key; the first one stays stored.
    choose(*child<QComboBox>(pane, "sttProvider"), QStringLiteral("gemini"));
    // The field is looked up again instead of using `key`, as a change of provider may replace it.
    // text() returns the real content even though the screen shows dots.
    EXPECT_EQ(child<QLineEdit>(pane, "apiKey")->text(), QStringLiteral("gm-secret"));
    EXPECT_EQ(KeyStore::get(KeyProvider::openai), QStringLiteral("sk-typed"));
    child<QToolButton>(pane, "apiKeyLink")->click();
    EXPECT_EQ(opened.size(), 1);

    // Emptied, the entry goes.
    key = child<QLineEdit>(pane, "apiKey");
    key->clear();
    emit key->textEdited(QString());
    // Emptying the field removes the entry itself and does not leave an empty string under the
    // service's name. The other service's key must survive that rewrite of the file.
    EXPECT_EQ(read(Support::keys()).find("gemini"), std::string::npos);
    EXPECT_NE(read(Support::keys()).find("openai"), std::string::npos);
}

TEST_F(PanesTest, ConversationPaneSetsModePauseAndReturn) {
    ConversationPane pane(services());
    pane.show();
    EXPECT_TRUE(child<QRadioButton>(pane, "pushToTalk")->isChecked());
    child<QRadioButton>(pane, "conversation")->click();
    EXPECT_EQ(stored().voiceMode, "conversation");
    // No pause was stored, so this is the default of 1.2 s.
    EXPECT_EQ(child<QLabel>(pane, "silenceSecondsValue")->text(), QStringLiteral("1.2 s"));
    // Tick 24 is the end of the slider: 0.6 + 24 × 0.1 = 3.0.
    child<QSlider>(pane, "silenceSeconds")->setValue(24);
    EXPECT_DOUBLE_EQ(stored().silenceSeconds, 3.0);
    child<QCheckBox>(pane, "sendWithReturn")->click();
    EXPECT_FALSE(stored().sendWithReturn);
    // Nothing is greyed out in either mode.
    child<QRadioButton>(pane, "pushToTalk")->click();
    EXPECT_TRUE(child<QSlider>(pane, "silenceSeconds")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(pane, "sendWithReturn")->isEnabled());
}

TEST_F(PanesTest, ClaudePaneReadsPermissionsAgainEveryTwoSeconds) {
    // The microphone is the one permission given a settings page here. With accessibility granted
    // below, the three rows cover all cases: refused with a page, refused without one, and
    // allowed.
    pages = {QStringLiteral("Privacy_Microphone")};
    services().accessibility = [] { return true; };
    ClaudePane pane(services());
    pane.show();
    // Refused with a settings page: a button to it; refused without one: the state alone.
    EXPECT_TRUE(shown(pane, "microphoneOpen"));
    EXPECT_FALSE(shown(pane, "microphoneAllowed"));
    EXPECT_TRUE(shown(pane, "speechRefused"));
    EXPECT_FALSE(shown(pane, "speechOpen"));
    EXPECT_TRUE(shown(pane, "accessibilityAllowed"));
    child<QPushButton>(pane, "microphoneOpen")->click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("Privacy_Microphone")});

    // Nobody tells the pane about the change. It has to notice by itself once a refresh interval
    // has passed.
    microphone = true;
    m_scheduler.advance(ClaudePane::refreshInterval);
    EXPECT_TRUE(shown(pane, "microphoneAllowed"));
    EXPECT_FALSE(shown(pane, "microphoneOpen"));

    // Without an installer the plugin row only tells what Claude Code records.
    EXPECT_EQ(child<QLabel>(pane, "pluginStatus")->text(), QStringLiteral("Not installed"));
    EXPECT_FALSE(shown(pane, "pluginInstall"));
    // The plugin is recorded behind the pane's back, as when it is installed from a terminal, and
    // the same periodic refresh has to pick it up.
    write(m_root / "home/.claude/plugins/installed_plugins.json",
          R"({"version": 2, "plugins": {"pippet@pippet": [{"version": "1.0.0"}]}})");
    m_scheduler.advance(ClaudePane::refreshInterval);
    EXPECT_EQ(child<QLabel>(pane, "pluginStatus")->text(), QStringLiteral("Installed"));

    child<QPushButton>(pane, "quit")->click();
    EXPECT_EQ(quits, 1);
    // Hidden, it reads nothing.
    pane.hide();
    // Refusing the microphone again would bring its button back at the next refresh. Three
    // intervals pass to show that a hidden pane skips them and keeps its old state.
    microphone = false;
    m_scheduler.advance(ClaudePane::refreshInterval * 3);
    // isVisibleTo ignores that the pane itself is hidden. isVisible would be false for every child
    // of a hidden pane and so prove nothing.
    EXPECT_FALSE(pane.findChild<QWidget*>(QStringLiteral("microphoneOpen"))->isVisibleTo(&pane));
}

// A build without an update server (every build of a checkout) answers the button instead of
// ignoring it, in the quiet colour of "Pippet is up to date": nothing failed.
TEST_F(PanesTest, ClaudePaneSaysWhenThereIsNoUpdateServer) {
    // The updater is given a version but no server, and this has to happen before the pane is made
    // from the services.
    useUpdater(QStringLiteral("1.0"));
    ClaudePane pane(services());
    pane.show();
    ASSERT_EQ(child<QPushButton>(pane, "updateButton")->text(), QStringLiteral("Check for Updates"));
    child<QPushButton>(pane, "updateButton")->click();
    QLabel* status = child<QLabel>(pane, "updateStatus");
    EXPECT_EQ(status->text(), QStringLiteral("This build is updated from its checkout"));
    EXPECT_EQ(status->palette().color(QPalette::WindowText), Form::secondary(pane.palette()));
    EXPECT_NE(status->palette().color(QPalette::WindowText), Form::orange());
    // The button stays with its first text, so the answer does not block another try.
    EXPECT_TRUE(shown(pane, "updateButton"));
    EXPECT_EQ(child<QPushButton>(pane, "updateButton")->text(), QStringLiteral("Check for Updates"));
}

// Claude Code's settings linked to another user's file: at launch nothing is installed and the row says
// why; the button still installs, and the row then says the file was left.
TEST_F(PanesTest, ClaudePaneSaysWhenClaudeCodesSettingsAreAnotherUsers) {
    if (::getuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    PluginSetup::Places places;
    places.home = m_root / "home";
    places.dataDir = m_root / "data";
    places.bundleMarketplace = m_root / "tree" / "marketplace";
    // /bin/false fails at once and prints nothing, so the user's real shell cannot lead to a
    // `claude` installed on this machine. The candidate below is what remains.
    places.shell = QStringLiteral("/bin/false");
    places.claudeCandidates = {m_root / "bin" / "claude"};
    write(places.bundleMarketplace / "plugin/.claude-plugin/plugin.json", R"({"version":"1.0"})");
    // A stand-in for `claude` that leaves Claude Code's settings alone.
    write(m_root / "bin" / "claude",
          "#!/bin/sh\necho \"$*\" >> \"$0.log\"\n[ \"$2\" = install ] || exit 0\n"
          "mkdir -p \"$HOME/.claude/plugins\"\n"
          "echo '{\"plugins\":{\"pippet@pippet\":[{\"version\":\"1.0\"}]}}' > "
          "\"$HOME/.claude/plugins/installed_plugins.json\"\n");
    // The script must be executable. Otherwise it could not run at all, and the missing log
    // checked below would prove nothing.
    fs::permissions(m_root / "bin" / "claude", fs::perms::owner_all);
    const fs::path shared = m_root / "shared" / "settings.json";
    write(shared, "{}");
    // Any owner other than the user running the test will do. Since that user is root, the file
    // stays writable, so the refusal has to come from looking at the owner and not from a failed
    // write.
    ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
    fs::create_directories(m_root / "home" / ".claude");
    fs::create_symlink(shared, m_root / "home" / ".claude" / "settings.json");
    PluginSetup plugin(places);
    services().plugin = &plugin;
    ClaudePane pane(services());
    pane.show();
    // Runs the event loop until the plugin reports both the wanted state and that the settings
    // belong to someone else. The 30 s limit is real time and keeps a failure from hanging the
    // run; the checks after the call then report what is wrong.
    auto settle = [&](PluginSetup::State::Kind kind) {
        const QDeadlineTimer deadline(30000);
        while ((plugin.state().kind != kind || !plugin.state().settingsNotOurs) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    auto* status = child<QLabel>(pane, "pluginStatus");
    auto* button = child<QPushButton>(pane, "pluginInstall");

    plugin.ensure(false);  // launch
    settle(PluginSetup::State::Kind::unknown);
    EXPECT_EQ(status->text(), QStringLiteral("Not installed, because Claude Code's settings.json belongs to "
                                             "another user and installing would change it"));
    EXPECT_EQ(status->palette().color(QPalette::WindowText), Form::orange());
    // The script logs each call beside itself, so a missing log shows that it was never started.
    EXPECT_FALSE(fs::exists(m_root / "bin" / "claude.log"));
    EXPECT_TRUE(shown(pane, "pluginInstall"));
    EXPECT_EQ(button->text(), QStringLiteral("Install"));

    // The button starts nothing either: Claude Code would write through the link, and the other
    // user's file would become ours. It shows that it was heard, then says why again.
    std::vector<PluginSetup::State::Kind> seen;
    // Recording every state is necessary because the end state equals the present one. settle
    // would return at once here, before the click had any effect.
    QObject::connect(&plugin, &PluginSetup::stateChanged,
                     [&](const PluginSetup::State& state) { seen.push_back(state.kind); });
    button->click();
    const QDeadlineTimer deadline(30000);
    while (seen.size() < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Exactly two changes are expected: the button first shows that work has begun, then returns
    // to the refusal.
    EXPECT_EQ(seen, (std::vector{PluginSetup::State::Kind::working, PluginSetup::State::Kind::unknown}));
    EXPECT_EQ(status->text(), QStringLiteral("Not installed, because Claude Code's settings.json belongs to "
                                             "another user and installing would change it"));
    EXPECT_FALSE(fs::exists(m_root / "bin" / "claude.log"));
    EXPECT_EQ(read(shared), "{}");
}

// The data folder cannot take the plugin: the row says why in the interface language, not in the
// system's own words.
TEST_F(PanesTest, ClaudePaneSaysInWordsWhyTheDataFolderTakesNoPlugin) {
    PluginSetup::Places places;
    places.home = m_root / "home";
    places.dataDir = m_root / "share" / "Pippet";
    places.bundleMarketplace = m_root / "tree" / "marketplace";
    places.shell = QStringLiteral("/bin/false");
    places.claudeCandidates = {m_root / "bin" / "claude"};
    write(places.bundleMarketplace / "plugin/.claude-plugin/plugin.json", R"({"version":"1.0"})");
    // A regular file at the folder's path makes creating the folder fail, even for root, whom
    // missing permissions would not stop.
    write(places.dataDir, "a file where the folder belongs");
    // This script just logs its calls. The missing log at the end shows that the data folder is
    // dealt with before `claude` is run.
    write(m_root / "bin" / "claude", "#!/bin/sh\necho \"$*\" >> \"$0.log\"\n");
    fs::permissions(m_root / "bin" / "claude", fs::perms::owner_all);
    PluginSetup plugin(places);
    std::vector<PluginSetup::State> states;
    QObject::connect(&plugin, &PluginSetup::stateChanged,
                     [&](const PluginSetup::State& state) { states.push_back(state); });
    services().plugin = &plugin;
    ClaudePane pane(services());
    pane.show();
    auto* status = child<QLabel>(pane, "pluginStatus");
    const QString folder = QString::fromStdString(places.dataDir.string());
    const std::pair<const char*, QString> cases[] = {
        {"en", QStringLiteral("Pippet cannot make its data folder ") + folder +
                   QStringLiteral(": a file is in the way")},
        {"de", QStringLiteral("Pippet kann seinen Datenordner ") + folder +
                   QStringLiteral(" nicht anlegen: Eine Datei steht im Weg")},
    };
    // One pane serves both languages, so the reason has to be worded in the language in force when
    // the button is pressed, not in the one the pane was built with.
    for (const auto& [language, expected] : cases) {
        SCOPED_TRACE(language);
        ASSERT_FALSE(Languages::apply(QString::fromLatin1(language)).isEmpty());
        // The first round ends in the failed state. Without clearing the list, the second wait
        // would end at once and the check would read the old English text.
        states.clear();
        child<QPushButton>(pane, "pluginInstall")->click();
        const QDeadlineTimer deadline(30000);
        while ((states.empty() || states.back().kind != PluginSetup::State::Kind::failed) &&
               !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Compared as std::string so that a failure prints readable text. The tooltip must carry
        // the same full sentence as the row.
        EXPECT_EQ(status->text().toStdString(), expected.toStdString());
        EXPECT_EQ(status->toolTip().toStdString(), expected.toStdString());
        EXPECT_EQ(status->palette().color(QPalette::WindowText), Form::orange());
    }
    // The language applies to the whole process, so it is set back for the tests that follow.
    Languages::apply(QStringLiteral("en"));
    EXPECT_FALSE(fs::exists(m_root / "bin" / "claude.log"));
}

TEST_F(PanesTest, TheWindowKeepsItsTabAndShowsWidgetWithoutSelection) {
    SettingsView view(services());
    view.show();
    EXPECT_EQ(view.minimumSize(), QSize(660, 440));
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Pippet Settings"));
    EXPECT_EQ(view.sidebar()->count(), 7);
    // Rows follow the order of the tabs, counted from 0: row 2 is the character tab and row 6 the
    // Claude tab.
    view.sidebar()->setCurrentRow(2);
    ASSERT_EQ(view.tab(), SettingsTab::character);
    auto* character = qobject_cast<CharacterPane*>(view.pane());
    ASSERT_NE(character, nullptr);
    child<QToolButton>(*character, "prompt")->click();
    EXPECT_TRUE(character->expanded());
    view.sidebar()->setCurrentRow(6);
    EXPECT_NE(qobject_cast<ClaudePane*>(view.pane()), nullptr);
    view.sidebar()->setCurrentRow(2);
    // The pane is fetched again after the tab changes, because the earlier pointer may no longer
    // be valid. That the prompt is folded again shows that its open state is not carried over from
    // the previous visit.
    character = qobject_cast<CharacterPane*>(view.pane());
    ASSERT_NE(character, nullptr);
    EXPECT_FALSE(character->expanded());

    // Closing hides the window without losing its state, so showing it again returns to the tab
    // last used.
    view.close();
    view.show();
    EXPECT_EQ(view.tab(), SettingsTab::character);

    // Having no selection is allowed and falls back to the Widget pane, so the window is never
    // left empty.
    view.select(std::nullopt);
    EXPECT_NE(qobject_cast<WidgetPane*>(view.pane()), nullptr);
    EXPECT_EQ(child<QLabel>(view, "paneTitle")->text(), QStringLiteral("Widget"));
}

}  // namespace
}  // namespace pippet
