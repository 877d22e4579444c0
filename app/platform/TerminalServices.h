// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Clipboard.h"
#include "platform/ProcessTable.h"
#include "platform/SyntheticInput.h"
#include "platform/TerminalRemote.h"
#include "platform/TmuxClient.h"
#include "platform/WindowSystem.h"

namespace pippet {

class KeyedSerialQueue;

// What finding, focusing and typing into a session's terminal needs from the system. The services
// belong to the composition root (or a test) and outlive every HostApp and Typist that use them.
struct TerminalServices {
    ProcessTable& processes;
    WindowSystem& windows;
    SyntheticInput& input;
    Clipboard& clipboard;
    TmuxClient& tmux;
    // The primary selection (what a middle click or Shift+Insert pastes in most terminals).
    Clipboard& primary;
    TerminalRemote& remote;
    // Where calls into terminals (`remote`, `tmux`) run off the main thread: a queue per terminal,
    // its calls one after another, so a terminal that hangs holds up its own calls up to their time
    // limit and no other terminal's. None: they run where they are made.
    KeyedSerialQueue* calls = nullptr;
};

}  // namespace pippet
