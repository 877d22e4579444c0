// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "common/Scheduler.h"
#include "platform/UpdateVerifier.h"
#include "setup/Release.h"
#include "setup/TreeSwap.h"

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace pippet {

class SerialQueue;

// Keeps Pippet up to date from its update server: looks for a newer release 20 s after launch, every
// six hours and when asked, and installs one in place (download, verify off the main thread, swap the
// install trees, relaunch) or, when that cannot be done safely, opens the download page. Main thread.
class Updater : public QObject {
    Q_OBJECT

public:
    struct State {
        // noServer: a check asked for in a build without an update server, which is updated where it
        // was built. Nothing failed.
        enum class Kind { idle, checking, upToDate, downloading, installing, available, failed, noServer };
        Kind kind = Kind::idle;
        Release release;  // available only
        QString text;     // failed only: ready to show

        // What the settings window says of the state, and how it stands out.
        struct Report {
            enum class Tone { secondary, primary, warning };
            QString text;
            Tone tone = Tone::secondary;
            bool operator==(const Report&) const = default;
        };

        bool busy() const {
            return kind == Kind::checking || kind == Kind::downloading || kind == Kind::installing;
        }
        bool operator==(const State&) const = default;
        QString name() const;
        Report report() const;
    };

    struct Environment {
        QString host;  // the update server; empty: no traffic at all
        QList<QSslCertificate> extraAuthorities;
        std::filesystem::path installedTree;  // the tree this process runs from
        std::filesystem::path staging;        // <caches>/dev.hollin.pippet/update
        QString currentVersion;               // Info.json's short version, "0" without one
        QString bundleID;                     // Info.json's identifier
        QString glibcVersion;
    };
    static Environment systemEnvironment();

    static constexpr Scheduler::Duration firstCheck{20'000};
    static constexpr Scheduler::Duration checkEvery{6 * 3600 * 1000};

    Updater(Environment environment, Scheduler& scheduler, const UpdateVerifier& verifier,
            QObject* parent = nullptr);
    ~Updater() override;

    const State& state() const { return m_state; }
    const std::optional<Release>& release() const { return m_release; }
    const QString& currentVersion() const { return m_env.currentVersion; }
    // The release and the installed tree's folder allow an update in place. Whether the installed tree
    // is signed is asked by install() on the worker: it reads every file.
    bool canInstallInPlace() const;

    void start();
    void check(bool manual);
    void install();

    // Optional callbacks; an unset one is not called.
    std::function<void(const Release&)> onAvailable;
    std::function<void()> onWillRelaunch;
    // Ends the application once the relaunch is on its way.
    std::function<void()> quit;
    // Opens the download page in the browser.
    std::function<void(const QUrl&)> openUrl;
    // Starts what waits for this process to end and then runs the tree's bin/pippet; false when it
    // cannot start. Defaults to a detached /bin/sh.
    std::function<bool(const std::filesystem::path& tree)> relaunch;
    // How two folders are exchanged; tests stand for a file system without the exchange.
    TreeSwap::Exchange exchange = TreeSwap::renameExchange;

signals:
    void stateChanged();

private:
    QNetworkReply* get(const QUrl& url, int timeoutMs);
    void setState(State state);
    void finishCheck(QNetworkReply* reply, const QByteArray& body, bool manual);
    void openPage();
    void download(const QUrl& url, const QString& sha256, const Release& release, const std::string& team);
    void verify(const QString& sha256, const Release& release, const std::string& team);
    void replaceAndRelaunch(const UpdateVerifier::Result& verified);
    void fail(const QString& text);

    Environment m_env;
    Scheduler& m_scheduler;
    const UpdateVerifier& m_verifier;
    State m_state;
    std::optional<Release> m_release;
    Scheduler::Handle m_first;
    Scheduler::Handle m_timer;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<SerialQueue> m_queue;  // last: its worker ends first
};

}  // namespace pippet
