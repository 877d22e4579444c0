// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TerminalServices.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeProcessTable.h"
#include "platform/fake/FakeSyntheticInput.h"
#include "platform/fake/FakeTerminalRemote.h"
#include "platform/fake/FakeTmuxClient.h"
#include "platform/fake/FakeWindowSystem.h"

namespace pippet {

// Every fake at once, wired into one TerminalServices.
struct FakeTerminalServices {
    // Only the input fake uses the clock; with none, its presses are stamped 0.
    explicit FakeTerminalServices(const Clock* clock = nullptr) : input(clock) {}
    // Copying is ruled out here as it already is for tmux and remote, which hold a mutex.
    FakeTerminalServices(const FakeTerminalServices&) = delete;
    FakeTerminalServices& operator=(const FakeTerminalServices&) = delete;

    FakeProcessTable processes;
    FakeWindowSystem windows;
    FakeSyntheticInput input;
    FakeClipboard clipboard;
    FakeTmuxClient tmux;
    FakeClipboard primary;
    FakeTerminalRemote remote;
    // Declared last because members are built in order and this one needs the others. Mind the two
    // clipboards: they share a type, so swapping them would still compile.
    TerminalServices services{processes, windows, input, clipboard, tmux, primary, remote};
};

}  // namespace pippet
