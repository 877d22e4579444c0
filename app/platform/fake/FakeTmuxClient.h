// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "platform/TmuxClient.h"

namespace pippet {

// Records every tmux command line; `reply` answers them (by default: success, no output). Calls
// may come from several threads at once (each terminal's queue): read `calls` once they are done.
class FakeTmuxClient final : public TmuxClient {
public:
    struct Call {
        QStringList arguments;
        QByteArray input;
    };

    std::vector<Call> calls;
    std::function<TerminalReply<QString>(const QStringList&, const QByteArray&)> reply;

    TerminalReply<QString> run(const QStringList& arguments, const QByteArray& input) override {
        {
            std::lock_guard lock(m_mutex);
            calls.push_back(Call{arguments, input});
        }
        return reply ? reply(arguments, input) : TerminalReply<QString>(QString());
    }

private:
    std::mutex m_mutex;
};

}  // namespace pippet
