// SPDX-License-Identifier: MIT
#include "voice/HotKey.h"

#include <QStringList>

#include <array>
#include <utility>

namespace pippet {

namespace {

// Turns a stored key code and modifier bits into a keysym and service bits, grabs that
// combination, and forwards the service's press and release to the callbacks set on the object.
// registerKey() translates through keysymOf() and shortcutModifiers() and keeps the result of the
// grab in m_registered, which unregister() checks. describe() uses the same key table for display
// and needs no grab. The service is held by plain pointer and used again in the destructor, so it
// must outlive this object.
struct KeyEntry {
    int code;
    std::uint32_t keysym;
};

// Stored key codes (the positions of a US keyboard) and the keysyms they stand for.
constexpr std::array<KeyEntry, 79> keyTable{{
    {0, 'a'},      {1, 's'},      {2, 'd'},      {3, 'f'},      {4, 'h'},      {5, 'g'},      {6, 'z'},
    {7, 'x'},      {8, 'c'},      {9, 'v'},      {11, 'b'},     {12, 'q'},     {13, 'w'},     {14, 'e'},
    {15, 'r'},     {16, 'y'},     {17, 't'},     {18, '1'},     {19, '2'},     {20, '3'},     {21, '4'},
    {22, '6'},     {23, '5'},     {24, '='},     {25, '9'},     {26, '7'},     {27, '-'},     {28, '8'},
    {29, '0'},     {30, ']'},     {31, 'o'},     {32, 'u'},     {33, '['},     {34, 'i'},     {35, 'p'},
    {36, 0xff0d},  {37, 'l'},     {38, 'j'},     {39, '\''},    {40, 'k'},     {41, ';'},     {42, '\\'},
    {43, ','},     {44, '/'},     {45, 'n'},     {46, 'm'},     {47, '.'},     {48, 0xff09},  {49, ' '},
    {50, '`'},     {51, 0xff08},  {53, 0xff1b},  {122, 0xffbe}, {120, 0xffbf}, {99, 0xffc0},  {118, 0xffc1},
    {96, 0xffc2},  {97, 0xffc3},  {98, 0xffc4},  {100, 0xffc5}, {101, 0xffc6}, {109, 0xffc7}, {103, 0xffc8},
    {111, 0xffc9}, {105, 0xffca}, {107, 0xffcb}, {113, 0xffcc}, {106, 0xffcd}, {123, 0xff51}, {124, 0xff53},
    {126, 0xff52}, {125, 0xff54}, {115, 0xff50}, {119, 0xff57}, {116, 0xff55}, {121, 0xff56}, {117, 0xffff},
    {114, 0xff6a}, {76, 0xff8d},
}};

// Keys whose name is fixed, whatever the layout, as Linux desktops write them.
const std::array<std::pair<int, const char*>, 21> fixedNames{{
    {49, "Space"}, {36, "Enter"}, {48, "Tab"},  {53, "Esc"},   {51, "Backspace"}, {122, "F1"}, {120, "F2"},
    {99, "F3"},    {118, "F4"},   {96, "F5"},   {97, "F6"},    {98, "F7"},        {100, "F8"}, {101, "F9"},
    {109, "F10"},  {103, "F11"},  {111, "F12"}, {123, "Left"}, {124, "Right"},    {126, "Up"}, {125, "Down"},
}};

}  // namespace

HotKey::HotKey(GlobalShortcut* shortcut) : m_shortcut(shortcut) {
    if (!m_shortcut) return;
    // The lambda reads the member at each press, so a callback assigned after construction still
    // takes effect. The service has one slot for each event, so a second HotKey on the same
    // service would replace these.
    m_shortcut->onPress = [this] { onPress(); };
    m_shortcut->onRelease = [this] { onRelease(); };
}

HotKey::~HotKey() {
    unregister();
    if (m_shortcut) {
        // The earlier lambdas hold this object's address. Empty functions take their place, so a
        // late call from the service stays harmless.
        m_shortcut->onPress = [] {};
        m_shortcut->onRelease = [] {};
    }
}

// None is a separate result because 0 is a real code, the one for 'a'. Code 10 is not in the table
// and gives none.
std::optional<std::uint32_t> HotKey::keysymOf(int keyCode) {
    for (const KeyEntry& entry : keyTable)
        if (entry.code == keyCode) return entry.keysym;
    return std::nullopt;
}

std::uint32_t HotKey::shortcutModifiers(int modifiers) {
    std::uint32_t bits = 0;
    if (modifiers & control) bits |= GlobalShortcut::control;
    if (modifiers & option) bits |= GlobalShortcut::alt;
    if (modifiers & shift) bits |= GlobalShortcut::shift;
    if (modifiers & command) bits |= GlobalShortcut::super;
    return bits;
}

void HotKey::registerKey(int keyCode, int modifiers) {
    // The old grab goes first, even when the new values turn out to be unusable, so a failed call
    // leaves no shortcut registered.
    unregister();
    if (keyCode < 0 || modifiers == 0 || !m_shortcut) return;
    const std::optional<std::uint32_t> keysym = keysymOf(keyCode);
    const std::uint32_t bits = shortcutModifiers(modifiers);
    // Modifier bits the service cannot express would grab a plain key: nothing then.
    if (!keysym || bits == 0) return;
    m_registered = m_shortcut->grab(*keysym, bits);
}

void HotKey::unregister() {
    // Releases only a grab that succeeded here, which makes repeated calls harmless.
    if (m_shortcut && m_registered) m_shortcut->ungrab();
    m_registered = false;
}

// Ctrl+Alt gives 0x1000 | 0x800 = 0x1800. A result of 0 means no usable modifier was held, and
// registerKey() refuses that.
int HotKey::carbonModifiers(Qt::KeyboardModifiers flags) {
    int bits = 0;
    if (flags & Qt::ControlModifier) bits |= control;
    if (flags & Qt::AltModifier) bits |= option;
    if (flags & Qt::ShiftModifier) bits |= shift;
    if (flags & Qt::MetaModifier) bits |= command;
    return bits;
}

QString HotKey::describe(int keyCode, int modifiers, const GlobalShortcut* names) {
    QStringList parts;
    if (modifiers & control) parts << QStringLiteral("Ctrl");
    if (modifiers & option) parts << QStringLiteral("Alt");
    if (modifiers & shift) parts << QStringLiteral("Shift");
    if (modifiers & command) parts << QStringLiteral("Super");

    QString name;
    for (const auto& [code, fixed] : fixedNames)
        if (code == keyCode) name = QString::fromLatin1(fixed);
    if (name.isEmpty()) {
        if (const std::optional<std::uint32_t> keysym = keysymOf(keyCode)) {
            if (names) {
                name = names->keyText(*keysym);
            } else if (*keysym > 0x20 && *keysym < 0x7f) {
                name = QChar(static_cast<char16_t>(*keysym));
            }
        }
        name = name.toUpper();
        // Code 76 has no fixed name and its keysym 0xff8d is not ASCII, so without a names service
        // it reads "#76".
        if (name.isEmpty()) name = QLatin1Char('#') + QString::number(keyCode);
    }
    parts << name;
    return parts.join(QLatin1Char('+'));
}

}  // namespace pippet
