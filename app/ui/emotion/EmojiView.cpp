// SPDX-License-Identifier: MIT
#include "emotion/EmojiView.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>
#include <QRegion>
#include <QSGOpacityNode>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <QSGTransformNode>
#include <QStyleHints>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace pippet {

namespace {

// The root of the view's scene graph: one branch (transform, opacity, picture) per layer on the
// stage, kept from one update to the next so that a new frame only swaps a texture and marks
// nothing else dirty. Keeps one texture per frame of every clip on the stage, so that playing only
// swaps finished textures; textures of clips that left the stage are dropped.
class FaceNode final : public QSGNode {
public:
    struct Branch {
        std::uint64_t layer = 0;
        QSGTransformNode* transform = nullptr;
        QSGOpacityNode* opacity = nullptr;
        QSGSimpleTextureNode* image = nullptr;
    };

    // The pictures go before the textures they draw.
    ~FaceNode() override {
        while (QSGNode* child = firstChild()) {
            removeChildNode(child);
            delete child;
        }
    }

    QSGTexture* texture(QQuickWindow& window, const ClipPtr& clip, int frame) {
        Entry& entry = m_textures[clip.get()];
        entry.clip = clip;
        entry.used = true;
        if (entry.textures.size() != clip->frames.size()) entry.textures.resize(clip->frames.size());
        auto& texture = entry.textures[std::size_t(frame)];
        if (!texture) texture.reset(window.createTextureFromImage(clip->frames[std::size_t(frame)]));
        return texture.get();
    }

    void beginUpdate() {
        for (auto& [key, entry] : m_textures) entry.used = false;
    }

    // The branches for these layers, bottom to top: kept when the stack is the same, else made anew.
    // A new branch shows its texture from the start: the software renderer draws what it is given.
    std::vector<Branch>& branches(const std::vector<std::uint64_t>& layers,
                                  const std::vector<QSGTexture*>& textures) {
        bool same = layers.size() == m_branches.size();
        for (std::size_t i = 0; same && i < layers.size(); ++i) same = m_branches[i].layer == layers[i];
        if (same) return m_branches;
        std::vector<Branch> kept;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const std::uint64_t layer = layers[i];
            const auto old = std::find_if(m_branches.begin(), m_branches.end(),
                                          [layer](const Branch& branch) { return branch.layer == layer; });
            Branch branch;
            if (old != m_branches.end()) {
                branch = *old;
                removeChildNode(branch.transform);
                old->transform = nullptr;
            } else {
                branch.layer = layer;
                branch.transform = new QSGTransformNode;
                branch.opacity = new QSGOpacityNode;
                branch.image = new QSGSimpleTextureNode;
                branch.image->setFiltering(QSGTexture::Linear);
                branch.image->setTexture(textures[i]);
                branch.opacity->appendChildNode(branch.image);
                branch.transform->appendChildNode(branch.opacity);
            }
            appendChildNode(branch.transform);
            kept.push_back(branch);
        }
        for (const Branch& gone : m_branches) {
            if (!gone.transform) continue;
            removeChildNode(gone.transform);
            delete gone.transform;  // takes its children along
        }
        m_branches = std::move(kept);
        return m_branches;
    }

    void endUpdate() {
        std::erase_if(m_textures, [](const auto& item) { return !item.second.used; });
    }

private:
    struct Entry {
        ClipPtr clip;  // keeps the key's address from being reused
        std::vector<std::unique_ptr<QSGTexture>> textures;
        bool used = false;
    };

    std::vector<Branch> m_branches;
    // Destroyed after the branches (the nodes own their children, not the textures).
    std::map<const Clip*, Entry> m_textures;
};

QMatrix4x4 scaledAbout(const QPointF& centre, double scale) {
    QMatrix4x4 matrix;
    matrix.translate(float(centre.x()), float(centre.y()));
    matrix.scale(float(scale), float(scale));
    matrix.translate(float(-centre.x()), float(-centre.y()));
    return matrix;
}

}  // namespace

EmojiView::EmojiView(Clock& clock, Scheduler& scheduler, QQuickItem* parent)
    : QQuickItem(parent),
      m_clock(clock),
      m_scheduler(scheduler),
      m_origin(clock.msecsSinceEpoch()),
      m_gestures(QGuiApplication::styleHints()->mouseDoubleClickInterval(),
                 QGuiApplication::styleHints()->mouseDoubleClickDistance()) {
    setFlag(ItemHasContents, true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    setAcceptHoverEvents(true);
    m_gestures.onRightClick = [this](QPointF global) {
        if (onRightClick) onRightClick(global);
    };
    m_gestures.onClick = [this] {
        if (onClick) onClick();
    };
    m_gestures.onDoubleClick = [this] {
        if (onDoubleClick) onDoubleClick();
    };
    m_gestures.onDragStart = [this] {
        if (onDragStart) onDragStart();
    };
    m_gestures.onDragEnd = [this] {
        if (onDragEnd) onDragEnd();
    };
}

EmojiView::~EmojiView() = default;

double EmojiView::now() const {
    return double(m_clock.msecsSinceEpoch() - m_origin) / 1000.0;
}

void EmojiView::measure() {
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    m_stage.setFacePixels(std::min(width(), height()) * ratio);
}

void EmojiView::show(ClipPtr clip, bool animated) {
    measure();
    m_stage.show(std::move(clip), animated, now());
    changed();
}

bool EmojiView::complete(const ClipPtr& first, ClipPtr clip) {
    if (!m_stage.complete(first, std::move(clip), now())) return false;
    changed();
    return true;
}

void EmojiView::setScale(double factor, bool animated) {
    measure();
    m_stage.setScale(factor, animated, now());
    changed();
}

void EmojiView::replay() {
    if (m_stage.replay(now())) changed();
}

void EmojiView::setShaped(bool shaped) {
    if (m_shaped == shaped) return;
    m_shaped = shaped;
    if (shaped) {
        reshape();
    } else if (window()) {
        window()->setMask(QRegion());
    }
}

void EmojiView::setPresenter(std::unique_ptr<FramePresenter> presenter) {
    m_presenter = std::move(presenter);
    // The scene graph drops what it drew of the face.
    update();
    if (!m_presenter || !window()) return;
    connect(window(), &QQuickWindow::frameSwapped, this, [this] {
        if (m_presenter) present();
    });
    present();
}

void EmojiView::present() {
    QQuickWindow* win = window();
    if (!win || !m_presenter) return;
    const qreal ratio = win->effectiveDevicePixelRatio();
    const QSize pixels(std::max(1, int(std::ceil(width() * ratio))),
                       std::max(1, int(std::ceil(height() * ratio))));
    const double t = now();
    // A lone face at rest, decoded at the window's size, goes as it is: most frames of a face.
    const QImage* picture = nullptr;
    const auto drawn = m_stage.drawn(t);
    const auto visible =
        std::count_if(drawn.begin(), drawn.end(), [](const auto& layer) { return layer.opacity > 0.0; });
    if (visible == 1) {
        const auto& layer =
            *std::find_if(drawn.begin(), drawn.end(), [](const auto& l) { return l.opacity > 0.0; });
        const QImage& frame = layer.clip->frames[std::size_t(layer.frame)];
        if (layer.opacity >= 1.0 && std::abs(m_stage.stageScale(t) * layer.scale - 1.0) < 1e-6 &&
            frame.size() == pixels && frame.format() == QImage::Format_ARGB32_Premultiplied)
            picture = &frame;
    }
    if (!picture) {
        if (m_picture.size() != pixels) m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_picture.fill(Qt::transparent);
        QPainter painter(&m_picture);
        // Qt's raster engine hands a smoothly transformed image of 96 lines or more to its thread
        // pool, and waking those threads costs more than drawing a face: bands of 64 lines stay on
        // this thread and give the same pixels.
        constexpr int bandLines = 64;
        for (int top = 0; top < pixels.height(); top += bandLines) {
            painter.save();
            painter.setClipRect(QRect(0, top, pixels.width(), bandLines));
            painter.scale(ratio, ratio);
            paint(painter, QRectF(0, 0, width(), height()), t);
            painter.restore();
        }
        picture = &m_picture;
    }
    if (!m_presenter->present(*picture)) {
        m_presenter.reset();
        update();
        return;
    }
    emit presented();
}

void EmojiView::changed() {
    const double t = now();
    m_stage.advance(t);
    if (m_presenter)
        present();
    else
        update();
    if (m_shaped) reshape();
    m_wake.cancel();
    if (auto next = m_stage.nextChange(t)) {
        const auto delay = std::max<qint64>(1, qint64(std::ceil((*next - t) * 1000.0)));
        m_wake = m_scheduler.after(Scheduler::Duration(delay), [this] { changed(); });
    }
}

void EmojiView::reshape() {
    QWindow* win = window();
    if (!win) return;
    const QImage image = render(1.0);
    QImage mono(image.size(), QImage::Format_MonoLSB);
    mono.setColorCount(2);
    mono.setColor(0, qRgb(255, 255, 255));
    mono.setColor(1, qRgb(0, 0, 0));
    mono.fill(0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) > 0) mono.setPixel(x, y, 1);
        }
    }
    QRegion region(QBitmap::fromImage(mono));
    // Nothing drawn yet: keep a sliver so the window is not unmapped by an empty shape.
    if (region.isEmpty()) region = QRegion(0, 0, 1, 1);
    region.translate(mapToScene(QPointF(0, 0)).toPoint());
    win->setMask(region);
}

QRectF EmojiView::fitted(const QSizeF& size, const QRectF& bounds) {
    if (size.isEmpty() || bounds.isEmpty()) return bounds;
    const QSizeF fit = size.scaled(bounds.size(), Qt::KeepAspectRatio);
    return QRectF(bounds.center().x() - fit.width() / 2.0, bounds.center().y() - fit.height() / 2.0,
                  fit.width(), fit.height());
}

void EmojiView::paint(QPainter& painter, const QRectF& bounds) const {
    paint(painter, bounds, now());
}

void EmojiView::paint(QPainter& painter, const QRectF& bounds, double t) const {
    const double stageScale = m_stage.stageScale(t);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const auto& layer : m_stage.drawn(t)) {
        if (layer.opacity <= 0.0) continue;
        const QImage& frame = layer.clip->frames[std::size_t(layer.frame)];
        painter.save();
        painter.setOpacity(layer.opacity);
        painter.setTransform(QTransform(scaledAbout(bounds.center(), stageScale * layer.scale).toTransform()),
                             true);
        painter.drawImage(fitted(frame.size(), bounds), frame);
        painter.restore();
    }
    painter.restore();
}

QImage EmojiView::render(qreal devicePixelRatio) const {
    const QSize pixels(int(std::ceil(width() * devicePixelRatio)),
                       int(std::ceil(height() * devicePixelRatio)));
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QRectF(0, 0, width(), height()));
    return image;
}

QSGNode* EmojiView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* root = static_cast<FaceNode*>(old);
    if (!root) root = new FaceNode;
    root->beginUpdate();
    QQuickWindow* win = window();
    const double t = now();
    std::vector<EmojiViewStage::Drawn> drawn;
    std::vector<std::uint64_t> layers;
    std::vector<QSGTexture*> textures;
    // A presenter draws the face itself: the scene graph keeps the window clear.
    for (auto& layer : win && !m_presenter ? m_stage.drawn(t) : std::vector<EmojiViewStage::Drawn>()) {
        if (layer.opacity <= 0.0) continue;
        QSGTexture* texture = root->texture(*win, layer.clip, layer.frame);
        if (!texture) continue;
        layers.push_back(layer.layer);
        textures.push_back(texture);
        drawn.push_back(std::move(layer));
    }
    std::vector<FaceNode::Branch>& branches = root->branches(layers, textures);
    const QRectF bounds = boundingRect();
    const double stageScale = m_stage.stageScale(t);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const auto& layer = drawn[i];
        FaceNode::Branch& branch = branches[i];
        // Setting a value marks the node dirty even when it is the same: only changes are set.
        const QMatrix4x4 matrix = scaledAbout(bounds.center(), stageScale * layer.scale);
        if (branch.transform->matrix() != matrix) branch.transform->setMatrix(matrix);
        if (branch.opacity->opacity() != layer.opacity) branch.opacity->setOpacity(layer.opacity);
        if (branch.image->texture() != textures[i]) branch.image->setTexture(textures[i]);
        const QRectF rect = fitted(layer.clip->frames[std::size_t(layer.frame)].size(), bounds);
        if (branch.image->rect() != rect) branch.image->setRect(rect);
    }
    root->endUpdate();
    return root;
}

void EmojiView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        if (m_presenter)
            present();
        else
            update();
        if (m_shaped) reshape();
    }
}

void EmojiView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::RightButton) {
        m_gestures.rightPress(event->globalPosition());
    } else if (event->button() == Qt::LeftButton) {
        m_gestures.press(event->globalPosition(), event->modifiers().testFlag(Qt::ControlModifier),
                         qint64(event->timestamp()));
    }
}

void EmojiView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    m_gestures.move(event->globalPosition());
}

void EmojiView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) m_gestures.release();
}

void EmojiView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press has already come as a press; the count is kept by the gestures.
    event->accept();
}

void EmojiView::mouseUngrabEvent() {
    m_gestures.cancel();
}

void EmojiView::hoverEnterEvent(QHoverEvent* event) {
    QQuickItem::hoverEnterEvent(event);
    replay();
}

}  // namespace pippet
