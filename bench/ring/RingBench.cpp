// SPDX-License-Identifier: MIT
// The ring panel's cost per frame while all ten bubbles fly: the ring opens and closes again and
// again on virtual time, one 1/60 s step per frame, and each frame is measured from the step to the
// frame's swap (binding updates, scene graph sync and software rendering), in CPU time of this
// process. Run without arguments it measures scale 1 and scale 2 in two child processes.
#include <time.h>

#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/VirtualClock.h"
#include "common/VirtualScheduler.h"
#include "ring/RingLayout.h"
#include "ring/RingModel.h"
#include "ring/RingView.h"

using namespace std::chrono_literals;
using namespace pippet;

namespace {

double cpuMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

int measure() {
    VirtualClock clock;
    VirtualScheduler scheduler(clock);
    RingModel model(clock.now());
    QList<RingItem> items(allRingItems.begin(), allRingItems.end());
    model.setItems(items);
    const RingLayout layout = RingLayout::compute(QRectF(600, 400, 128, 128), items, true, false,
                                                  QRectF(0, 0, 1600, 1000));
    model.setOffsets(layout.offsets);
    model.setEmojiCenter(layout.emoji.center());
    UsageSnapshot usage;
    usage.cost = 12.34;
    usage.input = 123456;
    usage.output = 65432;
    model.setUsage(usage);
    model.setLoaded(true);

    QQuickWindow::setDefaultAlphaBuffer(true);
    QQuickWindow window;
    window.setColor(Qt::transparent);
    window.setFlags(Qt::Tool | Qt::FramelessWindowHint);
    window.setGeometry(layout.frame.toRect());
    window.contentItem()->setSize(layout.frame.size());
    RingView view(model, window, clock, scheduler);
    window.show();

    bool swapped = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    auto frame = [&] {
        swapped = false;
        window.update();
        while (!swapped) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };

    std::vector<double> frames;
    double firstOpening = 0.0;
    constexpr int rounds = 20;
    for (int round = 0; round < rounds + 2; ++round) {
        model.setShown(true);
        scheduler.advance(30ms);
        model.setOpen(true);
        // 1.25 s of flight out, then 0.4 s back, each step a frame.
        for (int step = 0; step < 100; ++step) {
            const double start = cpuMilliseconds();
            scheduler.advance(16ms);
            frame();
            if (round == 0 && step == 0) firstOpening = cpuMilliseconds() - start;
            if (round >= 2 && view.animating()) {
                frames.push_back(cpuMilliseconds() - start);
                if (qEnvironmentVariableIsSet("RING_BENCH_TRACE") && frames.back() > 8.0)
                    std::printf("slow frame: step %d, %.2f ms\n", step, frames.back());
            }
            if (step == 79) model.setOpen(false);
        }
        model.setShown(false);
        frame();
    }
    std::sort(frames.begin(), frames.end());
    const double scale = window.devicePixelRatio();
    const auto over = std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 8.0; });
    std::printf(
        "scale %.0f: %zu flying frames, median %.3f ms, 95th percentile %.3f ms, 99th %.3f ms, worst %.3f ms, "
        "%lld over 8 ms (target: worst under 8 ms at scale 1); the process's first opening, which makes the "
        "scene: %.3f ms\n",
        scale, frames.size(), frames[frames.size() / 2], frames[frames.size() * 95 / 100],
        frames[frames.size() * 99 / 100], frames.back(), static_cast<long long>(over), firstOpening);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--child") {
        QGuiApplication app(argc, argv);
        return measure();
    }
    // One child per scale, so that each starts with its own screen scale and nothing cached.
    for (const char* scale : {"1", "2"}) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), environment.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--child")});
        child.waitForFinished(-1);
        if (child.exitCode() != 0) return child.exitCode();
    }
    return 0;
}
