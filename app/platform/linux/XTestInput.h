// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>

#include "platform/SyntheticInput.h"

namespace pippet {

class X11Connection;

// Key presses through the X server's XTEST extension; they reach the focused window like typing.
class XTestInput final : public SyntheticInput {
public:
    explicit XTestInput(std::shared_ptr<X11Connection> connection);

    bool available() const override { return m_available; }
    bool press(const KeyChord& chord) override;

private:
    // The key that gives `keysym`, preferring one that gives it without Shift or another group.
    std::optional<uint8_t> keycodeOf(uint32_t keysym) const;

    std::shared_ptr<X11Connection> m_x;
    bool m_available = false;
};

}  // namespace pippet
