// SPDX-License-Identifier: MIT
#include "bridge/McpServer.h"

#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>

#include "bridge/Host.h"
#include "bridge/JsonRepair.h"
#include "bridge/Text.h"
#include "shared/Attachment.h"
#include "shared/Catalog.h"
#include "shared/Support.h"

namespace pippet {

namespace {

using Json = nlohmann::ordered_json;

// Claude Code's messages are a few kilobytes and a few levels deep. Longer or deeper lines are not
// requests we could answer sensibly, and deep nesting would cost stack when the id is copied back.
constexpr std::size_t lineLimit = 16 * 1024 * 1024;
constexpr std::size_t depthLimit = 256;

const char* const showIconDescription =
    "Rarely, when a picture is part of the answer itself (sunny weather, a cat, the number 5, three "
    "o'clock), show it in the Pippet widget before your emotion. Give an English emoji name or a short "
    "description: \"sun\", \"cloud with rain\", \"cat\", \"7\", \"15:30\". Never for decoration; never "
    "mention it.";

// Tool failures travel as a normal result with isError set, not as a JSON-RPC error, so the model
// gets to read the text.
Json toolResult(const std::string& text, bool isError) {
    Json content = Json::object();
    content["type"] = "text";
    content["text"] = text;
    Json result = Json::object();
    // Json::array is spelled out because a bare braced list may be read by nlohmann_json as
    // something other than a one-element array.
    result["content"] = Json::array({std::move(content)});
    result["isError"] = isError;
    return result;
}

// Builds one entry of the tools/list reply. The schema names exactly one required property, so
// `required` must be a key of `properties`.
Json toolDefinition(const char* name, const char* description, Json properties, const char* required) {
    Json schema = Json::object();
    schema["type"] = "object";
    schema["properties"] = std::move(properties);
    schema["required"] = Json::array({required});
    Json annotations = Json::object();
    annotations["readOnlyHint"] = true;
    annotations["openWorldHint"] = false;
    Json meta = Json::object();
    meta["anthropic/alwaysLoad"] = true;
    Json tool = Json::object();
    tool["name"] = name;
    tool["description"] = description;
    tool["inputSchema"] = std::move(schema);
    tool["annotations"] = std::move(annotations);
    tool["_meta"] = std::move(meta);
    return tool;
}

// A missing key and a value of another type both give "", so callers never meet the exception that
// get would throw on, say, a number.
std::string stringAt(const Json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A pipe may take only part of the data, so it loops until everything is written. False means the
// reader can't be reached any more, and run then stops.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

Json McpServer::toolsList() const {
    Json emotion = Json::object();
    emotion["type"] = "string";
    emotion["description"] = "Emotion id.";
    // The catalog is loaded on each request. When it can't be loaded the tool is still listed,
    // only without the enum of allowed ids.
    if (const auto catalog = Catalog::load(Support::catalog())) {
        Json ids = Json::array();
        for (const auto& entry : catalog->emotions()) ids.push_back(entry.id);
        emotion["enum"] = std::move(ids);
    }
    Json emoteProperties = Json::object();
    emoteProperties["emotion"] = std::move(emotion);

    Json name = Json::object();
    name["type"] = "string";
    name["description"] = "Emoji name, number or time.";
    Json iconProperties = Json::object();
    iconProperties["name"] = std::move(name);

    Json tools = Json::array();
    tools.push_back(
        toolDefinition("emote",
                       "Show your current emotion as an animated emoji in the user's Pippet desktop "
                       "widget. Fire-and-forget; never mention it in your reply.",
                       std::move(emoteProperties), "emotion"));
    tools.push_back(toolDefinition("show_icon", showIconDescription, std::move(iconProperties), "name"));
    Json result = Json::object();
    result["tools"] = std::move(tools);
    return result;
}

// Malformed input is replaced by an empty object rather than refused, so the lookups below find
// nothing and the tool itself answers with its error text. A name other than "show_icon" goes to
// emote.
Json McpServer::callTool(const Json& params) {
    // Declared before the references below, since they may bind to it and must not outlive it.
    const Json empty = Json::object();
    const Json& call = params.is_object() ? params : empty;
    const auto argumentsAt = call.find("arguments");
    const Json& arguments = argumentsAt != call.end() && argumentsAt->is_object() ? *argumentsAt : empty;
    if (stringAt(call, "name") == "show_icon") return showIcon(stringAt(arguments, "name"));
    return emote(stringAt(arguments, "emotion"));
}

// The reply depends only on whether the catalog has the id. "ok" is also returned when the
// application isn't running or no session record is found, because the model can do nothing about
// either.
Json McpServer::emote(const std::string& emotion) {
    bool valid = false;
    if (const auto catalog = Catalog::load(Support::catalog())) {
        for (const auto& entry : catalog->emotions())
            if (entry.id == emotion) valid = true;
    }
    // The cheaper conditions come first: the process table is walked only for a valid id and a
    // running application. The owner is looked up per call, so attaching or detaching takes effect
    // while the server runs.
    if (valid && m_host.isAppRunning()) {
        const auto record =
            ownerRecord(m_host);
        if (record) m_host.post(Event{EventKind::emote, record->pid, record->session, emotion, {}});
    }
    return valid ? toolResult("ok", false) : toolResult("unknown emotion id", true);
}

// Follows emote: a match is reported as ok whether or not it could be posted. The application gets
// the icon's id while the model sees its name.
Json McpServer::showIcon(const std::string& query) {
    const auto catalog = Catalog::load(Support::catalog());
    if (!catalog) return toolResult("no such icon", true);
    const auto icon = catalog->icon(query);
    if (icon && m_host.isAppRunning()) {
        const auto record =
            ownerRecord(m_host);
        if (record) m_host.post(Event{EventKind::icon, record->pid, record->session, icon->id, {}});
    }
    if (icon) return toolResult("ok: " + icon->name, false);
    std::string text = "no such icon";
    const auto suggestions = catalog->iconSuggestions(query);
    // Two suggestions give "no such icon; close: sun, cloud"; with none the text stays "no such
    // icon".
    for (std::size_t i = 0; i < suggestions.size(); ++i)
        text += (i == 0 ? "; close: " : ", ") + suggestions[i];
    return toolResult(text, true);
}

// Size and depth are checked on the raw text, before the parser or the recursive copying of values
// can spend memory or stack on it.
std::optional<std::string> McpServer::handle(std::string_view line) {
    if (line.size() > lineLimit || !Text::depthWithin(line, depthLimit)) return std::nullopt;
    try {
        // Claude Code writes its requests with JSON.stringify too: a tool argument holding half an
        // emoji must not leave a call without its reply.
        const Json request = Json::parse(JsonRepair::repaired(line), nullptr, false);
        // Parsing was told not to throw, so a syntax error shows up as a discarded value here.
        if (request.is_discarded() || !request.is_object()) return std::nullopt;
        const auto method = request.find("method");
        const auto id = request.find("id");
        // A message without an id is a notification in JSON-RPC and must not be answered, even
        // when its method is known.
        if (method == request.end() || !method->is_string() || id == request.end()) return std::nullopt;
        // Refers into `request`, which must stay alive and unchanged while the name is compared.
        const std::string& name = method->get_ref<const std::string&>();
        const auto paramsAt = request.find("params");
        const Json params = paramsAt != request.end() ? *paramsAt : Json();

        Json reply = Json::object();
        reply["jsonrpc"] = "2.0";
        // Copied back as it came, number or string, because the client matches replies to requests
        // by it.
        reply["id"] = *id;
        if (name == "initialize") {
            Json result = Json::object();
            const auto version = params.is_object() ? params.find("protocolVersion") : params.end();
            // The client's own protocol version is echoed when it is a string; otherwise the fixed
            // one is offered.
            result["protocolVersion"] = params.is_object() && version != params.end() && version->is_string()
                                            ? *version
                                            : Json("2025-06-18");
            result["capabilities"] = Json::object({{"tools", Json::object()}});
            result["serverInfo"] = Json::object({{"name", "pippet"}, {"version", PIPPET_VERSION}});
            reply["result"] = std::move(result);
        } else if (name == "ping") {
            reply["result"] = Json::object();
        } else if (name == "tools/list") {
            reply["result"] = toolsList();
        } else if (name == "tools/call") {
            reply["result"] = callTool(params);
        } else {
            reply["error"] = Json::object({{"code", -32601}, {"message", "method not found"}});
        }
        // Compact output escapes line breaks inside strings, so the added newline is the only one
        // and the reply stays one line.
        return reply.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    } catch (...) {
        return std::nullopt;  // a reply that cannot be built is not sent
    }
}

// Reads don't line up with messages, so `pending` carries an unfinished line over. Reading "ab"
// and then "c\nd" handles "abc" and keeps "d".
void McpServer::run(int in, int out) {
    std::string pending;
    bool overlong = false;  // inside a line past the limit: dropped up to its end
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        const bool ended = n <= 0;
        std::string_view chunk(buffer, ended ? 0 : static_cast<std::size_t>(n));
        while (!chunk.empty()) {
            const auto newline = chunk.find('\n');
            const std::string_view piece = chunk.substr(0, newline);
            if (!overlong) pending.append(piece);
            // Checked after each piece, so `pending` never exceeds the limit by more than one
            // buffer, however long the line is.
            if (pending.size() > lineLimit) {
                pending.clear();
                overlong = true;
            }
            if (newline == std::string_view::npos) break;
            chunk.remove_prefix(newline + 1);
            // The newline that ends an overlong line only clears the flag; the next line is
            // handled normally.
            if (!overlong) {
                if (const auto reply = handle(pending); reply && !writeAll(out, *reply)) return;
            }
            pending.clear();
            overlong = false;
        }
        if (ended) {
            // The last line is answered even when the input ends without a newline. A read error
            // counts as the end too.
            if (!overlong && !pending.empty()) {
                if (const auto reply = handle(pending)) writeAll(out, *reply);
            }
            return;
        }
    }
}

}  // namespace pippet
