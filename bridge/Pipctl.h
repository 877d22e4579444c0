// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace pippet {

class Host;

inline constexpr const char* usageText = "usage: pipctl hook | pipctl mcp | pipctl attach [off]\n";

// How long a hook asked to end (SIGTERM) may still take to finish its work: as long as the plugin's
// hooks.json allows a hook to run. The first request starts the only clock.
inline constexpr unsigned hookGraceSeconds = 10;

// The command line: `args` without the program path; reads and writes the given descriptors.
// Gives the exit status.
int runPipctl(const std::vector<std::string>& args, Host& host, int in, int out, int err);

}  // namespace pippet
