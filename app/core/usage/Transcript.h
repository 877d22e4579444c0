// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdint>

namespace pippet {

// Reading a Claude Code transcript outside the usage meter.
class Transcript {
public:
    // How much of the transcript's end is read.
    static constexpr int64_t tailSize = 1048576;

    // The assistant's text written since the user's last prompt, oldest first, a blank line between
    // messages; "" when there is none or the file cannot be read. Blocks; safe on any thread.
    static QString lastReply(const QString& path);

    Transcript() = delete;
};

}  // namespace pippet
