// SPDX-License-Identifier: MIT
#pragma once

#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/Bundle.h"
#include "common/VirtualClock.h"
#include "common/VirtualScheduler.h"
#include "platform/UpdateVerifier.h"
#include "session/Model.h"
#include "settings/SettingsServices.h"
#include "setup/Updater.h"
#include "shared/Support.h"

namespace pippet::test {

namespace fs = std::filesystem;

// Stands in for the signature checks; the panes never get that far.
class UnsignedTree : public UpdateVerifier {
    // No tree has a team here, so code that compares signers gets an empty answer instead of an
    // error.
    std::optional<std::string> teamID(const fs::path&) const override { return std::nullopt; }
    // Unpacking fails the same way whatever the arguments, and neither path is touched. The other
    // two members of the result stay empty.
    Result unpackAndVerify(const fs::path&, const fs::path&, const std::string&, const std::string&,
                           const std::string&, const std::string&) const override {
        return {{}, Failure::signature, {}};
    }
};

// A settings store on a data folder of the test's own, the build's icons, and services that record
// what the window asks of the rest of Pippet.
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // QTemporaryDir reports a folder it could not make through isValid. Stopping here keeps
        // the paths below from being built on an empty root.
        ASSERT_TRUE(m_temp.isValid());
        m_root = m_temp.path().toStdString();
        // The environment belongs to the whole process, so it is set before the store and the
        // services exist. The next test's SetUp points both variables at its own folder.
        qputenv("HOME", (m_root / "home").c_str());
        qputenv("XDG_CONFIG_HOME", (m_root / "config").c_str());
        fs::create_directories(m_root / "home");
        Support::overrideDirForTesting(m_root / "data");
        fs::create_directories(m_root / "data");
        Bundle::overrideRootForTesting(PIPPET_BUILD_DIR);
    }
    void TearDown() override {
        // The services are built on the model, so they go first. Their callbacks also write to
        // fields declared below them, which a plain destructor would destroy earlier than the
        // services; resetting here ends the callbacks while those fields still exist.
        m_services.reset();
        m_model.reset();
        // Runs the deletions that deleteLater left waiting, for every receiver, while the clock,
        // the scheduler and the temporary folder are still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        // The stream is a temporary, so it is closed at the end of this statement and the text can
        // be read back as soon as write returns. An existing file is replaced.
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that is missing or cannot be opened reads as an empty string, with no failure
    // recorded.
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static unsigned mode(const fs::path& path) {
        struct stat info {};
        // Keeps the permission bits and drops the file type: 0100600 gives 0600. A path that
        // cannot be examined gives 0.
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
    }
    // Decodes the file on disk instead of asking the model, so it shows what was really saved.
    Settings stored() const { return Settings::decode(read(Support::settings())); }

    // The store, made from whatever the data folder holds now.
    Model& model() {
        // Made on the first call and kept. A test that needs particular settings writes the file
        // before anything calls model() or services().
        if (!m_model) m_model = std::make_unique<Model>(Catalog{}, m_scheduler);
        return *m_model;
    }
    SettingsServices& services() {
        if (!m_services) {
            // Calling model() here makes the store too if no test has asked for it yet.
            m_services = std::make_unique<SettingsServices>(model(), m_scheduler, m_clock);
            m_services->pauseHotKey = [this](bool paused) { pauses.push_back(paused); };
            m_services->quit = [this] { ++quits; };
            m_services->beep = [this] { ++beeps; };
            // URLs, settings pages and the accessibility request share one list, so a test can
            // check their order as well as their content.
            m_services->openUrl = [this](const QUrl& url) { opened.push_back(url.toString()); };
            m_services->hasSettingsPage = [this](const QString& pane) { return pages.contains(pane); };
            m_services->openSettingsPage = [this](const QString& pane) { opened.push_back(pane); };
            // Reads the field at the time of the call, so a test may change the answer after the
            // services are made.
            m_services->microphone = [this] { return microphone; };
            m_services->speechLocales = [this] { return speechLocales; };
            m_services->askAccessibility = [this] { opened.push_back(QStringLiteral("ask")); };
        }
        return *m_services;
    }

    template <typename T = QWidget>
    static T* child(QWidget& root, const char* name) {
        // The search goes through all descendants, and both the object name and the type must
        // match. A miss is recorded as a failure but null is still returned, so the caller goes on
        // with it.
        T* found = root.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    template <typename T = QWidget>
    static bool shown(QWidget& root, const char* name) {
        T* found = root.findChild<T*>(QString::fromLatin1(name));
        // Asks whether the widget would show if the root did, so the root itself need not be on
        // screen. A name that is not found counts as not shown, without a failure.
        return found && found->isVisibleTo(&root);
    }
    // Picks a row of a picker as a click in its list would.
    // An updater of an unsigned tree at `version`, without an update server, handed to the services.
    Updater& useUpdater(const QString& version) {
        Updater::Environment environment;
        environment.installedTree = m_root / "tree";
        environment.staging = m_root / "cache" / "update";
        environment.currentVersion = version;
        m_updater = std::make_unique<Updater>(environment, m_scheduler, m_unsignedTree);
        // The services get a plain pointer; the fixture keeps the ownership.
        services().updater = m_updater.get();
        return *m_updater;
    }
    static void choose(QComboBox& box, const QString& value) {
        // Looks up the item's data, not its visible text, and gives -1 when there is no such row.
        const int row = box.findData(value);
        ASSERT_GE(row, 0) << value.toStdString();
        box.setCurrentIndex(row);
        // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is
        // sent by hand for handlers that listen to it.
        emit box.activated(row);
    }
    static void press(QObject& target, int key, Qt::KeyboardModifiers modifiers, quint32 keysym = 0) {
        // The keysym travels as the native virtual key; scan code and native modifiers stay 0. No
        // release follows the press.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, 0, keysym, 0);
        QApplication::sendEvent(&target, &event);
    }

    QTemporaryDir m_temp;
    fs::path m_root;
    VirtualClock m_clock;
    // Built from m_clock, which therefore has to be declared above it.
    VirtualScheduler m_scheduler{m_clock};
    std::unique_ptr<Model> m_model;
    std::unique_ptr<SettingsServices> m_services;
    UnsignedTree m_unsignedTree;
    std::unique_ptr<Updater> m_updater;

    std::vector<bool> pauses;
    int quits = 0;
    int beeps = 0;
    QStringList opened;
    QStringList pages;
    bool microphone = false;
    QStringList speechLocales{QStringLiteral("en-US")};  // Debian's pocketsphinx-en-us
};

}  // namespace pippet::test
