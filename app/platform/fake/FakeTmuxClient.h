// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <vector>

#include "platform/TmuxClient.h"

namespace pippet {

// Records every tmux command line; `reply` answers them (by default: success, no output).
class FakeTmuxClient final : public TmuxClient {
public:
    struct Call {
        QStringList arguments;
        QByteArray input;
    };

    std::vector<Call> calls;
    std::function<std::optional<QString>(const QStringList&, const QByteArray&)> reply;

    std::optional<QString> run(const QStringList& arguments, const QByteArray& input) override {
        calls.push_back(Call{arguments, input});
        return reply ? reply(arguments, input) : std::optional<QString>(QString());
    }
};

}  // namespace pippet
