// SPDX-License-Identifier: MIT
#include "settings/ShortcutRecorder.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

#include <limits>

#include "i18n/L.h"
#include "session/Model.h"
#include "settings/Form.h"
#include "settings/SettingsServices.h"
#include "voice/HotKey.h"

namespace pippet {

namespace {

// Records a global shortcut by filtering the whole application's key events between start() and
// stop(). A press is turned into a keysym, then into a stored key code, and decide() chooses
// whether it cancels, is refused, is ignored or is saved to the model. Starting pauses the global
// hot key and stopping resumes it, so the two must stay paired, also when the widget is hidden or
// destroyed mid-recording. What the button shows is derived from the recording flag and the
// model's settings in refresh().
constexpr int defaultKeyCode = 9;
constexpr int defaultModifiers = 6144;

// Out-of-range numbers become -1 instead of wrapping: 4294967305 would typically narrow to 9 and
// be shown as if it were the default key.
int storedInt(std::int64_t value) {
    return value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max() ? -1 : int(value);
}

// The keysym the press stands for without Shift: letters in lower case, the symbols Shift gives
// on a US keyboard as the key they sit on.
std::uint32_t unshifted(std::uint32_t keysym) {
    // Keysyms of ASCII letters equal their character codes, so 'A' (65) plus 32 gives 'a' (97).
    if (keysym >= 'A' && keysym <= 'Z') return keysym + ('a' - 'A');
    // The two strings are paired by position and must keep equal lengths: '@' at index 1 becomes
    // '2', and '?' at index 19 becomes '/'.
    static constexpr char shifted[] = "!@#$%^&*()_+{}|:\"<>?~";
    static constexpr char plain[] = "1234567890-=[]\\;',./`";
    for (int i = 0; shifted[i]; ++i)
        if (keysym == std::uint32_t(shifted[i])) return std::uint32_t(plain[i]);
    return keysym;
}

// A keysym from Qt's key, for presses that carry none of their own (synthesised ones).
std::uint32_t keysymOfKey(int key) {
    // In printable ASCII, Qt's key values and the keysyms coincide. Letters come out in upper case
    // here, which is why keyCodeOf() passes the result through unshifted().
    if (key >= 0x20 && key < 0x7f) return std::uint32_t(key);
    // Both ranges are contiguous, so F5 gives 0xffbe + 4 = 0xffc2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 0xffbe + std::uint32_t(key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Escape: return 0xff1b;
        case Qt::Key_Return: return 0xff0d;
        case Qt::Key_Enter: return 0xff8d;
        case Qt::Key_Tab: return 0xff09;
        case Qt::Key_Backspace: return 0xff08;
        case Qt::Key_Delete: return 0xffff;
        case Qt::Key_Left: return 0xff51;
        case Qt::Key_Up: return 0xff52;
        case Qt::Key_Right: return 0xff53;
        case Qt::Key_Down: return 0xff54;
        case Qt::Key_Home: return 0xff50;
        case Qt::Key_End: return 0xff57;
        case Qt::Key_PageUp: return 0xff55;
        case Qt::Key_PageDown: return 0xff56;
        case Qt::Key_Help: return 0xff6a;
        default: return 0;
    }
}

}  // namespace

ShortcutRecorder::ShortcutRecorder(SettingsServices& services, QWidget* parent)
    : QWidget(parent), m_services(services) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("shortcut"));
    m_button->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_button->setMinimumWidth(110);
    // Keys read as they are pressed, left to right, in a right-to-left interface too.
    m_button->setLayoutDirection(Qt::LeftToRight);
    m_button->setCheckable(true);
    m_button->setFocusPolicy(Qt::StrongFocus);
    m_restore = new QToolButton(this);
    m_restore->setObjectName(QStringLiteral("shortcutRestore"));
    m_restore->setAutoRaise(true);
    m_restore->setIcon(Form::symbol(QStringLiteral("arrow.counterclockwise"), palette().color(QPalette::ButtonText)));
    m_restore->setToolTip(L(QStringLiteral("Restore default")));
    row->addWidget(m_button);
    row->addWidget(m_restore);
    row->addStretch(1);
    // The filter takes key events but lets mouse events through, so a second click on the button
    // ends the recording without a change.
    connect(m_button, &QPushButton::clicked, this, [this] { m_recording ? stop() : start(); });
    connect(m_restore, &QToolButton::clicked, this, [this] {
        m_services.model.updateSettings([](Settings& settings) {
            settings.hotKeyCode = defaultKeyCode;
            settings.hotKeyModifiers = defaultModifiers;
        });
        refresh();
    });
    // A shortcut changed elsewhere shows at once.
    connect(&m_services.model, &Model::settingsChanged, this, &ShortcutRecorder::refresh);
    refresh();
}

// Does the parts of stop() that reach outside the widget and leaves out refresh(). Without the
// second line the hot key would stay off after a recorder is destroyed while listening.
ShortcutRecorder::~ShortcutRecorder() {
    if (m_monitoring) qApp->removeEventFilter(this);
    if (m_recording) m_services.pauseHotKey(false);
}

void ShortcutRecorder::start() {
    // A repeated start must not pause the hot key again, as stop() resumes it once.
    if (m_recording) return;
    m_recording = true;
    m_services.pauseHotKey(true);
    qApp->installEventFilter(this);
    m_monitoring = true;
    refresh();
}

void ShortcutRecorder::stop() {
    if (m_monitoring) qApp->removeEventFilter(this);
    m_monitoring = false;
    // stop() also runs on every hide, recording or not; the old flag keeps it from resuming a hot
    // key that this recorder did not pause.
    const bool was = m_recording;
    m_recording = false;
    if (was) m_services.pauseHotKey(false);
    refresh();
}

// The order of the tests matters: Escape is checked before the modifiers, so it cancels with none
// held, and a missing code is ignored before it could be refused with a beep. Shift alone does not
// count as a modifier, so Shift+A is refused while Ctrl+Shift+A is accepted.
ShortcutRecorder::Outcome ShortcutRecorder::decide(std::optional<int> keyCode, int modifiers) {
    if (keyCode == escapeKeyCode) return Outcome::cancel;
    if (!keyCode) return Outcome::ignore;
    if ((modifiers & (HotKey::control | HotKey::option | HotKey::command)) == 0) return Outcome::refuse;
    return Outcome::accept;
}

// Searches the code table backwards, from keysym to code, and takes the lowest code that matches.
// Shift is undone first: a press reporting '@' is looked up as '2', so the code names the key and
// Shift is kept apart in the modifiers.
std::optional<int> ShortcutRecorder::keyCodeOf(const QKeyEvent& event) {
    std::uint32_t keysym = event.nativeVirtualKey();
    if (keysym == 0) keysym = keysymOfKey(event.key());
    keysym = unshifted(keysym);
    // Zero means no keysym was found; stopping here keeps it from matching a code whose table
    // entry might also be 0.
    if (keysym == 0) return std::nullopt;
    for (int code = 0; code < 128; ++code)
        if (HotKey::keysymOf(code) == keysym) return code;
    return std::nullopt;
}

bool ShortcutRecorder::eventFilter(QObject* watched, QEvent* event) {
    if (!m_monitoring) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Accepted: no menu shortcut fires while listening; the press itself comes next.
            event->accept();
            return true;
        // Releases are swallowed too, so no widget gets the release of a key whose press it never
        // saw.
        case QEvent::KeyRelease:
            return true;
        case QEvent::KeyPress:
            // Every press is the recorder's, whatever becomes of it: it reaches no field or window.
            keyPressed(*static_cast<QKeyEvent*>(event));
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

void ShortcutRecorder::keyPressed(const QKeyEvent& event) {
    // A held key counts once, so holding a refused key beeps a single time.
    if (event.isAutoRepeat()) return;
    const std::optional<int> code = keyCodeOf(event);
    const int modifiers = HotKey::carbonModifiers(event.modifiers());
    switch (decide(code, modifiers)) {
        case Outcome::cancel:
            stop();
            return;
        case Outcome::refuse:
            m_services.beep();
            return;
        case Outcome::ignore:
            return;
        case Outcome::accept:
            // Saved before stop(), whose refresh() then reads the new shortcut for the button. The
            // code is present here, because decide() accepts none without one.
            m_services.model.updateSettings([&](Settings& settings) {
                settings.hotKeyCode = *code;
                settings.hotKeyModifiers = modifiers;
            });
            stop();
            return;
    }
}

void ShortcutRecorder::hideEvent(QHideEvent* event) {
    // A recording is never left pending when the pane goes or the window closes.
    stop();
    QWidget::hideEvent(event);
}

void ShortcutRecorder::refresh() {
    const Settings& settings = m_services.model.settings();
    // A checkable button toggles itself on a click, so its state is set again from the flag.
    // setChecked does not emit clicked, so this cannot start or stop a recording.
    m_button->setChecked(m_recording);
    m_button->setText(m_recording ? L(QStringLiteral("Press keys…"))
                                  : HotKey::describe(storedInt(settings.hotKeyCode),
                                                     storedInt(settings.hotKeyModifiers), m_services.keyNames));
    m_restore->setVisible(!m_recording);
}

}  // namespace pippet
