// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "bridge/HookInput.h"

namespace pippet {

class Host;

// One Claude Code hook event: refreshes the session's attachment record, sends the matching event
// to the application and gives what goes to standard output (context for SessionStart and
// UserPromptSubmit, otherwise nothing). Input that could not be read does nothing at all.
std::string runHook(const std::optional<HookInput>& input, Host& host);

}  // namespace pippet
