// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickWindow>

#include <memory>
#include <string>
#include <vector>

#include "animation/EmojiMotion.h"
#include "common/VirtualScheduler.h"
#include "emotion/EmojiView.h"

using namespace std::chrono_literals;
using pippet::Clip;
using pippet::ClipPtr;
using pippet::EmojiView;

namespace {

// A red disc on a transparent square, one frame per duration.
ClipPtr discClip(std::vector<double> durations, QColor color = Qt::red, int side = 64) {
    auto clip = std::make_shared<Clip>();
    for (std::size_t i = 0; i < durations.size(); ++i) {
        QImage frame(side, side, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(side / 2.0, side / 2.0), side * 0.44, side * 0.44);
        painter.end();
        clip->frames.push_back(frame);
    }
    clip->durations = std::move(durations);
    return clip;
}

// Keeps what it is given; refuses everything once told to.
struct RecordingPresenter : pippet::FramePresenter {
    std::vector<QImage>& pictures;
    bool refuse = false;
    explicit RecordingPresenter(std::vector<QImage>& pictures) : pictures(pictures) {}
    bool present(const QImage& picture) override {
        if (refuse) return false;
        pictures.push_back(picture);
        return true;
    }
};

struct EmojiViewTest : testing::Test {
    pippet::VirtualClock clock;
    pippet::VirtualScheduler scheduler{clock};
    QQuickWindow window;
    EmojiView* view = nullptr;
    std::vector<std::string> seen;
    qint64 stamp = 1000;

    void SetUp() override {
        window.setColor(Qt::transparent);
        window.resize(100, 100);
        view = new EmojiView(clock, scheduler, window.contentItem());
        view->setSize(QSizeF(100, 100));
        view->onClick = [this] { seen.push_back("click"); };
        view->onDoubleClick = [this] { seen.push_back("double"); };
        view->onDragStart = [this] { seen.push_back("dragStart"); };
        view->onDragEnd = [this] { seen.push_back("dragEnd"); };
        view->onRightClick = [this](QPointF) { seen.push_back("right"); };
        window.show();
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent event(type, at, window.mapToGlobal(at), button, buttons, modifiers);
        event.setTimestamp(ulong(stamp));
        QCoreApplication::sendEvent(&window, &event);
    }
    void click(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    // Runs the view's timers until it stands still (at most 10 s).
    void settle() {
        for (int i = 0; i < 1000 && view->animating(); ++i) scheduler.advance(10ms);
    }
};

}  // namespace

TEST_F(EmojiViewTest, NoTimerRunsOnceTheFaceStandsStill) {
    view->show(discClip({0.1, 0.1, 0.1}), true);
    EXPECT_TRUE(view->animating());
    settle();
    EXPECT_FALSE(view->animating());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_EQ(view->stage().drawn(view->now()).back().frame, 2) << "stays on the last frame";

    // The ring opens and closes: the scale springs, then everything rests again.
    view->setScale(pippet::EmojiMotion::ringOpenScale);
    EXPECT_TRUE(view->animating());
    settle();
    EXPECT_DOUBLE_EQ(view->stage().stageScale(view->now()), 0.6);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(EmojiViewTest, ThePointerEnteringReplaysAFinishedFace) {
    view->show(discClip({0.1, 0.1}), false);
    settle();
    ASSERT_FALSE(view->animating());
    mouse(QEvent::MouseMove, QPointF(50, 50), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(view->stage().playing(view->now()));
    EXPECT_EQ(view->stage().drawn(view->now()).back().frame, 0);
    EXPECT_TRUE(view->animating());
}

TEST_F(EmojiViewTest, MouseEventsBecomeGestures) {
    click({50, 50});
    stamp += 100;
    click({50, 50});
    stamp += 1000;
    click({50, 50}, Qt::ControlModifier);
    stamp += 1000;
    mouse(QEvent::MouseButtonPress, {50, 50}, Qt::RightButton, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, {50, 50}, Qt::RightButton, Qt::NoButton);
    stamp += 1000;
    mouse(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, {58, 50}, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, {70, 50}, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {70, 50}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(seen, (std::vector<std::string>{"click", "double", "right", "right", "dragStart", "dragEnd"}));
}

TEST_F(EmojiViewTest, TheFaceIsDrawnCentredOnATransparentGround) {
    view->show(discClip({0.1}, Qt::red), false);
    const QImage image = view->render(2.0);
    ASSERT_EQ(image.size(), QSize(200, 200));
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
    EXPECT_EQ(image.pixelColor(100, 100), QColor(Qt::red));

    // Shrunk to 0.6 about the centre: a point at 80 % of the radius is now outside the disc.
    view->setScale(0.6, false);
    const QImage small = view->render(1.0);
    EXPECT_EQ(small.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(qAlpha(small.pixel(50, 50 - 35)), 0);

    // The scene graph draws the same picture.
    view->setScale(1.0, false);
    const QImage grabbed = window.grabWindow();
    ASSERT_FALSE(grabbed.isNull());
    const QColor centre = grabbed.pixelColor(grabbed.width() / 2, grabbed.height() / 2);
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 50);
}

// The scene graph keeps its nodes from frame to frame: every frame, every face and every fade
// still reaches the screen, and nothing is left over once a face has gone.
TEST_F(EmojiViewTest, TheSceneGraphFollowsFramesFacesAndFades) {
    const auto centre = [this] {
        const QImage grabbed = window.grabWindow();
        return grabbed.pixelColor(grabbed.width() / 2, grabbed.height() / 2);
    };
    auto clip = std::make_shared<Clip>(*discClip({0.1, 0.1}, Qt::red));
    clip->frames[1] = discClip({0.1}, Qt::green)->frames[0];
    view->show(clip, false);
    EXPECT_GT(centre().red(), 200);
    scheduler.advance(150ms);
    EXPECT_GT(centre().green(), 200);
    EXPECT_LT(centre().red(), 50);

    view->show(discClip({0.1}, Qt::blue), true);
    scheduler.advance(100ms);
    const QColor mixed = centre();
    EXPECT_GT(mixed.blue(), 20) << "fading in";
    EXPECT_GT(mixed.green(), 20) << "fading out";
    settle();
    const QColor last = centre();
    EXPECT_GT(last.blue(), 200);
    EXPECT_LT(last.green(), 50);
}

TEST_F(EmojiViewTest, AShapedViewMasksItsWindowToTheFace) {
    view->setShaped(true);
    view->show(discClip({0.1}), false);
    const QRegion mask = window.mask();
    EXPECT_TRUE(mask.contains(QPoint(50, 50)));
    EXPECT_FALSE(mask.contains(QPoint(2, 2)));
    view->setShaped(false);
    EXPECT_TRUE(window.mask().isEmpty());
}

// With a presenter every picture of the face goes to it, the scene graph draws nothing of the face,
// and a presenter that fails gives the face back to the scene graph.
TEST_F(EmojiViewTest, APresenterGetsEveryPictureOfTheFace) {
    std::vector<QImage> pictures;
    int presented = 0;
    auto owned = std::make_unique<RecordingPresenter>(pictures);
    RecordingPresenter& presenter = *owned;
    QObject::connect(view, &EmojiView::presented, [&] { ++presented; });
    view->setPresenter(std::move(owned));
    const auto centre = [](const QImage& image) {
        return image.pixelColor(image.width() / 2, image.height() / 2);
    };

    // A lone face at the window's own size goes as its frame, not a copy: most frames of a face.
    auto clip = std::make_shared<Clip>(*discClip({0.1, 0.1}, Qt::red, 100));
    clip->frames[1] = discClip({0.1}, Qt::green, 100)->frames[0];
    view->show(clip, false);
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(pictures.back().cacheKey(), clip->frames[0].cacheKey());
    scheduler.advance(150ms);
    EXPECT_EQ(pictures.back().cacheKey(), clip->frames[1].cacheKey());

    // A fade is drawn into one picture of the window's size, both faces in it.
    view->show(discClip({0.1}, Qt::blue), true);
    scheduler.advance(100ms);
    ASSERT_EQ(pictures.back().size(), QSize(100, 100));
    EXPECT_GT(centre(pictures.back()).blue(), 20) << "fading in";
    EXPECT_GT(centre(pictures.back()).green(), 20) << "fading out";
    settle();
    EXPECT_GT(centre(pictures.back()).blue(), 200);
    // Scaled from 64 pixels and drawn in bands: the same pixels as drawn in one go.
    EXPECT_EQ(pictures.back(), view->render(1.0));
    EXPECT_EQ(presented, int(pictures.size()));
    EXPECT_LT(centre(window.grabWindow()).blue(), 50) << "the scene graph draws none of it";

    presenter.refuse = true;
    view->show(discClip({0.1}, Qt::red), false);
    EXPECT_FALSE(view->presentsDirectly());
    EXPECT_GT(centre(window.grabWindow()).red(), 200);
}
