// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace pippet {

class Host;

// Pippet's MCP server: JSON-RPC 2.0, one message per line, offering the tools `emote` and
// `show_icon`. Lines that are not requests get no reply.
class McpServer {
public:
    explicit McpServer(Host& host) : m_host(host) {}

    // The reply to one input line, ending in "\n", or nothing.
    std::optional<std::string> handle(std::string_view line);

    // Reads requests from `in` until it ends and writes each reply to `out` before the next read.
    void run(int in, int out);

    nlohmann::ordered_json toolsList() const;
    nlohmann::ordered_json callTool(const nlohmann::ordered_json& params);

private:
    nlohmann::ordered_json emote(const std::string& emotion);
    nlohmann::ordered_json showIcon(const std::string& query);

    Host& m_host;
};

}  // namespace pippet
