// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "setup/TreeSwap.h"

namespace pippet {

class SerialQueue;

// Installs Pippet's Claude Code plugin with the user's `claude` program and pre-approves the
// assistant's emote tool. At launch an unchanged plugin costs two small file reads and starts no
// program; a forced run reinstalls. Runs happen one after another on the "dev.hollin.pippet.plugin"
// queue; `state` is written on the thread that made the object.
class PluginSetup : public QObject {
    Q_OBJECT

public:
    // Why Pippet leaves Claude Code's files alone: one of the places its plugin commands write (or a
    // folder on the way there), where the links on its way lead, is another user's, or cannot be
    // reached because those links lead round in a loop.
    struct Obstacle {
        bool loop = false;  // else another user's
        QString place;      // as the texts name it: "settings.json", "~/.claude/plugins", "~/.claude.json"
        bool operator==(const Obstacle&) const = default;
    };

    struct State {
        enum class Kind { unknown, working, installed, noClaude, failed };
        Kind kind = Kind::unknown;
        QString text;  // failed only: ready to show
        // Claude Code's settings (the files and folders its plugin commands write: settings.json, the
        // plugins and backups folders, ~/.claude.json) were left alone because one of them, named by
        // settingsPlace, is another user's (settingsNotOurs) or its links lead round in a loop
        // (settingsUnreadable). At launch and from the pane's button alike, no plugin command ran
        // (kind installed or unknown); after an install, the emote tool was not allowed.
        bool settingsNotOurs = false;
        bool settingsUnreadable = false;
        QString settingsPlace = {};

        static State failed(const QString& text) { return {Kind::failed, text}; }
        // kind (installed or unknown), with the settings left alone for `obstacle`.
        static State leftAlone(Kind kind, const Obstacle& obstacle);
        bool operator==(const State&) const = default;
        // The state's name, for logs: "installed", "noClaude", ...
        QString name() const;
        // What the state tells the user: "Installing…", "Claude Code not found", the failure's text,
        // why Claude Code's settings were left; empty when installed or unknown otherwise.
        QString message() const;
        // Why Claude Code's settings were left alone, for a plugin that is installed or not; empty when
        // they were not.
        QString leftAloneText(bool installed) const;
    };

    // Where the installer looks; systemPlaces() reads them from the environment.
    struct Places {
        std::filesystem::path home;
        std::filesystem::path dataDir;            // Pippet's data directory
        std::filesystem::path bundleMarketplace;  // share/pippet/marketplace of the install tree
        QString shell;                            // the login shell asked for `command -v claude`
        std::vector<std::filesystem::path> claudeCandidates;
        TreeSwap::Exchange exchange = TreeSwap::renameExchange;  // tests stand for file systems without it
        std::function<void(TreeSwap::Step)> afterSwapStep;       // tests stop a refresh there
    };
    static Places systemPlaces();
    // The places searched for `claude` under `home`, in order: the usual per-user installs, then
    // /usr/local/bin, /usr/bin and the bin folder of npm's global prefix (NPM_CONFIG_PREFIX or the
    // "prefix" of ~/.npmrc).
    static std::vector<std::filesystem::path> claudeCandidates(const std::filesystem::path& home);

    static constexpr char marketplaceName[] = "pippet";
    static constexpr char pluginID[] = "pippet@pippet";
    static constexpr char emotePermission[] = "mcp__plugin_pippet_pippet__emote";
    static constexpr char noPluginText[] = "no plugin in the app";
    static constexpr char installFailedText[] = "claude plugin install failed";

    explicit PluginSetup(Places places = systemPlaces(), QObject* parent = nullptr);
    ~PluginSetup() override;

    State state() const { return m_state; }
    // Queues one run and returns at once. force false: nothing is done when the installed version
    // equals the shipped one.
    void ensure(bool force);

    // The version Claude Code records for the installed plugin, if any.
    static std::optional<QString> installedVersion(const std::filesystem::path& home);
    // The plugin version the install tree ships, if its manifest reads.
    static std::optional<QString> shippedVersion(const std::filesystem::path& bundleMarketplace);
    static std::optional<std::filesystem::path> findClaude(const Places& places);
    // What keeps Claude Code's plugin commands from running: the first of the places they write under
    // `home` (settings.json and the lock and temporary file beside it, the plugins folder down to the
    // plugin's cached copy, the backups folder, ~/.claude.json), or of the folders on the way there,
    // that is another user's or cannot be reached. Every link on the way is followed (~/.claude itself
    // may be one): what counts is the real file or folder, or before it exists the nearest real folder
    // it would be made in.
    static std::optional<Obstacle> obstacle(const std::filesystem::path& home);
    // Adds the emote permission to Claude Code's user settings, keeping every other key and their
    // order. A settings file that is not a JSON object is left alone. Settings that are another user's
    // or cannot be reached, checked as obstacle() does, are left alone too: their obstacle then.
    static std::optional<Obstacle> allowEmote(const std::filesystem::path& home);
    // Copies the bundle's marketplace into the data directory, replacing the old copy in one step.
    // An error's description on failure.
    static std::optional<QString> copyMarketplace(const Places& places);
    // Why `folder`, the data directory, cannot take the plugin, for the pane: the common reasons in
    // words (a file in the way, no permission, a read-only or full disk), the system's text otherwise.
    static QString dataFolderFailure(const std::filesystem::path& folder, int error);

signals:
    void stateChanged(const pippet::PluginSetup::State& state);

private:
    // Where `path` really is, every link on the way followed; none when the links lead round in a loop.
    static std::optional<std::filesystem::path> realPlace(const std::filesystem::path& path);
    // What keeps Pippet from writing `relative` (under `home`), checked from the first folder below
    // `home` down to it; named `name`, or by the first one found so ("~/.claude/plugins").
    static std::optional<Obstacle> placeObstacle(const std::filesystem::path& home,
                                                 const std::filesystem::path& relative, const char* name);
    void run(bool force);
    void publish(const State& state);

    const Places m_places;
    State m_state;
    std::unique_ptr<SerialQueue> m_queue;  // last: its worker ends before the rest goes
};

}  // namespace pippet
