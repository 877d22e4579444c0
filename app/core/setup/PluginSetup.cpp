// SPDX-License-Identifier: MIT
#include "setup/PluginSetup.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <sstream>

#include "common/Bundle.h"
#include "common/SerialQueue.h"
#include "i18n/L.h"
#include "setup/ProgramCall.h"
#include "setup/TreeSwap.h"
#include "shared/FileIO.h"
#include "shared/Support.h"

namespace pippet {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

QString qpath(const fs::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

fs::path installedPluginsFile(const fs::path& home) {
    return home / ".claude" / "plugins" / "installed_plugins.json";
}

// What Claude Code's plugin commands write under the home folder, wherever the links on the way lead:
// its settings (settings.json.lock and a temporary file are made beside them); in the plugins folder
// the two records, the marketplaces folder and the plugin's copy in the cache (staged in cache/ itself);
// the backups of ~/.claude.json; ~/.claude.json, with its lock beside it.
constexpr const char* claudePlaces[] = {
    ".claude/settings.json",
    ".claude/plugins/installed_plugins.json",
    ".claude/plugins/known_marketplaces.json",
    ".claude/plugins/marketplaces",
    ".claude/plugins/cache/pippet/pippet",
    ".claude/backups",
    ".claude.json",
};
// The settings file keeps the name the texts have always given it, ~/.claude included.
constexpr char settingsPlaceName[] = "settings.json";

// Whether `real`, a path without links, is this user's: the file or folder, or while it does not exist
// the nearest folder on its way that does, the one it would be made in.
bool ownedByUser(const fs::path& real) {
    for (fs::path at = real;; at = at.parent_path()) {
        struct stat owner {};
        if (::stat(at.c_str(), &owner) == 0) return owner.st_uid == ::getuid();
        if (at == at.parent_path()) return false;
    }
}

std::optional<Json> readJson(const fs::path& path) {
    const auto text = readFile(path);
    if (!text) return std::nullopt;
    Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    return json;
}

bool isExecutableFile(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// npm's global prefix as the user configured it; npm itself is never started for this.
std::optional<fs::path> npmPrefix(const fs::path& home) {
    for (const char* name : {"NPM_CONFIG_PREFIX", "npm_config_prefix"})
        if (const char* value = std::getenv(name); value && *value == '/') return fs::path(value);
    const auto text = readFile(home / ".npmrc", 1 << 20);
    if (!text) return std::nullopt;
    std::istringstream lines(*text);
    std::string line;
    std::optional<fs::path> prefix;
    while (std::getline(lines, line)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        auto trim = [](std::string s) {
            const auto first = s.find_first_not_of(" \t\r");
            const auto last = s.find_last_not_of(" \t\r");
            return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
        };
        if (trim(line.substr(0, equals)) != "prefix") continue;
        std::string value = trim(line.substr(equals + 1));
        if (value.starts_with("~/")) value = (home / value.substr(2)).string();
        if (value.starts_with("${HOME}/")) value = (home / value.substr(8)).string();
        if (value.starts_with('/')) prefix = value;
    }
    return prefix;
}

// The text a failed install leaves: the last 300 characters of its trimmed output.
QString failureText(const QString& output) {
    const QString text = output.trimmed();
    if (text.isEmpty()) return QString::fromLatin1(PluginSetup::installFailedText);
    if (text.size() <= 300) return text;
    qsizetype from = text.size() - 300;
    if (text.at(from).isLowSurrogate()) ++from;  // never half a character
    return text.mid(from);
}

}  // namespace

QString PluginSetup::State::name() const {
    switch (kind) {
        case Kind::unknown:
            return QStringLiteral("unknown");
        case Kind::working:
            return QStringLiteral("working");
        case Kind::installed:
            return QStringLiteral("installed");
        case Kind::noClaude:
            return QStringLiteral("noClaude");
        case Kind::failed:
            return QStringLiteral("failed");
    }
    return {};
}

PluginSetup::State PluginSetup::State::leftAlone(Kind kind, const Obstacle& obstacle) {
    State state{kind, {}};
    state.settingsNotOurs = !obstacle.loop;
    state.settingsUnreadable = obstacle.loop;
    state.settingsPlace = obstacle.place;
    return state;
}

QString PluginSetup::State::message() const {
    switch (kind) {
        case Kind::working:
            return L(QStringLiteral("Installing…"));
        case Kind::noClaude:
            return L(QStringLiteral("Claude Code not found"));
        case Kind::failed:
            return text;
        case Kind::unknown:
        case Kind::installed:
            return leftAloneText(kind == Kind::installed);
    }
    return {};
}

QString PluginSetup::State::leftAloneText(bool installed) const {
    const QStringList place{settingsPlace};
    if (settingsUnreadable)
        return installed ? L(QStringLiteral("Installed, but Claude Code's %@ cannot be read: its links lead "
                                            "round in a loop"),
                             place)
                         : L(QStringLiteral("Not installed, because Claude Code's %@ cannot be read: its "
                                            "links lead round in a loop"),
                             place);
    if (!settingsNotOurs) return {};
    // settings.json keeps the texts that name it.
    if (settingsPlace == QLatin1String(settingsPlaceName))
        return installed
                   ? L(QStringLiteral(
                         "Installed, but Claude Code's settings.json belongs to another user, so "
                         "Pippet left it unchanged"))
                   : L(QStringLiteral("Not installed, because Claude Code's settings.json belongs to another "
                                      "user and installing would change it"));
    return installed ? L(QStringLiteral("Installed, but Claude Code's %@ belongs to another user, so Pippet "
                                        "left it unchanged"),
                         place)
                     : L(QStringLiteral("Not installed, because Claude Code's %@ belongs to another user and "
                                        "installing would change it"),
                         place);
}

std::vector<fs::path> PluginSetup::claudeCandidates(const fs::path& home) {
    std::vector<fs::path> places{
        home / ".local/bin/claude", home / ".claude/local/claude", home / ".npm-global/bin/claude",
        home / ".bun/bin/claude",   "/opt/homebrew/bin/claude",    "/usr/local/bin/claude",
        "/usr/bin/claude"};
    if (const auto prefix = npmPrefix(home)) places.push_back(*prefix / "bin" / "claude");
    return places;
}

PluginSetup::Places PluginSetup::systemPlaces() {
    Places places;
    places.home = QDir::homePath().toStdString();
    places.dataDir = Support::dir();
    places.bundleMarketplace = Bundle::resource("marketplace");
    const QString shell = qEnvironmentVariable("SHELL");
    places.shell = shell.isEmpty() ? QStringLiteral("/bin/sh") : shell;
    places.claudeCandidates = claudeCandidates(places.home);
    return places;
}

PluginSetup::PluginSetup(Places places, QObject* parent)
    : QObject(parent),
      m_places(std::move(places)),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("dev.hollin.pippet.plugin"))) {}

PluginSetup::~PluginSetup() {
    // A run queued but not started is not worth waiting for at quit.
    m_queue->cancelPending();
    m_queue.reset();
}

void PluginSetup::ensure(bool force) {
    m_queue->async([this, force] { run(force); });
}

void PluginSetup::publish(const State& state) {
    // Files left alone are told at every run that left them, the pane's button too, though the state
    // it publishes is the one already shown.
    if (state.settingsNotOurs || state.settingsUnreadable)
        std::fprintf(stderr, "Pippet: plugin: %s\n", state.message().toUtf8().constData());
    QMetaObject::invokeMethod(
        this,
        [this, state] {
            if (m_state == state) return;
            m_state = state;
            // A failed install is worth a line where Pippet was started from; a machine without
            // Claude Code is no error.
            if (state.kind == State::Kind::failed)
                std::fprintf(stderr, "Pippet: plugin: %s\n", state.text.toUtf8().constData());
            emit stateChanged(state);
        },
        Qt::QueuedConnection);
}

void PluginSetup::run(bool force) {
    // A refresh killed halfway on a file system without an exchange left the old copy beside.
    TreeSwap::recover(m_places.dataDir / "marketplace");
    const auto shipped = shippedVersion(m_places.bundleMarketplace);
    const auto installed = installedVersion(m_places.home);
    if (!shipped) {
        publish(installed ? State{State::Kind::installed, {}}
                          : State::failed(QString::fromLatin1(noPluginText)));
        return;
    }
    // Claude Code's plugin commands replace its settings, plugin records and ~/.claude.json where the
    // links lead and fill the folders there: another user's file would become this user's. None starts
    // while any of it is another user's or cannot be reached, not even from the pane's button. Nothing
    // is looked for either: a login shell for `claude` would run the user's profile for an answer no one
    // uses. The button's run shows that it was heard before it says why nothing was installed.
    if (force) publish({State::Kind::working, {}});
    if (const auto left = obstacle(m_places.home)) {
        publish(State::leftAlone(installed ? State::Kind::installed : State::Kind::unknown, *left));
        return;
    }
    if (!force && installed == shipped) {
        publish({State::Kind::installed, {}});
        return;
    }
    const auto claude = findClaude(m_places);
    if (!claude) {
        publish({installed ? State::Kind::installed : State::Kind::noClaude, {}});
        return;
    }
    publish({State::Kind::working, {}});
    if (const auto error = copyMarketplace(m_places)) {
        publish(State::failed(*error));
        return;
    }
    const QString program = qpath(*claude);
    const QString marketplace = qpath(m_places.dataDir / "marketplace");
    const QString pluginName = QString::fromLatin1(pluginID);
    if (callProgram(program, {"plugin", "marketplace", "add", marketplace}).status != 0)
        callProgram(program, {"plugin", "marketplace", "update", QString::fromLatin1(marketplaceName)});
    if (installed) callProgram(program, {"plugin", "uninstall", pluginName});
    const ProgramResult result = callProgram(program, {"plugin", "install", pluginName});
    if (result.status != 0) {
        publish(State::failed(failureText(result.output)));
        return;
    }
    const auto left = allowEmote(m_places.home);
    publish(left ? State::leftAlone(State::Kind::installed, *left) : State{State::Kind::installed, {}});
}

std::optional<QString> PluginSetup::installedVersion(const fs::path& home) {
    const auto json = readJson(installedPluginsFile(home));
    if (!json || !json->is_object()) return std::nullopt;
    const auto plugins = json->find("plugins");
    const Json& map = plugins != json->end() && plugins->is_object() ? *plugins : *json;
    const auto entry = map.find(pluginID);
    if (entry == map.end()) return std::nullopt;
    const Json* record = nullptr;
    if (entry->is_array() && !entry->empty() && entry->front().is_object())
        record = &entry->front();
    else if (entry->is_object())
        record = &*entry;
    if (!record) return std::nullopt;
    const auto version = record->find("version");
    if (version == record->end() || !version->is_string()) return std::nullopt;
    return QString::fromStdString(version->get<std::string>());
}

std::optional<QString> PluginSetup::shippedVersion(const fs::path& bundleMarketplace) {
    const auto json = readJson(bundleMarketplace / "plugin" / ".claude-plugin" / "plugin.json");
    if (!json || !json->is_object()) return std::nullopt;
    const auto version = json->find("version");
    if (version == json->end() || !version->is_string()) return std::nullopt;
    return QString::fromStdString(version->get<std::string>());
}

std::optional<fs::path> PluginSetup::findClaude(const Places& places) {
    for (const fs::path& candidate : places.claudeCandidates)
        if (isExecutableFile(candidate)) return candidate;
    // A login shell knows the PATH the user set up; a desktop session started us without it.
    const ProgramResult answer = callProgram(
        places.shell, {QStringLiteral("-lc"), QStringLiteral("command -v claude")}, std::chrono::seconds(15));
    if (answer.status != 0) return std::nullopt;
    // A chatty profile may print before the answer: it is the last line.
    const QString path = answer.output.trimmed().section(QLatin1Char('\n'), -1).trimmed();
    if (!path.startsWith(QLatin1Char('/'))) return std::nullopt;
    const fs::path found = QFile::encodeName(path).toStdString();
    if (!isExecutableFile(found)) return std::nullopt;
    return found;
}

QString PluginSetup::dataFolderFailure(const fs::path& folder, int error) {
    const QStringList path{qpath(folder)};
    switch (error) {
        case ENOTDIR:
        case EEXIST:
            return L(QStringLiteral("Pippet cannot make its data folder %@: a file is in the way"), path);
        case EACCES:
        case EPERM:
            return L(QStringLiteral("Pippet is not allowed to write to its data folder %@"), path);
        case EROFS:
            return L(QStringLiteral("Pippet cannot write to its data folder %@: the disk is read-only"),
                     path);
        case ENOSPC:
            return L(QStringLiteral("Pippet cannot write to its data folder %@: the disk is full"), path);
        case EDQUOT:
            return L(QStringLiteral("Pippet cannot write to its data folder %@: your disk quota is used up"),
                     path);
        default:
            return L(QStringLiteral("Pippet cannot write to its data folder %@: %@"),
                     {path.front(), QString::fromLocal8Bit(std::strerror(error))});
    }
}

std::optional<QString> PluginSetup::copyMarketplace(const Places& places) {
    std::error_code error;
    if (!fs::is_directory(places.bundleMarketplace, error)) return QString::fromLatin1(noPluginText);
    const fs::path fresh = places.dataDir / "marketplace.new";
    fs::remove_all(fresh, error);
    // The data folder and a first folder in it, so that a folder that cannot be written is named as
    // such rather than by the system's terse text about the copy.
    error.clear();
    fs::create_directories(places.dataDir, error);
    if (!error) fs::create_directory(fresh, places.bundleMarketplace, error);
    if (error) return dataFolderFailure(places.dataDir, error.value());
    fs::copy(places.bundleMarketplace, fresh, fs::copy_options::recursive | fs::copy_options::copy_symlinks,
             error);
    if (error) {
        const std::error_code failed = error;  // the clean-up below would overwrite it with its own
        fs::remove_all(fresh, error);
        // These come only from writing; a copy may also fail reading the install tree.
        const int code = failed.value();
        if (code == ENOSPC || code == EDQUOT || code == EROFS) return dataFolderFailure(places.dataDir, code);
        return QString::fromStdString(failed.message());
    }
    // Both names stay valid throughout where the file system can exchange them: Claude Code reading the
    // plugin sees the old or the new one.
    const auto failure =
        TreeSwap::replace(places.dataDir / "marketplace", fresh, places.afterSwapStep, places.exchange);
    if (failure) fs::remove_all(fresh, error);
    return failure;
}

std::optional<fs::path> PluginSetup::realPlace(const fs::path& path) {
    std::error_code error;
    const fs::path file = fs::absolute(path, error);
    if (error) return std::nullopt;
    // Every link on the way is followed, ~/.claude itself and links inside what a link names too, the
    // way the kernel walks a path: Claude Code writes where the file really is. By hand, since
    // weakly_canonical takes a link to a missing place for the place itself.
    const fs::path parts = file.relative_path();
    std::deque<fs::path> pending(parts.begin(), parts.end());
    fs::path real = file.root_path();
    int links = 0;
    while (!pending.empty()) {
        const fs::path part = pending.front();
        pending.pop_front();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            real = real.parent_path();  // `real` holds no link, so its parent is the real one
            continue;
        }
        const fs::path next = real / part;
        if (fs::symlink_status(next, error).type() != fs::file_type::symlink) {
            real = next;  // a folder, the file, or a missing part: nothing to follow
            continue;
        }
        const fs::path link = fs::read_symlink(next, error);
        if (error || ++links > 40) return std::nullopt;
        if (link.is_absolute()) real = link.root_path();
        const fs::path named = link.relative_path();
        pending.insert(pending.begin(), named.begin(), named.end());
    }
    return real;
}

std::optional<PluginSetup::Obstacle> PluginSetup::placeObstacle(const fs::path& home,
                                                                const fs::path& relative, const char* name) {
    // Each folder on the way too: a linked ~/.claude or plugins/cache takes the files below it along.
    fs::path at = home;
    fs::path shown = "~";
    for (const fs::path& part : relative) {
        at /= part;
        shown /= part;
        const auto real = realPlace(at);
        if (real && ownedByUser(*real)) continue;
        return Obstacle{!real, name ? QString::fromLatin1(name) : qpath(shown)};
    }
    return std::nullopt;
}

std::optional<PluginSetup::Obstacle> PluginSetup::obstacle(const fs::path& home) {
    for (const char* place : claudePlaces)
        if (auto found = placeObstacle(home, place, place == claudePlaces[0] ? settingsPlaceName : nullptr))
            return found;
    return std::nullopt;
}

std::optional<PluginSetup::Obstacle> PluginSetup::allowEmote(const fs::path& home) {
    if (auto left = placeObstacle(home, claudePlaces[0], settingsPlaceName)) return left;
    const auto found = realPlace(home / claudePlaces[0]);
    if (!found) return Obstacle{true, QString::fromLatin1(settingsPlaceName)};  // a loop made meanwhile
    const fs::path& target = *found;
    std::error_code error;
    Json settings = Json::object();
    if (const auto text = readFile(target)) {
        settings = Json::parse(*text, nullptr, false);
        if (settings.is_discarded() || !settings.is_object()) return std::nullopt;
    } else if (fs::exists(fs::symlink_status(target, error))) {
        return std::nullopt;  // there but unreadable: not ours to replace
    }
    Json permissions = settings.contains("permissions") && settings["permissions"].is_object()
                           ? settings["permissions"]
                           : Json::object();
    Json allow = Json::array();
    if (permissions.contains("allow") && permissions["allow"].is_array()) {
        allow = permissions["allow"];
        for (const Json& item : allow)
            if (!item.is_string()) {
                allow = Json::array();
                break;
            }
    }
    for (const Json& item : allow)
        if (item == emotePermission) return std::nullopt;
    allow.push_back(emotePermission);
    permissions["allow"] = std::move(allow);
    settings["permissions"] = std::move(permissions);
    struct stat info {};
    const mode_t mode = ::stat(target.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
    fs::create_directories(target.parent_path(), error);
    writeFileAtomically(target, settings.dump(2, ' ', false, Json::error_handler_t::replace) + "\n", mode);
    return std::nullopt;
}

}  // namespace pippet
