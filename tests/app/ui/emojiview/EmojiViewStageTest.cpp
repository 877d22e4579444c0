// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "animation/EmojiMotion.h"
#include "emotion/EmojiViewStage.h"

using pippet::Clip;
using pippet::ClipPtr;
using pippet::EmojiViewStage;

namespace {

// Builds a clip with one plain frame per duration, so both lists have the same length. Each call
// returns a new object, which matters where the stage tells clips apart by pointer and not by
// content.
ClipPtr clipOf(std::vector<double> durations) {
    auto clip = std::make_shared<Clip>();
    for (std::size_t i = 0; i < durations.size(); ++i) {
        QImage frame(8, 8, QImage::Format_ARGB32_Premultiplied);
        frame.fill(QColor::fromHsv(int(i * 40 % 360), 255, 255));
        clip->frames.push_back(frame);
    }
    // Moved only after the loop, which still reads the size of durations.
    clip->durations = std::move(durations);
    return clip;
}

// The newest face is drawn last, on top of those fading out, so its frame is at the back. With
// nothing on stage the result is -1, which no real frame can have.
int topFrame(const EmojiViewStage& stage, double now) {
    const auto drawn = stage.drawn(now);
    return drawn.empty() ? -1 : drawn.back().frame;
}

}  // namespace

TEST(EmojiViewStageTest, KeyTimesAndFramesFollowTheClipsOwnTiming) {
    const ClipPtr clip = clipOf({0.1, 0.2, 0.1});
    // Key times are the running sums of the durations divided by the total: 0, 0.1, 0.3 and 0.4
    // over 0.4 give 0, 0.25, 0.75 and 1. There is one more than there are frames, because the end
    // counts too.
    const std::vector<double> times = EmojiViewStage::keyTimes(*clip);
    ASSERT_EQ(times.size(), 4u);
    EXPECT_DOUBLE_EQ(times[0], 0.0);
    EXPECT_DOUBLE_EQ(times[1], 0.25);
    EXPECT_DOUBLE_EQ(times[2], 0.75);
    EXPECT_DOUBLE_EQ(times[3], 1.0);
    EXPECT_DOUBLE_EQ(clip->total(), 0.4);

    // A frame begins exactly on its boundary, so 0.1 already belongs to frame 1, and any time past
    // the end stays on the last frame.
    const struct {
        double elapsed;
        int frame;
    } cases[] = {{0.0, 0}, {0.099, 0}, {0.1, 1}, {0.29, 1}, {0.3, 2}, {0.39, 2}, {5.0, 2}};
    for (const auto& c : cases) EXPECT_EQ(EmojiViewStage::frameAt(*clip, c.elapsed), c.frame) << c.elapsed;
}

TEST(EmojiViewStageTest, PlayedOnceAFaceStaysOnItsLastFrameUntilReplayed) {
    EmojiViewStage stage;
    stage.show(clipOf({0.1, 0.2, 0.1}), false, 10.0);
    EXPECT_EQ(topFrame(stage, 10.0), 0);
    // Wakes at each frame boundary, then never again.
    EXPECT_DOUBLE_EQ(*stage.nextChange(10.0), 10.1);
    EXPECT_DOUBLE_EQ(*stage.nextChange(10.1), 10.3);
    EXPECT_DOUBLE_EQ(*stage.nextChange(10.3), 10.4);
    EXPECT_FALSE(stage.replay(10.2)) << "a replay while it still plays changes nothing";
    EXPECT_EQ(topFrame(stage, 10.2), 1);

    stage.advance(10.4);
    EXPECT_FALSE(stage.nextChange(10.4).has_value());
    EXPECT_EQ(topFrame(stage, 11.0), 2);
    EXPECT_FALSE(stage.playing(11.0));

    // The replay restarts the clip's clock at 20.0, so 20.15 is 0.15 s in and falls in the second
    // frame, which runs from 0.1 to 0.3.
    ASSERT_TRUE(stage.replay(20.0));
    EXPECT_EQ(topFrame(stage, 20.0), 0);
    EXPECT_EQ(topFrame(stage, 20.15), 1);
    EXPECT_DOUBLE_EQ(*stage.nextChange(20.0), 20.1);
}

TEST(EmojiViewStageTest, LoopingFacesRepeatAndIgnoreReplay) {
    EmojiViewStage stage;
    // Set before show(), because a face keeps the mode it was shown with, as the end of this test
    // checks.
    stage.setPlayOnce(false);
    stage.show(clipOf({0.1, 0.2, 0.1}), false, 0.0);
    // Elapsed time wraps at the total of 0.4: 0.45 is 0.05 into the second round and 0.55 is 0.15
    // into it. The next boundary after 0.45 is therefore 0.4 + 0.1 = 0.5.
    EXPECT_EQ(topFrame(stage, 0.45), 0);
    EXPECT_EQ(topFrame(stage, 0.55), 1);
    EXPECT_DOUBLE_EQ(*stage.nextChange(0.45), 0.5);
    EXPECT_FALSE(stage.replay(0.45));

    // Turning playOnce back on changes nothing until the next face: the loop goes on.
    stage.setPlayOnce(true);
    stage.advance(100.0);
    EXPECT_TRUE(stage.nextChange(100.0).has_value());
    EXPECT_FALSE(stage.replay(100.0));
}

TEST(EmojiViewStageTest, AStillPictureNeverWakesTheView) {
    EmojiViewStage stage;
    stage.setPlayOnce(false);
    // Even a looping clip has nothing to change to when it holds a single frame.
    stage.show(clipOf({0.066}), false, 0.0);
    EXPECT_FALSE(stage.nextChange(0.0).has_value());
}

TEST(EmojiViewStageTest, AnimatedFacesFadeAndPopWhileOlderOnesFadeOutAndGo) {
    EmojiViewStage stage;
    stage.show(clipOf({1.0}), true, 0.0);
    auto drawn = stage.drawn(0.0);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_DOUBLE_EQ(drawn[0].opacity, 0.0);
    EXPECT_DOUBLE_EQ(drawn[0].scale, pippet::EmojiMotion::popFrom);
    EXPECT_GT(stage.drawn(0.11)[0].opacity, 0.5) << "ease-out: past half way at half time";

    // Two more faces in quick succession: both older layers fade out, each growing towards 1.08.
    stage.show(clipOf({1.0}), true, 1.0);
    stage.show(clipOf({1.0}), true, 1.1);
    // Layers come oldest first. The first began to fade out at 1.0, when the second face was
    // shown, so at 1.2 it is on its way but not yet gone.
    drawn = stage.drawn(1.2);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_LT(drawn[0].opacity, 1.0);
    EXPECT_GT(drawn[0].scale, 1.0);
    EXPECT_LT(drawn[0].scale, EmojiViewStage::fadeOutScale);
    EXPECT_TRUE(stage.nextChange(1.2).has_value());

    // Finished layers are dropped in advance(). The fade-outs began at 1.0 and 1.1, so they are
    // over by 1.26 and 1.36, one layer each time.
    stage.advance(1.26);
    EXPECT_EQ(stage.layerCount(), 2u) << "the first fade-out ended 0.26 s after it began";
    stage.advance(1.36);
    EXPECT_EQ(stage.layerCount(), 1u);
    EXPECT_EQ(stage.drawn(1.36).back().layer, drawn.back().layer) << "only the newest stays";

    // Settled: fully opaque at full size, and nothing left to draw until something changes.
    const double settled = 1.1 + pippet::EmojiMotion::popSpring().settlingDuration();
    stage.advance(settled);
    drawn = stage.drawn(settled);
    EXPECT_DOUBLE_EQ(drawn.back().opacity, 1.0);
    EXPECT_DOUBLE_EQ(drawn.back().scale, 1.0);
}

// Redraws are asked for while the pop or the ring's scale still moves the face's edge by a
// quarter pixel or more, each drawn exactly as the spring has it; then the face rests on its scale.
TEST(EmojiViewStageTest, SpringsStopAskingForRedrawsOnceNoPixelWouldChange) {
    // Follows nextChange() from one wake to the next, as the view's timer would, and returns the
    // time of the last one. It advances the stage it is given, so pass a copy if the stage is
    // still needed at earlier times. The limit of 1000 steps keeps a stage that never rests from
    // hanging the test.
    const auto lastRedraw = [](EmojiViewStage& stage, double from) {
        double t = from;
        for (int i = 0; i < 1000; ++i) {
            const auto next = stage.nextChange(t);
            if (!next) break;
            t = *next;
            stage.advance(t);
        }
        return t;
    };
    const double popSettle = pippet::EmojiMotion::popSpring().settlingDuration();
    double previousEnd = 0.0;
    for (double pixels : {128.0, 256.0}) {
        // Only stage is told the face's size; exact serves as the plain spring to compare with. A
        // scale error moves the edge by error * pixels / 2, so a quarter pixel is about 0.0039 of
        // scale at 128 pixels and 0.002 at 256, and the larger face has to move for longer.
        EmojiViewStage stage, exact;
        stage.setFacePixels(pixels);
        stage.show(clipOf({5.0}), true, 0.0);
        exact.show(clipOf({5.0}), true, 0.0);
        EmojiViewStage probe = stage;
        const double end = lastRedraw(probe, 0.0);
        EXPECT_LT(end, 0.7 * popSettle) << pixels;
        EXPECT_GT(end, previousEnd) << "a larger face shows more of the swing";
        previousEnd = end;
        bool rests = false;
        for (double t = 0.0; t < popSettle + 0.1; t += 1.0 / 240.0) {
            const double shown = stage.drawn(t).back().scale;
            const double spring = exact.drawn(t).back().scale;
            // Once set, rests stays set: from the first sample that differs from the spring, or
            // from the last redraw on, the face must be at exactly 1.0. The spring itself must
            // then stay within a quarter pixel, so a later swing back out would fail too.
            rests = rests || shown != spring || t >= end;
            if (!rests) continue;
            ASSERT_EQ(shown, 1.0) << pixels << " at " << t;
            ASSERT_LE(std::abs(spring - 1.0) * pixels / 2.0, 0.25) << pixels << " at " << t;
        }

        // The ring opening shrinks the whole face the same way.
        stage.setScale(pippet::EmojiMotion::ringOpenScale, true, 10.0);
        exact.setScale(pippet::EmojiMotion::ringOpenScale, true, 10.0);
        const double shrunk = lastRedraw(stage, 10.0);
        EXPECT_LT(shrunk, 10.0 + pippet::EmojiMotion::scaleSpring().settlingDuration()) << pixels;
        // Compared exactly: the scale ends on its target, not merely close to it.
        EXPECT_EQ(stage.stageScale(shrunk), pippet::EmojiMotion::ringOpenScale);
        EXPECT_LE(std::abs(exact.stageScale(shrunk) - pippet::EmojiMotion::ringOpenScale) * pixels / 2.0,
                  0.25);
    }
}

TEST(EmojiViewStageTest, WithoutAnimationThePreviousFaceGoesAtOnce) {
    EmojiViewStage stage;
    stage.show(clipOf({1.0}), false, 0.0);
    // The old layer is gone as soon as show() returns; no advance() is needed.
    stage.show(clipOf({1.0}), false, 0.5);
    ASSERT_EQ(stage.layerCount(), 1u);
    EXPECT_DOUBLE_EQ(stage.drawn(0.5)[0].opacity, 1.0);
    EXPECT_DOUBLE_EQ(stage.drawn(0.5)[0].scale, 1.0);
}

TEST(EmojiViewStageTest, ScalingInMidFlightStartsFromTheScaleOnScreen) {
    EmojiViewStage stage;
    stage.setScale(0.6, true, 0.0);
    stage.setScale(1.0, true, 0.3);
    // Gets only the first setScale(), so at 0.3 it gives the scale the stage had reached when it
    // was sent back to 1.0.
    EmojiViewStage reference;
    reference.setScale(0.6, true, 0.0);
    const double onScreen = reference.stageScale(0.3);
    EXPECT_GT(onScreen, 0.55);
    EXPECT_LT(onScreen, 0.7);
    EXPECT_DOUBLE_EQ(stage.stageScale(0.3), onScreen) << "no jump at the retarget";
    EXPECT_NEAR(stage.stageScale(0.3001), onScreen, 0.001);
    EXPECT_DOUBLE_EQ(stage.stageScale(5.0), 1.0);
    EXPECT_FALSE(stage.nextChange(5.0).has_value());

    // Without animation the new scale holds at once and no redraw is scheduled for it.
    stage.setScale(0.6, false, 6.0);
    EXPECT_DOUBLE_EQ(stage.stageScale(6.0), 0.6);
    EXPECT_FALSE(stage.nextChange(6.0).has_value());
}

// A face shown from its first frame alone gets its whole clip later: it plays as if the whole clip
// had come in at once, and nothing changes once a newer face has taken its place.
TEST(EmojiViewStageTest, TheWholeClipTakesOverAFirstFrameOnItsTiming) {
    EmojiViewStage stage;
    const ClipPtr whole = clipOf({0.1, 0.2, 0.1});
    // Stands for the same face as whole, but is a separate object. complete() takes it as the key:
    // an equal clip made by another clipOf() call is refused.
    const ClipPtr first = clipOf({0.1});
    stage.show(first, true, 10.0);
    EXPECT_FALSE(stage.complete(clipOf({0.1}), whole, 10.03)) << "not the face on stage";
    ASSERT_TRUE(stage.complete(first, whole, 10.03));
    EXPECT_EQ(stage.lastClip(), whole);
    EXPECT_EQ(stage.shownClip(), first) << "still the same face";
    EXPECT_EQ(stage.layerCount(), 1u);
    EXPECT_EQ(topFrame(stage, 10.05), 0);
    // Time still counts from show() at 10.0: 0.15 s in is the second frame of the whole clip,
    // although the first clip had only one.
    EXPECT_EQ(topFrame(stage, 10.15), 1);
    EXPECT_LT(stage.drawn(10.05).back().opacity, 1.0) << "the fade in goes on";
    stage.advance(10.5);
    EXPECT_EQ(topFrame(stage, 10.5), 2);
    EXPECT_FALSE(stage.playing(10.5));

    // Arriving after the clip would have ended: its last frame at once.
    const ClipPtr lateFirst = clipOf({0.1});
    stage.show(lateFirst, false, 20.0);
    // The face was shown 1.0 s ago and the whole clip lasts 0.4 s, so it is already over when it
    // arrives.
    ASSERT_TRUE(stage.complete(lateFirst, whole, 21.0));
    EXPECT_EQ(topFrame(stage, 21.0), 2);
    EXPECT_FALSE(stage.playing(21.0));

    // Replaced by a newer face meanwhile: the whole clip is not shown.
    const ClipPtr passed = clipOf({0.1});
    stage.show(passed, false, 30.0);
    stage.show(clipOf({0.1, 0.1}), false, 30.01);
    EXPECT_FALSE(stage.complete(passed, whole, 30.02));
    EXPECT_NE(stage.lastClip(), whole);
}
