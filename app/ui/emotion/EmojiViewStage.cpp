// SPDX-License-Identifier: MIT
#include "emotion/EmojiViewStage.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>

#include "animation/EmojiMotion.h"

namespace pippet {

namespace {

// The platform's ease-out and ease-in timing curves.
const QEasingCurve& easeOut() {
    // Built on the first call and kept, since the curve is evaluated for every fading layer on
    // each draw. A segment names two control points and an end point; it starts at (0, 0) by
    // itself and has to end at (1, 1) for progress to run from 0 to 1.
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    return curve;
}

const QEasingCurve& easeIn() {
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    return curve;
}

// Progress of a timed transition started at `start`, eased; 1 once it is over.
double eased(const QEasingCurve& curve, double start, double seconds, double now) {
    // `seconds` must not be zero. A `now` before `start` counts as not begun and gives 0.
    const double t = (now - start) / seconds;
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    return curve.valueForProgress(t);
}

// Sums of durations carry rounding errors: a moment this close to a frame boundary is on it.
constexpr double epsilon = 1e-9;

// Gate for setting playStart: only a clip with frames and a positive total gets a playback, so
// drawn() and nextFrameTime() can divide by the total.
bool usable(const Clip& clip) {
    return !clip.frames.empty() && clip.total() > 0.0;
}

}  // namespace

EmojiViewStage::EmojiViewStage() : m_scale(EmojiMotion::scaleSpring(), EmojiMotion::restScale) {}

// With durations 0.1 and 0.3 and a total of 0.4, the result is 0, 0.25, 1. When the total is not
// positive, every entry after the first is 1.
std::vector<double> EmojiViewStage::keyTimes(const Clip& clip) {
    std::vector<double> times{0.0};
    const double total = clip.total();
    double sum = 0.0;
    for (double duration : clip.durations) {
        sum += duration;
        times.push_back(total > 0.0 ? std::min(sum / total, 1.0) : 1.0);
    }
    return times;
}

// The last duration is not read, so any time past the end stays on the last frame. With durations
// 0.1, 0.2, 0.3, an elapsed time of 0.1 gives frame 1 and 5.0 gives frame 2. Frames without a
// duration are never reached.
int EmojiViewStage::frameAt(const Clip& clip, double elapsed) {
    const int frames = int(std::min(clip.frames.size(), clip.durations.size()));
    if (frames <= 0) return 0;
    double sum = 0.0;
    for (int i = 0; i < frames - 1; ++i) {
        sum += clip.durations[std::size_t(i)];
        if (elapsed + epsilon < sum) return i;
    }
    return frames - 1;
}

// The pointer goes into m_layers, so it must not be used after a layer is added or removed.
EmojiViewStage::Layer* EmojiViewStage::current() {
    if (m_layers.empty() || m_layers.back().fadeOutStart) return nullptr;
    return &m_layers.back();
}

void EmojiViewStage::show(ClipPtr clip, bool animated, double now) {
    if (!clip || clip->frames.empty()) return;
    m_lastClip = clip;
    m_shownClip = clip;

    // The values follow the declaration order of Layer's fields, so the two must change together.
    // The pop spring starts at rest on popTo, which is the scale of a face shown without
    // animation.
    Layer layer{m_nextId++,
                clip,
                !m_playOnce,
                0,
                std::nullopt,
                std::nullopt,
                SpringMotion(EmojiMotion::popSpring(), EmojiMotion::popTo),
                std::nullopt,
                1.0,
                now};
    // Each layer takes the tolerance known when it is created; setFacePixels() does not reach the
    // pops of existing layers.
    layer.pop.setTolerance(m_tolerance);
    // What stays when the playback has ended: the last frame when played once.
    layer.still = m_playOnce ? int(clip->frames.size()) - 1 : 0;
    // Without a playStart the layer simply shows its `still` frame.
    if (usable(*clip)) layer.playStart = now;

    Layer* previous = current();
    if (animated) {
        layer.fadeInStart = now;
        layer.pop.animate(EmojiMotion::popFrom, EmojiMotion::popTo, now);
        // The scale has to be read before fadeOutStart is set: after that layerScale() follows the
        // fade-out and no longer the pop, and a face caught in mid-pop would jump.
        if (previous) {
            // Its fade-in is dropped, so it fades out from full opacity.
            previous->fadeOutFrom = layerScale(*previous, now);
            previous->fadeInStart.reset();
            previous->fadeOutStart = now;
        }
    } else if (previous) {
        // Only the current layer goes; older ones below it finish their fade-out.
        m_layers.pop_back();
    }
    m_layers.push_back(std::move(layer));
}

// The match is by pointer, not by content, so a whole clip that arrives after another face has
// been shown changes nothing and returns false. m_shownClip keeps `first`, while m_lastClip moves
// on so that replay() plays the whole clip.
bool EmojiViewStage::complete(const ClipPtr& first, ClipPtr clip, double now) {
    Layer* layer = current();
    if (!layer || !first || layer->clip != first || !clip || clip->frames.empty()) return false;
    if (m_lastClip == first) m_lastClip = clip;
    layer->clip = std::move(clip);
    layer->still = layer->loop ? 0 : int(layer->clip->frames.size()) - 1;
    layer->playStart.reset();
    if (usable(*layer->clip)) {
        // A face that came in at 10.0 and is completed at 10.3 continues 0.3 s into the clip. If a
        // single playback would already have ended by then, it rests on the last frame at once.
        layer->playStart = layer->shownAt;
        if (playbackOver(*layer, now)) layer->playStart.reset();
    }
    return true;
}

bool EmojiViewStage::replay(double now) {
    Layer* layer = current();
    if (!m_playOnce || !layer || !m_lastClip) return false;
    // playStart can outlast the playback until advance() clears it, so being set does not yet mean
    // running.
    if (layer->playStart && !playbackOver(*layer, now)) return false;
    if (!usable(*m_lastClip)) return false;
    layer->clip = m_lastClip;
    layer->loop = false;
    layer->playStart = now;
    return true;
}

// For a face 100 pixels wide the tolerance is 0.005, which moves its edge by 0.25 pixel. An
// unknown or invalid width gives 0.
void EmojiViewStage::setFacePixels(double pixels) {
    // A scale change of d moves the edge of a face `pixels` wide by d·pixels/2 about its centre.
    m_tolerance = std::isfinite(pixels) && pixels > 0.0 ? 0.5 / pixels : 0.0;
    m_scale.setTolerance(m_tolerance);
}

void EmojiViewStage::setScale(double factor, bool animated, double now) {
    if (!std::isfinite(factor)) return;
    if (animated) {
        m_scale.animate(m_scale.value(now), factor, now);
    } else {
        m_scale.jumpTo(factor);
    }
}

// Also false when no playback was started, so callers check playStart as well.
bool EmojiViewStage::playbackOver(const Layer& layer, double now) {
    return !layer.loop && layer.playStart && now - *layer.playStart + epsilon >= layer.clip->total();
}

// Needed for nextChange() to settle: a layer with a fade-out counts as moving until it is erased
// here.
void EmojiViewStage::advance(double now) {
    std::erase_if(m_layers, [now](const Layer& layer) {
        return layer.fadeOutStart && now >= *layer.fadeOutStart + fadeOutSeconds;
    });
    for (Layer& layer : m_layers) {
        if (playbackOver(layer, now)) layer.playStart.reset();
        if (layer.fadeInStart && now >= *layer.fadeInStart + fadeInSeconds) layer.fadeInStart.reset();
    }
}

double EmojiViewStage::layerScale(const Layer& layer, double now) const {
    if (layer.fadeOutStart) {
        const double p = eased(easeIn(), *layer.fadeOutStart, fadeOutSeconds, now);
        return layer.fadeOutFrom + (fadeOutScale - layer.fadeOutFrom) * p;
    }
    return layer.pop.value(now);
}

double EmojiViewStage::layerOpacity(const Layer& layer, double now) const {
    if (layer.fadeOutStart) return 1.0 - eased(easeIn(), *layer.fadeOutStart, fadeOutSeconds, now);
    if (layer.fadeInStart) return eased(easeOut(), *layer.fadeInStart, fadeInSeconds, now);
    return 1.0;
}

std::vector<EmojiViewStage::Drawn> EmojiViewStage::drawn(double now) const {
    std::vector<Drawn> result;
    result.reserve(m_layers.size());
    for (const Layer& layer : m_layers) {
        // Leaves out ended layers even when advance() has not run yet.
        if (layer.fadeOutStart && now >= *layer.fadeOutStart + fadeOutSeconds) continue;
        Drawn d;
        d.layer = layer.id;
        d.clip = layer.clip;
        d.frame = layer.still;
        if (layer.playStart && !playbackOver(layer, now)) {
            double elapsed = std::max(0.0, now - *layer.playStart);
            // Five seconds into a loop of 2 s is 1 s into its third round.
            if (layer.loop) elapsed = std::fmod(elapsed, layer.clip->total());
            d.frame = frameAt(*layer.clip, elapsed);
        }
        d.opacity = layerOpacity(layer, now);
        d.scale = layerScale(layer, now);
        result.push_back(std::move(d));
    }
    return result;
}

bool EmojiViewStage::playing(double now) const {
    if (m_layers.empty() || m_layers.back().fadeOutStart) return false;
    const Layer& layer = m_layers.back();
    return layer.playStart && !playbackOver(layer, now);
}

// Example: a loop started at 10 with durations 0.5, 0.5, 1.0, asked at 15.2, is 1.2 s into the
// round that began at 14, so the answer is 16. A single playback also reports its end.
std::optional<double> EmojiViewStage::nextFrameTime(const Layer& layer, double now) {
    if (!layer.playStart || playbackOver(layer, now)) return std::nullopt;
    const Clip& clip = *layer.clip;
    // A single picture never changes, looping or not.
    if (clip.frames.size() < 2) return std::nullopt;
    const double total = clip.total();
    const double elapsed = std::max(0.0, now - *layer.playStart);
    const double cycle = layer.loop ? std::floor(elapsed / total) * total : 0.0;
    const double within = elapsed - cycle;
    double sum = 0.0;
    for (double duration : clip.durations) {
        sum += duration;
        // Same epsilon as in frameAt(): a caller woken on a boundary already sees the new frame
        // and gets the following boundary, not the same one again.
        if (sum > within + epsilon) return *layer.playStart + cycle + sum;
    }
    return *layer.playStart + cycle + total;
}

// Any movement asks for the next redraw one frameInterval ahead; only when all is at rest does the
// earliest frame boundary among the layers decide.
std::optional<double> EmojiViewStage::nextChange(double now) const {
    if (m_scale.isMoving(now)) return now + frameInterval;
    std::optional<double> next;
    for (const Layer& layer : m_layers) {
        const bool moving = (layer.fadeInStart && now < *layer.fadeInStart + fadeInSeconds) ||
                            layer.pop.isMoving(now) || layer.fadeOutStart;
        if (moving) return now + frameInterval;
        if (auto t = nextFrameTime(layer, now)) next = next ? std::min(*next, *t) : *t;
    }
    return next;
}

}  // namespace pippet
