// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/VirtualScheduler.h"
#include "emotion/FrameStore.h"
#include "platform/fake/FakeTerminalServices.h"
#include "session/SessionWidget.h"
#include "session/Typist.h"
#include "session/WidgetHost.h"
#include "session/WidgetVoice.h"

namespace pippet::test {

// One solid frame per face, so that tests can tell faces apart by size.
inline ClipPtr faceClip(int frames = 2) {
    auto clip = std::make_shared<Clip>();
    for (int i = 0; i < frames; ++i) {
        QImage frame(16, 16, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::red);
        clip->frames.push_back(frame);
        clip->durations.push_back(0.1);
    }
    return clip;
}

// The application side: settings in memory, a frame store whose files arrive when the test says.
struct FakeHost final : WidgetHost {
    Settings current;
    std::vector<std::string> calls;
    // Fetches waiting for their file, by face id, in request order.
    std::deque<std::pair<QString, std::function<void(const std::optional<QString>&)>>> fetches;
    bool holdFetches = false;
    int menus = 0;
    // A one-frame clip ahead of each whole one; the whole decodings wait while held.
    std::atomic<bool> firstFrames{false};
    std::atomic<bool> holdDecoding{false};
    FrameStore frames{
        [this](const QString& id, double, std::function<void(const std::optional<QString>&)> done) {
            if (holdFetches) {
                fetches.emplace_back(id, std::move(done));
            } else {
                done(id);
            }
        },
        [this](const QString&, int) {
            while (holdDecoding) std::this_thread::yield();
            return faceClip();
        },
        [this](const QString&, int) { return firstFrames ? faceClip(1) : nullptr; }};

    Settings settings() const override { return current; }
    FrameStore& store() override { return frames; }
    void updateSettings(const std::function<void(Settings&)>& change) override {
        change(current);
        calls.push_back("updateSettings");
    }
    void openSettings() override { calls.push_back("openSettings"); }
    std::unique_ptr<QMenu> menu(SessionWidget&) override {
        ++menus;
        auto menu = std::make_unique<QMenu>();
        menu->addAction(QStringLiteral("Hide for This Session"));
        return menu;
    }
    void widgetTouched(SessionWidget&) override { calls.push_back("touched"); }

    // Lets the file of one held face arrive.
    void release(const QString& id) {
        for (auto it = fetches.begin(); it != fetches.end(); ++it) {
            if (it->first == id) {
                auto done = std::move(it->second);
                fetches.erase(it);
                done(id);
                return;
            }
        }
        ADD_FAILURE() << "no fetch waiting for " << id.toStdString();
    }
};

struct FakeVoice final : WidgetVoice {
    bool conversation = false;
    std::vector<std::string> calls;
    std::vector<QString> replies;

    bool inConversation(const SessionWidget&) const override { return conversation; }
    void speakReply(const QString& reply, SessionWidget&) override { replies.push_back(reply); }
    void widgetClosed(SessionWidget&) override { calls.push_back("widgetClosed"); }
    void captionTapped(SessionWidget&) override { calls.push_back("captionTapped"); }
    void endConversation() override { calls.push_back("endConversation"); }
    void stopSpeaking(SessionWidget&) override { calls.push_back("stopSpeaking"); }
    void micTapped(SessionWidget&) override { calls.push_back("micTapped"); }
    void pushStart(SessionWidget&) override { calls.push_back("pushStart"); }
    void pushEnd() override { calls.push_back("pushEnd"); }
};

// A widget of session 5000 inside terminal 100 (one window titled with the session's folder), on
// virtual time, with the pointer where the test puts it.
struct WidgetTest : testing::Test {
    static constexpr int32_t claude = 5000;

    VirtualClock clock;
    VirtualScheduler scheduler{clock};
    FakeTerminalServices fake{&clock};
    Typist typist{fake.services, scheduler};
    std::unique_ptr<FakeHost> host = std::make_unique<FakeHost>();
    FakeVoice voice;
    QPointF pointerAt{0, 0};
    bool compositing = true;
    std::vector<QRegion> blurred;  // every region the widget asked to blur behind its ring
    CompositingMonitor* compositingMonitor = nullptr;  // when set, followed instead of `compositing`
    std::function<QPointF()> pointerFn;  // when set, where the pointer is instead of pointerAt
    QTemporaryDir dir;
    Catalog catalog;
    std::unique_ptr<SessionWidget> widget;

    WidgetTest() {
        catalog.states = {{"idle", {"idle1"}},
                          {"done", {"done1"}},
                          {"thinking", {"think1"}},
                          {"error", {"error1"}},
                          {"question", {"question1"}}};
    }

    void withTerminal() {
        fake.processes.add(100, 1, "xterm");
        fake.processes.add(200, 100, "sh");
        fake.processes.add(claude, 200, "claude").tty = "/dev/pts/7";
        fake.windows.add(1, 100, "~/work/pippet", "XTerm");
        fake.windows.add(2, 999, "elsewhere", "Other");
        fake.windows.setActive(2);
    }

    SessionWidget& make(QPointF origin = {300, 200}) {
        Attachment attachment;
        attachment.pid = claude;
        attachment.session = "s-1";
        attachment.cwd = "/home/me/work/pippet";
        attachment.transcript = dir.filePath("session.jsonl").toStdString();
        WidgetServices services{clock, scheduler, fake.services, typist};
        services.voice = &voice;
        services.random = [](int) { return 0; };
        services.pointer = [this] { return pointerFn ? pointerFn() : pointerAt; };
        services.compositing = [this] { return compositing; };
        services.blurBehind = [this](QWindow&, const QRegion& region) { blurred.push_back(region); };
        services.compositingMonitor = compositingMonitor;
        widget =
            std::make_unique<SessionWidget>(attachment, catalog, origin, host.get(), std::move(services));
        settleFaces();
        return *widget;
    }

    // Lets decoded faces arrive (decoding runs on the store's own thread).
    void settleFaces() {
        for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
        while (!host->frames.cachedIds().contains(widget->currentId()) && !widget->currentId().isEmpty() &&
               !host->holdFetches)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    }

    void advance(std::chrono::milliseconds duration) { scheduler.advance(duration); }
};

}  // namespace pippet::test
