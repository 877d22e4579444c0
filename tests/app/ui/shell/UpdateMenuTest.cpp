// SPDX-License-Identifier: MIT
#include <stdlib.h>

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMenu>

#include <gtest/gtest.h>

#include <filesystem>

#include "../../core/setup/LocalHttpsServer.h"
#include "PrivateBus.h"
#include "app/AppDelegate.h"
#include "app/AppMenus.h"
#include "common/Bundle.h"
#include "common/VirtualClock.h"
#include "common/VirtualScheduler.h"
#include "platform/UpdateVerifier.h"
#include "platform/fake/FakeTerminalServices.h"
#include "setup/Updater.h"
#include "shared/Support.h"

namespace pippet {
namespace {

namespace fs = std::filesystem;

// An unsigned (development) install: updates go through the download page.
class UnsignedTree : public UpdateVerifier {
public:
    std::optional<std::string> teamID(const fs::path&) const override { return std::nullopt; }
    Result unpackAndVerify(const fs::path&, const fs::path&, const std::string&, const std::string&,
                           const std::string&, const std::string&) const override {
        // Nothing ever passes verification here, so the test cannot end in an installed update.
        return {{}, Failure::signature, {}};
    }
};

TEST(UpdateMenuTest, TheStatusMenuOffersTheReleaseTheUpdaterFound) {
    // mkdtemp replaces the X characters in place, so the string has to be writable and holds the
    // real directory name afterwards. HOME, data, cache and certificates all go below it.
    std::string pattern = (fs::temp_directory_path() / "pippet-update-menu-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    ::setenv("HOME", root.c_str(), 1);
    Support::overrideDirForTesting(root / "data" / "Pippet");
    Bundle::overrideRootForTesting(PIPPET_BUILD_DIR);
    test::PrivateBus bus;
    ASSERT_TRUE(bus.ok());
    test::LocalHttpsServer server(root / "tls");
    ASSERT_TRUE(server.ok());
    // The server offers 9.1 while the environment below gives 1.0 as the running version, which
    // makes this a newer release.
    server.route("/version.json", {200, R"({"version":"9.1","zip":"Pippet-9.1.zip"})", {}});

    VirtualClock clock;
    VirtualScheduler scheduler(clock);
    FakeTerminalServices terminal(&clock);
    Typist typist(terminal.services, scheduler);
    UnsignedTree verifier;
    Updater::Environment env{server.host(), server.authority(), root / "tree", root / "cache", "1.0",
                             "dev.hollin.pippet", "2.36"};
    Updater updater(env, scheduler, verifier);
    std::vector<QUrl> opened;
    // Records the address instead of opening a browser.
    updater.openUrl = [&](const QUrl& url) { opened.push_back(url); };
    AppServices services(clock, scheduler, terminal.services, typist);
    services.bus = bus.connect(QStringLiteral("app"));
    services.statusItem = false;
    // A plain pointer: the updater is declared outside the block below, so the application is
    // destroyed before it.
    services.updater = &updater;
    {
        AppDelegate app(std::move(services));
        ASSERT_EQ(app.launch(), AppDelegate::Launch::running);
        // Fills a fresh menu on each call, so the rows reflect the updater's state at that moment.
        // Separators become "-", which lets the test check their places too.
        auto titles = [&app] {
            QMenu menu;
            AppMenus::fillStatusMenu(menu, app);
            QStringList result;
            for (const QAction* action : menu.actions()) result.append(action->isSeparator() ? "-" : action->text());
            return result;
        };
        EXPECT_FALSE(titles().contains(QStringLiteral("Update to 9.1…")));

        updater.check(false);
        // The answer comes over a real connection, which the virtual clock cannot advance, so the
        // limit is 20 s of real time. If it runs out, the row check below fails instead of the
        // test hanging.
        const QDeadlineTimer deadline(20000);
        while (updater.state().busy() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const QStringList rows = titles();
        // Only the first four rows are fixed; whatever follows them may change without breaking
        // this test.
        ASSERT_EQ(rows.mid(0, 4), (QStringList{QStringLiteral("Run /pippet in a Claude Code session"), "-",
                                               QStringLiteral("Update to 9.1…"), "-"}));
        QMenu menu;
        AppMenus::fillStatusMenu(menu, app);
        // Index 2 is the update row, as just checked: the hint is 0 and the separator 1.
        menu.actions()[2]->trigger();
        // Comparing the whole list also proves that exactly one page was opened.
        EXPECT_EQ(opened, std::vector<QUrl>{QUrl("https://" + server.host())});
    }
    // With an error code, remove_all reports a failed cleanup there rather than throwing.
    std::error_code error;
    fs::remove_all(root, error);
}

}  // namespace
}  // namespace pippet
