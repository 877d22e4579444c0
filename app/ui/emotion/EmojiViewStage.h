// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

#include "animation/SpringMotion.h"
#include "emotion/Clip.h"

namespace pippet {

// What the emoji view shows at any moment, worked out on a time axis in seconds: a stack of content
// layers (the face now on top, older ones fading out), each playing its clip's frames at the clip's
// own timing, with a fade and a pop when a face comes in, and the whole stage scaled about its
// centre by a spring. Knows nothing of windows, so that all of its timing runs on virtual time.
class EmojiViewStage {
public:
    static constexpr double fadeInSeconds = 0.22;
    static constexpr double fadeOutSeconds = 0.26;
    static constexpr double fadeOutScale = 1.08;
    // How often a moving fade or spring is drawn.
    static constexpr double frameInterval = 1.0 / 60.0;

    // One layer as it is drawn now.
    struct Drawn {
        std::uint64_t layer = 0;  // stable id of the layer
        ClipPtr clip;
        int frame = 0;
        double opacity = 1.0;
        double scale = 1.0;  // the layer's own scale, about the stage's centre
    };

    EmojiViewStage();

    // Play each clip once and stay on its last frame; false loops for ever. Takes effect with the
    // next show() or replay(), not on the animation running.
    bool playOnce() const { return m_playOnce; }
    void setPlayOnce(bool playOnce) { m_playOnce = playOnce; }

    // Shows the clip in a new layer on top. Animated: it fades in and pops while the previous layer
    // fades out and grows; otherwise the previous layer goes at once.
    void show(ClipPtr clip, bool animated, double now);
    // The whole clip of a face shown from its first frame alone: when the current layer shows
    // `first`, it plays `clip` instead, timed from when `first` came in (the fade and pop go on).
    // True when it did.
    bool complete(const ClipPtr& first, ClipPtr clip, double now);
    // Plays the current clip again when it was played once and has ended. True when it restarted.
    bool replay(double now);
    // Scales the stage about its centre, from the scale on screen now.
    void setScale(double factor, bool animated, double now);
    // The face's side in device pixels (0: unknown). Once known, the springs of later animations
    // end as soon as what remains of their swings moves the face's edge by under a quarter pixel:
    // no redraw is asked for a change that shows nothing, and the face rests exactly on its scale.
    void setFacePixels(double pixels);

    // Drops layers whose fade-out has ended and playbacks that have finished.
    void advance(double now);

    // Bottom to top.
    std::vector<Drawn> drawn(double now) const;
    double stageScale(double now) const { return m_scale.value(now); }
    const ClipPtr& lastClip() const { return m_lastClip; }
    // The clip the last face came in with: its first frame alone, when it was shown from that.
    const ClipPtr& shownClip() const { return m_shownClip; }
    std::size_t layerCount() const { return m_layers.size(); }
    // Whether the top layer's frames are still playing.
    bool playing(double now) const;

    // When the picture next changes; none when it stays as it is until something new is asked.
    std::optional<double> nextChange(double now) const;

    // 0, then the running sum of the durations divided by the total, capped at 1: one more than
    // there are frames, the last being 1.
    static std::vector<double> keyTimes(const Clip& clip);
    // The frame shown `elapsed` seconds into one playback (each shown whole until the next key time).
    static int frameAt(const Clip& clip, double elapsed);

private:
    struct Layer {
        std::uint64_t id = 0;
        ClipPtr clip;
        bool loop = false;
        int still = 0;                      // the frame shown when no playback runs
        std::optional<double> playStart;    // a playback is running (none: removed)
        std::optional<double> fadeInStart;  // fading in from 0
        SpringMotion pop;
        std::optional<double> fadeOutStart;
        double fadeOutFrom = 1.0;  // the scale the fade-out grows from
        double shownAt = 0.0;
    };

    // The time of the next frame boundary of a running playback; none when it has none.
    static std::optional<double> nextFrameTime(const Layer& layer, double now);
    static bool playbackOver(const Layer& layer, double now);
    double layerScale(const Layer& layer, double now) const;
    double layerOpacity(const Layer& layer, double now) const;
    Layer* current();

    bool m_playOnce = true;
    ClipPtr m_lastClip;
    ClipPtr m_shownClip;
    // Bottom to top; the last is the current one unless it fades out.
    std::vector<Layer> m_layers;
    SpringMotion m_scale;
    double m_tolerance = 0.0;  // of a scale, for the springs
    std::uint64_t m_nextId = 1;
};

}  // namespace pippet
