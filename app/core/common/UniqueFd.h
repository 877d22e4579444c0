// SPDX-License-Identifier: MIT
#pragma once

#include <unistd.h>

#include <utility>

namespace pippet {

// Owns one file descriptor and closes it when it goes; -1 owns nothing.
struct UniqueFd {
    int fd = -1;
    explicit UniqueFd(int value) : fd(value) {}
    UniqueFd(UniqueFd&& other) noexcept : fd(other.fd) { other.fd = -1; }
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        std::swap(fd, other.fd);
        return *this;
    }
    ~UniqueFd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace pippet
