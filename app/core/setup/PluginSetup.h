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
    struct State {
        enum class Kind { unknown, working, installed, noClaude, failed };
        Kind kind = Kind::unknown;
        QString text;  // failed only: ready to show
        // Claude Code's settings file, where the links on its way lead (or, not there yet, the folder
        // that would hold it), belongs to another user, so Pippet left it alone: with installed, the
        // emote tool was not allowed there; at launch (installed or unknown), no plugin command ran.
        bool settingsNotOurs = false;

        static State failed(const QString& text) { return {Kind::failed, text}; }
        bool operator==(const State&) const = default;
        // The state's name, for logs: "installed", "noClaude", ...
        QString name() const;
        // What the state tells the user: "Installing…", "Claude Code not found", the failure's text,
        // why Claude Code's settings were left; empty when installed or unknown otherwise.
        QString message() const;
        // Why Claude Code's settings were left alone, for a plugin that is installed or not.
        static QString settingsNotOursText(bool installed);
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
    // Whether Claude Code's user settings file is this user's, every link on its way followed
    // (~/.claude itself may be one): the real file, or while there is none the real folder that would
    // hold it (the nearest one that exists).
    static bool settingsAreOurs(const std::filesystem::path& home);
    // Adds the emote permission to Claude Code's user settings, keeping every other key and their
    // order. A settings file that is not a JSON object is left alone. False when the settings are not
    // this user's (settingsAreOurs): they are left alone too.
    static bool allowEmote(const std::filesystem::path& home);
    // Copies the bundle's marketplace into the data directory, replacing the old copy in one step.
    // An error's description on failure.
    static std::optional<QString> copyMarketplace(const Places& places);
    // Why `folder`, the data directory, cannot take the plugin, for the pane: the common reasons in
    // words (a file in the way, no permission, a read-only or full disk), the system's text otherwise.
    static QString dataFolderFailure(const std::filesystem::path& folder, int error);

signals:
    void stateChanged(const pippet::PluginSetup::State& state);

private:
    // Where Claude Code's settings file really is, every link on the way followed; none when the
    // links lead round in a loop.
    static std::optional<std::filesystem::path> settingsTarget(const std::filesystem::path& home);
    // Whether `target`, the settings file's real place, is this user's (settingsAreOurs).
    static bool ownedByUser(const std::optional<std::filesystem::path>& target);
    void run(bool force);
    void publish(const State& state);

    const Places m_places;
    State m_state;
    std::unique_ptr<SerialQueue> m_queue;  // last: its worker ends before the rest goes
};

}  // namespace pippet
