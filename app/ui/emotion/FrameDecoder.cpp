// SPDX-License-Identifier: MIT
#include "emotion/FrameDecoder.h"

#include <QFile>
#include <QImage>

#include <webp/demux.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace pippet {

namespace {

// libwebp writes premultiplied pixels in the byte order of QImage::Format_ARGB32_Premultiplied.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr WEBP_CSP_MODE webpMode = MODE_bgrA;
constexpr QImage::Format webpFormat = QImage::Format_ARGB32_Premultiplied;
#else
constexpr WEBP_CSP_MODE webpMode = MODE_rgbA;
constexpr QImage::Format webpFormat = QImage::Format_RGBA8888_Premultiplied;
#endif

struct DemuxDeleter {
    void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};
struct AnimDecoderDeleter {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

bool isWebP(const QByteArray& data) {
    return data.size() >= 12 && data.startsWith("RIFF") && data.mid(8, 4) == "WEBP";
}

double delaySeconds(int milliseconds) {
    return milliseconds <= 10 ? FrameDecoder::defaultDelay : milliseconds / 1000.0;
}

bool sideOk(QSize size) {
    return size.isValid() && !size.isEmpty() && size.width() <= FrameDecoder::maxSide &&
           size.height() <= FrameDecoder::maxSide;
}

qint64 area(QSize size) {
    return qint64(size.width()) * size.height();
}

// Exactly half the size, each pixel the mean of four: what smooth scaling gives for 2:1, at a small
// part of its cost. Halving is what every face takes on a 1x screen.
QImage halved(const QImage& frame) {
    QImage result(frame.width() / 2, frame.height() / 2, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull()) return result;
    for (int y = 0; y < result.height(); ++y) {
        const auto* upper = reinterpret_cast<const quint32*>(frame.constScanLine(2 * y));
        const auto* lower = reinterpret_cast<const quint32*>(frame.constScanLine(2 * y + 1));
        auto* out = reinterpret_cast<quint32*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const quint32 a = upper[2 * x], b = upper[2 * x + 1], c = lower[2 * x], d = lower[2 * x + 1];
            // Two channels at a time, each in 16 bits so the sums cannot carry into the next.
            const quint64 even = (quint64(a & 0x00ff00ff) + (b & 0x00ff00ff) + (c & 0x00ff00ff) +
                                  (d & 0x00ff00ff) + 0x00020002) >> 2;
            const quint64 odd = (quint64((a >> 8) & 0x00ff00ff) + ((b >> 8) & 0x00ff00ff) +
                                 ((c >> 8) & 0x00ff00ff) + ((d >> 8) & 0x00ff00ff) + 0x00020002) >> 2;
            out[x] = quint32((even & 0x00ff00ff) | ((odd & 0x00ff00ff) << 8));
        }
    }
    return result;
}

// The frame at its drawing size, as an image of its own (the source buffer may be reused).
QImage finished(const QImage& frame, QSize target) {
    if (frame.format() == QImage::Format_ARGB32_Premultiplied && frame.width() == 2 * target.width() &&
        frame.height() == 2 * target.height())
        return halved(frame);
    // Qt's smooth scaling works on the premultiplied pixels directly: bilinear up, area average down.
    QImage result = frame.size() == target
                        ? frame.copy()
                        : frame.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (result.format() != QImage::Format_ARGB32_Premultiplied)
        result.convertTo(QImage::Format_ARGB32_Premultiplied);
    return result;
}

// The drawing size of `frameCount` frames of `canvas` for a pixel size: never larger than the
// file's own pixels (the view scales up as it draws, as smoothly as any decoder would), and small
// enough that the clip stays within its budget however large the widget is.
QSize targetSize(QSize canvas, int pixelSize, int frameCount) {
    const int longer = std::max(canvas.width(), canvas.height());
    if (pixelSize <= 0 || pixelSize > longer) pixelSize = longer;
    const double budget = std::sqrt(double(FrameDecoder::maxClipPixels) / std::max(1, frameCount));
    const double scale = budget / longer;
    if (double(pixelSize) > longer * scale) pixelSize = std::max(1, int(longer * scale));
    return FrameDecoder::fitted(canvas, pixelSize);
}

// Collects frames within the limits; refuses once a limit is crossed.
class Builder {
public:
    Builder(QSize canvas, int pixelSize, int frameCount)
        : m_canvas(canvas), m_target(targetSize(canvas, pixelSize, frameCount)) {}

    bool accepts(int frameCount) const {
        return frameCount <= FrameDecoder::maxFrames &&
               area(m_canvas) * frameCount <= FrameDecoder::maxCanvasPixels &&
               area(m_target) * frameCount <= FrameDecoder::maxClipPixels;
    }
    bool add(const QImage& frame, double seconds) {
        if (!accepts(int(m_clip->frames.size()) + 1)) return false;
        QImage image = finished(frame, m_target);
        if (image.isNull()) return false;
        m_clip->frames.push_back(std::move(image));
        m_clip->durations.push_back(seconds);
        return true;
    }
    ClipPtr take() {
        if (m_clip->frames.empty()) return nullptr;
        return std::move(m_clip);
    }
    QSize target() const { return m_target; }

private:
    QSize m_canvas;
    QSize m_target;
    std::shared_ptr<Clip> m_clip = std::make_shared<Clip>();
};

std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> openWebP(const QByteArray& data, QSize* canvas,
                                                              int* frameCount) {
    WebPData webp{reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size())};
    {
        // The demuxer only parses: check the canvas before the decoder allocates it.
        const std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemux(&webp));
        if (!demux) return nullptr;
        *canvas = QSize(int(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH)),
                        int(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT)));
        *frameCount = int(std::min<uint32_t>(WebPDemuxGetI(demux.get(), WEBP_FF_FRAME_COUNT), INT32_MAX));
    }
    if (!sideOk(*canvas) || *frameCount < 1) return nullptr;
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return nullptr;
    options.color_mode = webpMode;
    options.use_threads = 0;
    return std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter>(WebPAnimDecoderNew(&webp, &options));
}

// Up to `maxFrames` frames (all when 0).
ClipPtr decodeWebP(const QByteArray& data, int pixelSize, int maxFrames) {
    QSize canvas;
    int frameCount = 0;
    const auto decoder = openWebP(data, &canvas, &frameCount);
    if (!decoder) return nullptr;
    // Sized for the whole clip, so a first frame decoded alone matches the clip's first.
    Builder builder(canvas, pixelSize, frameCount);
    if (!builder.accepts(frameCount)) return nullptr;
    int previous = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder.get())) {
        uint8_t* pixels = nullptr;
        int timestamp = 0;
        // A frame that fails ends the clip: later frames are drawn over it.
        if (!WebPAnimDecoderGetNext(decoder.get(), &pixels, &timestamp)) break;
        const QImage frame(pixels, canvas.width(), canvas.height(), canvas.width() * 4, webpFormat);
        // The timestamp is the end of the frame.
        if (!builder.add(frame, delaySeconds(timestamp - previous))) return nullptr;
        previous = timestamp;
        if (--maxFrames == 0) break;
    }
    return builder.take();
}

ClipPtr decodeData(const QByteArray& data, int pixelSize, int maxFrames) {
    // WebP alone: the shipped art and the icon server use nothing else, and libwebp's animation
    // decoder writes every pixel of the canvas it hands out.
    if (!isWebP(data)) return nullptr;
    return decodeWebP(data, pixelSize, maxFrames);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > FrameDecoder::maxFileBytes) return {};
    QByteArray data = file.read(FrameDecoder::maxFileBytes + 1);
    if (data.size() > FrameDecoder::maxFileBytes) return {};
    return data;
}

}  // namespace

ClipPtr FrameDecoder::decodeFile(const QString& path, int pixelSize) {
    return decodeData(readFile(path), pixelSize, 0);
}

ClipPtr FrameDecoder::decode(const QByteArray& data, int pixelSize) {
    return decodeData(data, pixelSize, 0);
}

ClipPtr FrameDecoder::decodeFirstFile(const QString& path, int pixelSize) {
    return decodeData(readFile(path), pixelSize, 1);
}

ClipPtr FrameDecoder::decodeFirst(const QByteArray& data, int pixelSize) {
    return decodeData(data, pixelSize, 1);
}

void FrameDecoder::keepDecodingMemory() {
    // Setting either turns off glibc's own adjustment of both, so both are set.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
}

bool FrameDecoder::opensAsImage(const QByteArray& data) {
    if (data.size() > maxFileBytes || !isWebP(data)) return false;
    QSize canvas;
    int frameCount = 0;
    const auto decoder = openWebP(data, &canvas, &frameCount);
    uint8_t* pixels = nullptr;
    int timestamp = 0;
    return decoder && WebPAnimDecoderGetNext(decoder.get(), &pixels, &timestamp);
}

QSize FrameDecoder::fitted(QSize size, int pixelSize) {
    if (pixelSize <= 0 || size.isEmpty()) return size;
    pixelSize = std::min(pixelSize, maxSide);
    const int longer = std::max(size.width(), size.height());
    if (longer == pixelSize) return size;
    const double scale = double(pixelSize) / longer;
    return QSize(std::max(1, int(std::lround(size.width() * scale))),
                 std::max(1, int(std::lround(size.height() * scale))));
}

}  // namespace pippet
