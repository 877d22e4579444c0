// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/TerminalRemote.h"

namespace pippet {

// Records every call; the answers come from the test's functions (by default: a refusal, as on a
// machine without the terminal's interface). Calls may come from several threads at once (each
// terminal's queue): read the records once they are done.
class FakeTerminalRemote final : public TerminalRemote {
public:
    std::vector<BusCall> busCalls;
    std::vector<std::pair<QString, QByteArray>> kittyCommands;  // address, command
    std::vector<std::pair<QString, QStringList>> runs;
    std::vector<QStringList> environments;
    std::map<QString, int32_t> busNames;  // name -> owner pid

    std::function<TerminalReply<QVariantList>(const BusCall&)> onCall;
    std::function<TerminalReply<QByteArray>(const QString&, const QByteArray&)> onKitty;
    std::function<TerminalReply<QString>(const QString&, const QStringList&)> onRun;

    TerminalReply<QVariantList> call(const BusCall& call) override {
        record([&] { busCalls.push_back(call); });
        return onCall ? onCall(call) : std::nullopt;
    }
    std::optional<int32_t> busNameOwnerPid(const QString& name) override {
        const auto found = busNames.find(name);
        return found == busNames.end() ? std::nullopt : std::optional<int32_t>(found->second);
    }
    TerminalReply<QByteArray> kittyCommand(const QString& address, const QByteArray& command) override {
        record([&] { kittyCommands.emplace_back(address, command); });
        return onKitty ? onKitty(address, command) : std::nullopt;
    }
    TerminalReply<QString> run(const QString& program, const QStringList& arguments,
                               const QStringList& environment = {}) override {
        record([&] {
            environments.push_back(environment);
            runs.emplace_back(program, arguments);
        });
        return onRun ? onRun(program, arguments) : std::nullopt;
    }

private:
    template <typename Change>
    void record(Change change) {
        std::lock_guard lock(m_mutex);
        change();
    }
    std::mutex m_mutex;
};

}  // namespace pippet
