// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ProcessTable.h"

namespace pippet {

// The kernel's process table, read from /proc.
class ProcProcessTable final : public ProcessTable {
public:
    std::optional<int32_t> parent(int32_t pid) const override;
    std::string name(int32_t pid) const override;
    std::optional<std::string> tty(int32_t pid) const override;
    std::optional<std::string> environment(int32_t pid, std::string_view name) const override;
    bool alive(int32_t pid) const override;
    std::vector<int32_t> children(int32_t pid) const override;
};

}  // namespace pippet
