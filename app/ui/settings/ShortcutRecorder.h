// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>

class QKeyEvent;
class QPushButton;
class QToolButton;

namespace pippet {

struct SettingsServices;

// Sets the global hot key: shows the current shortcut and, after a click, takes the next key press
// that carries Control, Alt or Super as the new one. While it listens the hot key itself is off, and
// every key press of the application goes to it alone.
class ShortcutRecorder : public QWidget {
    Q_OBJECT

public:
    static constexpr int escapeKeyCode = 53;

    explicit ShortcutRecorder(SettingsServices& services, QWidget* parent = nullptr);
    ~ShortcutRecorder() override;

    void start();
    // Safe when not listening.
    void stop();
    bool recording() const { return m_recording; }

    enum class Outcome { cancel, refuse, accept, ignore };
    // What a key press does while listening: Escape cancels (whatever the modifiers), a key without
    // Ctrl, Alt or Super is refused, a key with no stored code (a modifier alone) is ignored.
    static Outcome decide(std::optional<int> keyCode, int modifiers);
    // The stored key code (US key positions) of the key a press reports; none for keys without one.
    static std::optional<int> keyCodeOf(const QKeyEvent& event);

    QPushButton* button() const { return m_button; }
    QToolButton* restoreButton() const { return m_restore; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void keyPressed(const QKeyEvent& event);
    void refresh();

    SettingsServices& m_services;
    QPushButton* m_button;
    QToolButton* m_restore;
    bool m_recording = false;
    bool m_monitoring = false;
};

}  // namespace pippet
