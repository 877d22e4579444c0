// SPDX-License-Identifier: MIT
#pragma once

#include <cstdlib>
#include <memory>

namespace pippet {

// A reply, event or error that xcb allocated with malloc; freed with free() when it goes.
template <typename T>
struct XcbFree {
    void operator()(T* pointer) const { std::free(pointer); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree<T>>;

}  // namespace pippet
