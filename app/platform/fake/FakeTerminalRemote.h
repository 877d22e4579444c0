// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/TerminalRemote.h"

namespace pippet {

// Records every call; the answers come from the test's functions (by default: no answer at all,
// as on a machine without the terminal's interface).
class FakeTerminalRemote final : public TerminalRemote {
public:
    std::vector<BusCall> busCalls;
    std::vector<std::pair<QString, QByteArray>> kittyCommands;  // address, command
    std::vector<std::pair<QString, QStringList>> runs;
    std::vector<QStringList> environments;
    std::map<QString, int32_t> busNames;  // name -> owner pid

    std::function<std::optional<QVariantList>(const BusCall&)> onCall;
    std::function<std::optional<QByteArray>(const QString&, const QByteArray&)> onKitty;
    std::function<std::optional<QString>(const QString&, const QStringList&)> onRun;

    std::optional<QVariantList> call(const BusCall& call) override {
        busCalls.push_back(call);
        return onCall ? onCall(call) : std::nullopt;
    }
    std::optional<int32_t> busNameOwnerPid(const QString& name) override {
        const auto found = busNames.find(name);
        return found == busNames.end() ? std::nullopt : std::optional<int32_t>(found->second);
    }
    std::optional<QByteArray> kittyCommand(const QString& address, const QByteArray& command) override {
        kittyCommands.emplace_back(address, command);
        return onKitty ? onKitty(address, command) : std::nullopt;
    }
    std::optional<QString> run(const QString& program, const QStringList& arguments,
                               const QStringList& environment = {}) override {
        environments.push_back(environment);
        runs.emplace_back(program, arguments);
        return onRun ? onRun(program, arguments) : std::nullopt;
    }
};

}  // namespace pippet
