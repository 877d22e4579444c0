// SPDX-License-Identifier: MIT
#include "setup/Updater.h"

#include <gnu/libc-version.h>
#include <unistd.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSslConfiguration>
#include <QStandardPaths>

#include <cstdio>

#include "common/Bundle.h"
#include "common/SerialQueue.h"
#include "i18n/L.h"
#include "platform/UpdateVerifier.h"
#include "setup/TreeSwap.h"
#include "setup/UpdateServer.h"
#include "shared/FileIO.h"

namespace pippet {

namespace fs = std::filesystem;

namespace {

constexpr char serverText[] = "unexpected answer from the update server";
constexpr char identityText[] = "the running app is not signed with a Developer ID";
constexpr char refusedProperty[] = "pippetRedirectRefused";
constexpr char tooLargeProperty[] = "pippetTooLarge";
// A manifest is a few lines; anything longer is not one and is not read further.
constexpr qint64 maxManifestBytes = 64 * 1024;

// Waits for the old process (at most 30 s), then starts the new program in its place.
constexpr char relaunchScript[] =
    "n=0; while kill -0 \"$1\" 2>/dev/null && [ $n -lt 150 ]; do sleep 0.2; n=$((n+1)); done; "
    "sleep 0.5; exec \"$2\"";

QString qpath(const fs::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

// Writes all of `bytes`. A short write is tried again for the rest, so a full disk ends in a failed
// write whose reason the file then gives ("No space left on device").
bool writeAll(QFile& file, const QByteArray& bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) return false;
        done += written;
    }
    return true;
}

bool startRelaunch(const fs::path& tree) {
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({QStringLiteral("-c"), QString::fromLatin1(relaunchScript), QStringLiteral("sh"),
                          QString::number(::getpid()), qpath(tree / "bin" / "pippet")});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

}  // namespace

QString Updater::State::name() const {
    switch (kind) {
        case Kind::idle:
            return QStringLiteral("idle");
        case Kind::checking:
            return QStringLiteral("checking");
        case Kind::upToDate:
            return QStringLiteral("upToDate");
        case Kind::downloading:
            return QStringLiteral("downloading");
        case Kind::installing:
            return QStringLiteral("installing");
        case Kind::available:
            return QStringLiteral("available");
        case Kind::failed:
            return QStringLiteral("failed");
        case Kind::noServer:
            return QStringLiteral("noServer");
    }
    return {};
}

Updater::State::Report Updater::State::report() const {
    using Tone = Report::Tone;
    switch (kind) {
        case Kind::idle:
            return {};
        case Kind::checking:
            return {L(QStringLiteral("Checking…")), Tone::secondary};
        case Kind::upToDate:
            return {L(QStringLiteral("Pippet is up to date")), Tone::secondary};
        case Kind::noServer:
            return {L(QStringLiteral("This build is updated from its checkout")), Tone::secondary};
        case Kind::available:
            return {L(QStringLiteral("Version %@ is available"), {release.version}), Tone::primary};
        case Kind::downloading:
            return {L(QStringLiteral("Downloading…")), Tone::secondary};
        case Kind::installing:
            return {L(QStringLiteral("Installing…")), Tone::secondary};
        case Kind::failed:
            return {L(QStringLiteral("Update failed: %@"), {text}), Tone::warning};
    }
    return {};
}

Updater::Environment Updater::systemEnvironment() {
    Environment env;
    env.host = UpdateServer::host();
    env.extraAuthorities = UpdateServer::extraAuthorities();
    env.installedTree = Bundle::root();
    env.staging =
        fs::path(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).toStdString()) /
        "dev.hollin.pippet" / "update";
    const auto text = readFile(Bundle::resource("Info.json"), 1 << 20);
    const QJsonObject info =
        text ? QJsonDocument::fromJson(QByteArray::fromStdString(*text)).object() : QJsonObject();
    const QJsonValue version = info.value(QLatin1String("shortVersion"));
    env.currentVersion = version.isString() ? version.toString() : QStringLiteral("0");
    env.bundleID = info.value(QLatin1String("identifier")).toString();
    env.glibcVersion = QString::fromLatin1(gnu_get_libc_version());
    return env;
}

Updater::Updater(Environment environment, Scheduler& scheduler, const UpdateVerifier& verifier,
                 QObject* parent)
    : QObject(parent),
      m_env(std::move(environment)),
      m_scheduler(scheduler),
      m_verifier(verifier),
      m_network(std::make_unique<QNetworkAccessManager>()),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("dev.hollin.pippet.update"))) {
    relaunch = startRelaunch;
}

Updater::~Updater() = default;

void Updater::setState(State state) {
    if (m_state == state) return;
    m_state = std::move(state);
    emit stateChanged();
}

void Updater::start() {
    std::error_code error;
    fs::remove_all(m_env.staging, error);
    TreeSwap::recover(m_env.installedTree);
    // Without an update server nothing is ever asked.
    if (m_env.host.isEmpty()) return;
    m_first = m_scheduler.after(firstCheck, [this] { check(false); });
    m_timer = m_scheduler.every(checkEvery, [this] { check(false); });
}

QNetworkReply* Updater::get(const QUrl& url, int timeoutMs) {
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("User-Agent", UpdateServer::userAgent);
    request.setRawHeader("Accept-Language", "*");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    if (!m_env.extraAuthorities.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(m_env.extraAuthorities);
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = m_network->get(request);
    // Redirects stay on the update server, over https.
    connect(reply, &QNetworkReply::redirected, reply, [reply, host = m_env.host](const QUrl& target) {
        if (target.scheme() == QLatin1String("https") && UpdateServer::hostOf(target) == host) {
            emit reply->redirectAllowed();
        } else {
            reply->setProperty(refusedProperty, true);
            reply->abort();
        }
    });
    return reply;
}

void Updater::check(bool manual) {
    if (m_state.busy()) return;
    if (m_env.host.isEmpty()) {
        // Nothing is ever asked. Such a build is updated where it was built; a user who asks is told so.
        if (manual) setState({State::Kind::noServer, {}, {}});
        return;
    }
    setState({State::Kind::checking, {}, {}});
    QNetworkReply* reply = get(UpdateServer::versionURL(m_env.host), 20'000);
    reply->setReadBufferSize(maxManifestBytes + 1);
    auto body = std::make_shared<QByteArray>();
    connect(reply, &QNetworkReply::readyRead, reply, [reply, body] {
        body->append(reply->read(maxManifestBytes + 1 - body->size()));
        if (body->size() > maxManifestBytes) {
            reply->setProperty(tooLargeProperty, true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, manual, body] {
        if (!reply->property(tooLargeProperty).toBool() && reply->bytesAvailable() > 0)
            body->append(reply->read(maxManifestBytes + 1 - body->size()));
        if (body->size() > maxManifestBytes) reply->setProperty(tooLargeProperty, true);
        finishCheck(reply, *body, manual);
    });
}

void Updater::finishCheck(QNetworkReply* reply, const QByteArray& body, bool manual) {
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    std::optional<QString> failure;
    std::optional<Release> found;
    if (reply->property(refusedProperty).toBool() || reply->property(tooLargeProperty).toBool()) {
        failure = QString::fromLatin1(serverText);
    } else if (!status.isValid()) {
        failure = reply->errorString();
    } else if (status.toInt() != 200) {
        failure = QString::fromLatin1(serverText);
    } else {
        auto decoded = Release::decode(body);
        if (const QString* error = std::get_if<QString>(&decoded))
            failure = *error;
        else if (!std::get<Release>(decoded).isWellFormed())
            failure = QString::fromLatin1(serverText);
        else
            found = std::get<Release>(decoded);
    }
    if (failure) {
        // An automatic check fails quietly; what was found before stays.
        setState(manual ? State{State::Kind::failed, {}, *failure} : State{});
        return;
    }
    if (isNewerVersion(found->version, m_env.currentVersion) && found->isSupportedHere(m_env.glibcVersion)) {
        m_release = *found;
        setState({State::Kind::available, *found, {}});
        if (onAvailable) onAvailable(*found);
        return;
    }
    m_release.reset();
    setState(manual ? State{State::Kind::upToDate, {}, {}} : State{});
}

bool Updater::canInstallInPlace() const {
    if (!m_release || !m_release->url(m_env.host) || !m_release->sha256 || m_release->sha256->isEmpty())
        return false;
    return ::access(m_env.installedTree.parent_path().c_str(), W_OK) == 0;
}

void Updater::install() {
    if (!m_release || m_state.busy()) return;
    const Release release = *m_release;
    if (!canInstallInPlace()) {
        openPage();
        return;
    }
    // Whether the installed tree is exactly what its publisher signed: that reads every file of it, so
    // it runs on the worker and the answer comes back through the event loop. The state is busy from
    // here on, so the pane shows progress and a second press or a check waits.
    const State before = m_state;
    setState({State::Kind::downloading, {}, {}});
    const UpdateVerifier& verifier = m_verifier;
    m_queue->async([&verifier, tree = m_env.installedTree] { return verifier.teamID(tree); },
                   [this, release, before](std::optional<std::string> team) {
                       if (team) {
                           download(*release.url(m_env.host), *release.sha256, release, *team);
                           return;
                       }
                       setState(before);
                       openPage();
                   });
}

void Updater::openPage() {
    if (openUrl) openUrl(UpdateServer::pageURL(m_env.host));
}

void Updater::download(const QUrl& url, const QString& sha256, const Release& release,
                       const std::string& team) {
    std::error_code error;
    fs::remove_all(m_env.staging, error);
    fs::create_directories(m_env.staging, error);
    if (error) {
        fail(QString::fromStdString(error.message()));
        return;
    }
    setState({State::Kind::downloading, {}, {}});
    auto file = std::make_shared<QFile>(qpath(m_env.staging / "Pippet.zip"));
    // Unbuffered: every chunk reaches the file as it arrives, so a write that fails shows at once and
    // nothing is left to fail unseen when the file is closed.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fail(file->errorString());
        return;
    }
    // Why the archive could not be written; empty while it could.
    auto unwritten = std::make_shared<QString>();
    QNetworkReply* reply = get(url, 60'000);
    // Written as it arrives, and cut off as soon as it is too large to be a release.
    connect(reply, &QNetworkReply::readyRead, reply, [reply, file, unwritten] {
        if (!unwritten->isEmpty()) return;
        if (!writeAll(*file, reply->readAll())) {
            *unwritten = file->errorString();
            reply->abort();
        } else if (file->size() > qint64(UpdateVerifier::maxArchiveBytes)) {
            reply->setProperty(tooLargeProperty, true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, file, unwritten, sha256, release, team] {
        reply->deleteLater();
        if (unwritten->isEmpty() && reply->bytesAvailable() > 0 && !writeAll(*file, reply->readAll()))
            *unwritten = file->errorString();
        file->close();
        if (unwritten->isEmpty() && file->error() != QFileDevice::NoError) *unwritten = file->errorString();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (reply->property(tooLargeProperty).toBool())
            fail(QString::fromLatin1(UpdateVerifier::describe(UpdateVerifier::Failure::size)));
        else if (reply->property(refusedProperty).toBool())
            fail(QString::fromLatin1(serverText));
        else if (!unwritten->isEmpty())
            // Said as it is: a full cache is not a download that fails its checksum.
            fail(*unwritten);
        else if (!status.isValid())
            fail(reply->errorString());
        else if (status.toInt() != 200 || reply->url().scheme() != QLatin1String("https") ||
                 UpdateServer::hostOf(reply->url()) != m_env.host)
            fail(QString::fromLatin1(serverText));
        else
            verify(sha256, release, team);
    });
}

void Updater::verify(const QString& sha256, const Release& release, const std::string& team) {
    setState({State::Kind::installing, {}, {}});
    if (team.empty() || m_env.bundleID.isEmpty()) {
        fail(QString::fromLatin1(identityText));
        return;
    }
    const UpdateVerifier& verifier = m_verifier;
    m_queue->async(
        [&verifier, zip = m_env.staging / "Pippet.zip", into = m_env.staging, sha = sha256.toStdString(),
         version = release.version.toStdString(), bundle = m_env.bundleID.toStdString(),
         team] { return verifier.unpackAndVerify(zip, into, sha, version, bundle, team); },
        [this](UpdateVerifier::Result result) {
            if (!result.ok())
                fail(QString::fromStdString(result.text()));
            else
                replaceAndRelaunch(result);
        });
}

void Updater::replaceAndRelaunch(const UpdateVerifier::Result& verified) {
    // A tree from another file system is copied and the copy checked again, which reads every file: the
    // swap runs on the worker, the state stays installing meanwhile.
    m_queue->async(
        [installed = m_env.installedTree, verified, exchange = exchange]() -> std::optional<QString> {
            if (auto refused = TreeSwap::makeReplaceable(installed)) return refused;
            // What moves into place is the folder that was checked, through the descriptors the checks used.
            TreeSwap::Fresh fresh{verified.tree, -1, {}, -1, {}};
            if (verified.staged)
                fresh = {verified.tree, verified.staged->parent, verified.staged->name, verified.staged->root,
                         verified.staged->checkCopy};
            return TreeSwap::replace(installed, fresh, {}, exchange);
        },
        [this](const std::optional<QString>& failed) {
            if (failed) {
                fail(*failed);
                return;
            }
            std::error_code error;
            fs::remove_all(m_env.staging, error);
            if (!relaunch || !relaunch(m_env.installedTree)) {
                // The new tree is in place already; it runs from the next start.
                setState({State::Kind::failed, {}, QStringLiteral("/bin/sh could not be started")});
                return;
            }
            if (onWillRelaunch) onWillRelaunch();
            if (quit) quit();
        });
}

void Updater::fail(const QString& text) {
    std::error_code error;
    fs::remove_all(m_env.staging, error);
    setState({State::Kind::failed, {}, text});
}

}  // namespace pippet
