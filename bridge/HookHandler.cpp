// SPDX-License-Identifier: MIT
#include "bridge/HookHandler.h"

#include <filesystem>

#include "bridge/AttachCommand.h"
#include "bridge/Host.h"
#include "bridge/Injected.h"
#include "bridge/Text.h"
#include "shared/Attachment.h"

namespace pippet {

namespace {

constexpr std::size_t stopTextLimit = 20000;  // characters of the reply passed on with a stop

// The plugin's own MCP tools: the emote event they post says more than a tool event would.
bool isOwnTool(const std::string& name) {
    return name.find("pippet") != std::string::npos;
}

// Takes the hook's view of the session into the record; saves only what changed.
void refresh(Attachment& record, const HookInput& input) {
    Attachment updated = record;
    if (!input.session.empty()) updated.session = input.session;
    if (!input.transcript.empty()) updated.transcript = input.transcript;
    if (!input.cwd.empty()) updated.cwd = input.cwd;
    if (updated == record) return;
    updated.save();
    record = std::move(updated);
}

// The record of the session whose hook this is. Claude Code ends a StopFailure hook's shell about
// 50 ms after starting it; a hook the machine ran later than that has lost the shell between it and
// Claude Code, and finds the session from the CLAUDE_PID Claude Code gives every hook.
std::optional<Attachment> hookOwner(Host& host) {
    if (auto record = ownerRecord(host)) return record;
    const auto claude = claudeProcess(host);
    if (!claude || *claude == host.parentPid()) return std::nullopt;
    return ownerRecord(host, *claude);
}

}  // namespace

std::string runHook(const std::optional<HookInput>& maybeInput, Host& host) {
    if (!maybeInput) return {};
    const HookInput& input = *maybeInput;
    const std::string& event = input.event;
    const std::string& session = input.session;

    // Before the slash command's shell line runs: /pippet takes its words from here.
    if (event == "UserPromptSubmit") rememberTypedWords(session, input.prompt);

    auto record = hookOwner(host);
    if (!record) {
        if (event == "UserPromptSubmit") return emitContext(event, reconcile(session, false, false));
        if (event == "SessionStart") pruneSessions(host);
        return {};
    }

    const bool running = host.isAppRunning();
    refresh(*record, input);
    const auto post = [&](EventKind kind, std::string detail, std::map<std::string, std::string> extra = {}) {
        if (running) host.post(Event{kind, record->pid, session, std::move(detail), std::move(extra)});
    };

    std::string output;
    if (event == "SessionStart") {
        output = emitContext(event, reconcile(session, true, running));
        post(EventKind::sessionStart, input.source);
        pruneSessions(host);
    } else if (event == "UserPromptSubmit") {
        output = emitContext(event, reconcile(session, false, running));
        post(EventKind::prompt, "");
    } else if (event == "PreToolUse" || event == "PostToolUse" || event == "PostToolUseFailure") {
        if (!isOwnTool(input.toolName)) {
            const EventKind kind = event == "PreToolUse"    ? EventKind::tool
                                   : event == "PostToolUse" ? EventKind::toolDone
                                                            : EventKind::toolFailed;
            post(kind, input.toolName);
        }
    } else if (event == "Notification") {
        post(EventKind::notify, input.notificationType.empty() ? input.message : input.notificationType);
    } else if (event == "Stop") {
        const std::string& message = input.lastAssistantMessage;
        std::map<std::string, std::string> extra;
        if (!message.empty()) extra.emplace("text", std::string(Text::prefix(message, stopTextLimit)));
        post(EventKind::stop, Text::endsWithQuestion(Text::trimmedReply(message)) ? "question" : "",
             std::move(extra));
    } else if (event == "StopFailure") {
        post(EventKind::stopFailed, input.error);
    } else if (event == "SessionEnd") {
        std::error_code error;
        std::filesystem::remove(Injected::url(session), error);
        post(EventKind::sessionEnd, input.reason);
    }
    return output;
}

}  // namespace pippet
