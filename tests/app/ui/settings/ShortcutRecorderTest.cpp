// SPDX-License-Identifier: MIT
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "SettingsFixture.h"
#include "settings/ShortcutRecorder.h"
#include "voice/HotKey.h"

namespace pippet {
namespace {

using Outcome = ShortcutRecorder::Outcome;

TEST(ShortcutRecorderKeysTest, EachPressIsCancelRefusedIgnoredOrTaken) {
    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 keysym;  // what the X server reports; 0 for a press made up by a program
        // Optional because 0 is a real code, the one for A, and so cannot also mean that the press
        // has no code.
        std::optional<int> code;
        Outcome outcome;
    };
    // The rows pin the rule for modifiers: Shift by itself is not enough for a shortcut, while
    // Control or Super is. Escape cancels even with Control held, which would otherwise make it
    // acceptable. With Shift the 1 key arrives as an exclamation mark and must still give 18.
    const Case cases[] = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier, 0xff1b, 53, Outcome::cancel},
        {"Control+Escape cancels too", Qt::Key_Escape, Qt::ControlModifier, 0xff1b, 53, Outcome::cancel},
        {"Shift+A", Qt::Key_A, Qt::ShiftModifier, 'A', 0, Outcome::refuse},
        {"a plain key", Qt::Key_V, Qt::NoModifier, 'v', 9, Outcome::refuse},
        {"Super+Shift+K", Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier, 'K', 40, Outcome::accept},
        {"Control+Alt+V", Qt::Key_V, Qt::ControlModifier | Qt::AltModifier, 'v', 9, Outcome::accept},
        {"Control+Shift+1 reads as 1", Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, '!', 18,
         Outcome::accept},
        {"Control+F5", Qt::Key_F5, Qt::ControlModifier, 0xffc2, 96, Outcome::accept},
        {"Control+Space without keysym", Qt::Key_Space, Qt::ControlModifier, 0, 49, Outcome::accept},
        {"Control alone", Qt::Key_Control, Qt::ControlModifier, 0xffe3, std::nullopt, Outcome::ignore},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, 0, c.keysym, 0);
        const std::optional<int> code = ShortcutRecorder::keyCodeOf(event);
        EXPECT_EQ(code, c.code) << c.what;
        // Takes the code computed above, not the expected one, so the two steps are tested joined
        // as they are for a real press.
        EXPECT_EQ(ShortcutRecorder::decide(code, HotKey::carbonModifiers(c.modifiers)), c.outcome) << c.what;
    }
}

class ShortcutRecorderTest : public test::SettingsFixture {};

TEST_F(ShortcutRecorderTest, RecordsWithTheHotKeyPausedAndGivesItBack) {
    ShortcutRecorder recorder(services());
    recorder.show();
    // Nothing has been written to the data folder, so 9 and 6144 are the default keys. Code 9 is V
    // in the table above.
    EXPECT_EQ(recorder.button()->text(), HotKey::describe(9, 6144));
    EXPECT_TRUE(recorder.restoreButton()->isVisible());

    recorder.button()->click();
    EXPECT_TRUE(recorder.recording());
    // The list gathers every pause and resume of the test, so comparing it whole also catches a
    // doubled call.
    EXPECT_EQ(pauses, std::vector<bool>{true});
    EXPECT_EQ(recorder.button()->text(), QStringLiteral("Press keys…"));
    EXPECT_FALSE(recorder.restoreButton()->isVisible());

    // Shift alone is no shortcut: a beep, and still listening. The press reaches nothing else.
    QLineEdit field;
    // A separate window stands for whatever else has the focus. Its presses must reach the
    // recorder and not the field.
    field.show();
    int typed = 0;
    // textEdited reports edits by the user and not setText. The count is checked near the end,
    // after the last press of the test.
    QObject::connect(&field, &QLineEdit::textEdited, [&] { ++typed; });
    test::SettingsFixture::press(field, Qt::Key_A, Qt::ShiftModifier, 'A');
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(recorder.recording());
    EXPECT_TRUE(field.text().isEmpty());

    // Control+Escape cancels: the old keys stay and the hot key comes back.
    test::SettingsFixture::press(field, Qt::Key_Escape, Qt::ControlModifier, 0xff1b);
    EXPECT_FALSE(recorder.recording());
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(model().settings().hotKeyCode, 9);
    EXPECT_EQ(model().settings().hotKeyModifiers, 6144);

    // Super+Shift+K is stored with Shift in the mask, before the hot key comes back.
    recorder.button()->click();
    // Stays empty until the hot key is resumed, then holds the settings of that moment. Saving
    // after the resume would show up as the old code 9 here.
    std::optional<Settings> atResume;
    // Replaces the fixture's callback, so it has to go on recording into pauses itself.
    services().pauseHotKey = [&](bool paused) {
        pauses.push_back(paused);
        if (!paused) atResume = model().settings();
    };
    test::SettingsFixture::press(recorder, Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier, 'K');
    EXPECT_FALSE(recorder.recording());
    ASSERT_TRUE(atResume);
    EXPECT_EQ(atResume->hotKeyCode, 40);
    // 0x300 is two bits, 0x100 and 0x200, one for each of the two modifiers held in the press.
    EXPECT_EQ(atResume->hotKeyModifiers, 0x300);
    EXPECT_EQ(stored().hotKeyCode, 40);
    EXPECT_EQ(recorder.button()->text(), HotKey::describe(40, 0x300));
    EXPECT_EQ(typed, 0);

    // A second click on the button while listening cancels; restore puts the defaults back.
    recorder.button()->click();
    // The first click started a new recording and this one ends it, so the 40 stored above must
    // survive.
    recorder.button()->click();
    EXPECT_FALSE(recorder.recording());
    EXPECT_EQ(model().settings().hotKeyCode, 40);
    recorder.restoreButton()->click();
    EXPECT_EQ(stored().hotKeyCode, 9);
    EXPECT_EQ(stored().hotKeyModifiers, 6144);
    EXPECT_EQ(recorder.button()->text(), HotKey::describe(9, 6144));
}

TEST_F(ShortcutRecorderTest, ClosingTheWindowWhileListeningGivesTheHotKeyBack) {
    QWidget window;
    // The window owns the recorder as its child. Closing only hides a window on the stack, so the
    // recorder can still be asked for its state afterwards.
    auto* recorder = new ShortcutRecorder(services(), &window);
    window.show();
    recorder->start();
    window.close();
    EXPECT_FALSE(recorder->recording());
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    // No longer listening: presses go where they always went.
    test::SettingsFixture::press(window, Qt::Key_K, Qt::ControlModifier, 'k');
    EXPECT_EQ(model().settings().hotKeyCode, 9);
}

TEST_F(ShortcutRecorderTest, AbsurdStoredKeysShowWithoutFailing) {
    // Written before services() is first called, because the store is made from this file. 1e300
    // fits no integer type and -5 is no sensible mask; the test asks for some text on the button,
    // not for a particular one.
    write(Support::settings(), R"({"hotKeyCode": 1e300, "hotKeyModifiers": -5})");
    ShortcutRecorder recorder(services());
    EXPECT_FALSE(recorder.button()->text().isEmpty());
}

}  // namespace
}  // namespace pippet
