// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace pippet {

// A uniform integer from 0 to bound - 1 (bound > 0). Injected wherever logic chooses at random,
// so tests can pin the choice.
using Random = std::function<int(int bound)>;

// A generator seeded once from the system's entropy source.
Random systemRandom();

}  // namespace pippet
