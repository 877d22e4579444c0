// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <vector>

#include "common/Clock.h"
#include "platform/SyntheticInput.h"

namespace pippet {

// Records key presses with the time they were posted.
class FakeSyntheticInput final : public SyntheticInput {
public:
    struct Press {
        KeyChord chord;
        qint64 at = 0;  // milliseconds since the epoch on the clock given, else 0
    };

    explicit FakeSyntheticInput(const Clock* clock = nullptr) : m_clock(clock) {}

    bool isAvailable = true;
    bool accepts = true;  // false: every press fails (no key gives the keysym)
    std::vector<Press> presses;
    // Runs on each accepted press: a test's terminal reading the clipboard, say.
    std::function<void(const KeyChord&)> onPress;

    bool available() const override { return isAvailable; }
    bool press(const KeyChord& chord) override {
        if (!isAvailable || !accepts) return false;
        presses.push_back(Press{chord, m_clock ? m_clock->msecsSinceEpoch() : 0});
        if (onPress) onPress(chord);
        return true;
    }

private:
    const Clock* m_clock;
};

}  // namespace pippet
