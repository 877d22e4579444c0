// SPDX-License-Identifier: MIT
#include "common/Random.h"

#include <memory>
#include <random>

namespace pippet {

// Seeds a Mersenne Twister that copies of the returned function share; a bound of 1 or less gives
// 0 without a draw.
Random systemRandom() {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine](int bound) {
        if (bound <= 1) return 0;
        return std::uniform_int_distribution<int>(0, bound - 1)(*engine);
    };
}

}  // namespace pippet
