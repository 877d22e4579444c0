// SPDX-License-Identifier: MIT
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

#include "emotion/FrameDecoder.h"

namespace pippet {
namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// 64x48: red for 0 ms, green for 10 ms, half-transparent blue for 20 ms, white for 100 ms.
QByteArray delays() {
    return readAll(QStringLiteral(PIPPET_SOURCE_DIR "/tests/app/ui/frames/data/delays.webp"));
}

// One of the shipped pictures: a still WebP.
QByteArray still() {
    return readAll(QStringLiteral(PIPPET_SOURCE_DIR "/resources/pictures/alarm_clock.webp"));
}

QByteArray png() {
    QImage image(30, 10, QImage::Format_ARGB32);
    image.fill(Qt::yellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QRgb rawPixel(const QImage& image) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(0))[0];
}

// Every clip the decoder gives is one the view can play.
void expectPlayable(const ClipPtr& clip) {
    if (!clip) return;
    EXPECT_FALSE(clip->frames.empty());
    EXPECT_EQ(clip->frames.size(), clip->durations.size());
}

TEST(FrameDecoderTest, FramesCarryTheirOwnDurationsAndPremultipliedPixels) {
    const ClipPtr clip = FrameDecoder::decode(delays(), 64);
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->frames.size(), 4u);
    // 0 and 10 ms are too short to be meant: they play for 0.066 s; 20 ms is kept.
    EXPECT_EQ(clip->durations, (std::vector<double>{0.066, 0.066, 0.02, 0.1}));
    EXPECT_DOUBLE_EQ(clip->total(), 0.252);
    for (const QImage& frame : clip->frames) {
        EXPECT_EQ(frame.size(), QSize(64, 48));
        EXPECT_EQ(frame.format(), QImage::Format_ARGB32_Premultiplied);
    }
    EXPECT_EQ(rawPixel(clip->frames[0]), qRgba(255, 0, 0, 255));
    EXPECT_EQ(rawPixel(clip->frames[1]), qRgba(0, 255, 0, 255));
    const QRgb blue = rawPixel(clip->frames[2]);
    EXPECT_EQ(qAlpha(blue), 128);
    EXPECT_NEAR(qBlue(blue), 128, 1);  // premultiplied by its alpha
}

TEST(FrameDecoderTest, TheFirstFrameAloneMatchesTheWholeClipsFirst) {
    for (const QByteArray& data : {delays(), still()}) {
        const ClipPtr whole = FrameDecoder::decode(data, 32);
        const ClipPtr first = FrameDecoder::decodeFirst(data, 32);
        ASSERT_TRUE(whole);
        ASSERT_TRUE(first);
        ASSERT_EQ(first->frames.size(), 1u);
        ASSERT_EQ(first->durations.size(), 1u);
        EXPECT_EQ(first->frames[0], whole->frames[0]);
        EXPECT_DOUBLE_EQ(first->durations[0], whole->durations[0]);
    }
    EXPECT_FALSE(FrameDecoder::decodeFirst("RIFF\x10\0\0\0WEBPVP8 broken", 32));
    EXPECT_FALSE(FrameDecoder::decodeFirstFile("/nonexistent/face.webp", 32));
}

// Down to the pixel size, never up: the view scales up as it draws.
TEST(FrameDecoderTest, FramesAreScaledOnceToTheLongerSide) {
    const struct {
        int pixelSize;
        QSize expected;
    } cases[] = {{128, {64, 48}}, {64, {64, 48}}, {32, {32, 24}},
                 {1, {1, 1}},     {0, {64, 48}},  {9000, {64, 48}}};
    const QByteArray data = delays();
    for (const auto& item : cases) {
        SCOPED_TRACE(item.pixelSize);
        const ClipPtr clip = FrameDecoder::decode(data, item.pixelSize);
        ASSERT_TRUE(clip);
        ASSERT_EQ(clip->frames.size(), 4u);
        for (const QImage& frame : clip->frames) EXPECT_EQ(frame.size(), item.expected);
        EXPECT_EQ(clip->frames[0].pixel(item.expected.width() / 2, item.expected.height() / 2),
                  qRgb(255, 0, 0));
    }
}

// Halving, what every face takes on a 1x screen, gives the pixels smooth scaling gives.
TEST(FrameDecoderTest, HalvedFramesMatchSmoothScaling) {
    const QString file = QStringLiteral(PIPPET_SOURCE_DIR "/resources/emoji/idle.webp");
    const ClipPtr full = FrameDecoder::decodeFile(file, 0);
    ASSERT_TRUE(full);
    const QSize half = full->frames[0].size() / 2;
    const ClipPtr halved = FrameDecoder::decodeFile(file, half.width());
    ASSERT_TRUE(halved);
    ASSERT_EQ(halved->frames.size(), full->frames.size());
    int worst = 0;
    for (std::size_t i = 0; i < full->frames.size(); i += 7) {
        const QImage smooth = full->frames[i].scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage& ours = halved->frames[i];
        ASSERT_EQ(ours.size(), half);
        for (int y = 0; y < half.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(smooth.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(ours.constScanLine(y));
            for (int x = 0; x < half.width(); ++x) {
                worst = std::max({worst, std::abs(qAlpha(a[x]) - qAlpha(b[x])), std::abs(qRed(a[x]) - qRed(b[x])),
                                  std::abs(qGreen(a[x]) - qGreen(b[x])), std::abs(qBlue(a[x]) - qBlue(b[x]))});
                EXPECT_LE(qRed(b[x]), qAlpha(b[x]));  // still premultiplied
            }
        }
    }
    EXPECT_LE(worst, 2);
}

// A large widget (its side times the screen's scale) still gets its face, at the art's own size.
TEST(FrameDecoderTest, LargeWidgetsGetTheirFace) {
    const QString file = QStringLiteral(PIPPET_SOURCE_DIR "/resources/emoji/idle.webp");
    const ClipPtr art = FrameDecoder::decodeFile(file, 0);
    ASSERT_TRUE(art);
    for (const int pixelSize : {1400, 2800, 4096}) {
        SCOPED_TRACE(pixelSize);
        const ClipPtr clip = FrameDecoder::decodeFile(file, pixelSize);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->frames.size(), art->frames.size());
        EXPECT_EQ(clip->frames[0].size(), art->frames[0].size());
    }
}

TEST(FrameDecoderTest, SizesFitWithinTheLimits) {
    EXPECT_EQ(FrameDecoder::fitted({64, 48}, 9000), QSize(4096, 3072));
    EXPECT_EQ(FrameDecoder::fitted({1000, 1}, 10), QSize(10, 1));
    EXPECT_EQ(FrameDecoder::fitted({0, 0}, 10), QSize(0, 0));
}

TEST(FrameDecoderTest, EveryShippedFaceAndPictureDecodes) {
    for (const char* folder : {"emoji", "pictures"}) {
        const QDir art(QStringLiteral(PIPPET_SOURCE_DIR "/resources/") + QLatin1String(folder));
        const QStringList files = art.entryList({QStringLiteral("*.webp")}, QDir::Files);
        EXPECT_FALSE(files.isEmpty()) << folder;
        for (const QString& name : files) {
            SCOPED_TRACE(name.toStdString());
            const ClipPtr clip = FrameDecoder::decodeFile(art.filePath(name), 128);
            ASSERT_TRUE(clip);
            expectPlayable(clip);
            EXPECT_EQ(std::max(clip->frames[0].width(), clip->frames[0].height()), 128);
            for (const double seconds : clip->durations) EXPECT_GT(seconds, 0.01);
        }
    }
}

// A 40x180 BMP of 24-bit pixels whose pixel rows stop after the first few: an image library that
// reads what is there leaves the rest of its buffer as it found it.
QByteArray truncatedBmp() {
    QByteArray bmp;
    const auto put16 = [&bmp](int value) { bmp.append(char(value & 0xff)).append(char((value >> 8) & 0xff)); };
    const auto put32 = [&](int value) {
        put16(value & 0xffff);
        put16((value >> 16) & 0xffff);
    };
    bmp.append("BM");
    put32(142);  // file size
    put32(0);
    put32(54);  // pixel data offset
    put32(40);  // info header size
    put32(40);  // width
    put32(180); // height
    put16(1);
    put16(24);
    put32(0);   // no compression
    put32(0);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    bmp.append(QByteArray(142 - bmp.size(), char(0x40)));
    return bmp;
}

TEST(FrameDecoderTest, OnlyWebPIsDecodedSoNoUnwrittenPixelsReachTheScreen) {
    for (const auto& [name, data] : {std::pair{"truncated bmp", truncatedBmp()}, std::pair{"png", png()}}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FrameDecoder::decode(data, 64));
        EXPECT_FALSE(FrameDecoder::decodeFirst(data, 64));
        EXPECT_FALSE(FrameDecoder::opensAsImage(data));
    }
    // Named .webp, a picture of another format is still refused.
    QTemporaryDir dir;
    QFile renamed(dir.filePath(QStringLiteral("face.webp")));
    ASSERT_TRUE(renamed.open(QIODevice::WriteOnly));
    renamed.write(truncatedBmp());
    renamed.close();
    EXPECT_FALSE(FrameDecoder::decodeFile(renamed.fileName(), 64));
}

TEST(FrameDecoderTest, DamagedFilesGiveNothingOrAPlayableClipNeverACrash) {
    const QByteArray data = delays();
    EXPECT_FALSE(FrameDecoder::decode({}, 256));
    EXPECT_FALSE(FrameDecoder::decode("plain text, no picture at all", 256));
    EXPECT_FALSE(FrameDecoder::decode(QByteArray("RIFF\x10\0\0\0WEBPVP8X", 16), 256));
    EXPECT_FALSE(FrameDecoder::decodeFile(QStringLiteral("/nonexistent/face.webp"), 256));
    EXPECT_FALSE(FrameDecoder::decode(data.left(data.size() / 2), 256));
    // Every cut of the animation, and damage inside it.
    for (qsizetype length = 0; length < data.size(); ++length)
        expectPlayable(FrameDecoder::decode(data.left(length), 64));
    for (qsizetype at = 12; at < data.size(); at += 7) {
        QByteArray damaged = data;
        damaged[at] = char(~damaged[at]);
        expectPlayable(FrameDecoder::decode(damaged, 64));
    }
    const QByteArray face = readAll(QStringLiteral(PIPPET_SOURCE_DIR "/resources/emoji/idle.webp"));
    for (int part = 1; part < 10 && !face.isEmpty(); ++part)
        expectPlayable(FrameDecoder::decode(face.left(face.size() * part / 10), 256));
}

TEST(FrameDecoderTest, AHugeCanvasIsRefusedBeforeAnythingIsAllocated) {
    // The canvas of the extended header says 16384 x 16384 (1 GB of pixels per frame).
    QByteArray huge = delays();
    ASSERT_EQ(huge.mid(12, 4), "VP8X");
    for (const int offset : {24, 27}) {
        huge[offset] = char(0xff);
        huge[offset + 1] = char(0x3f);
        huge[offset + 2] = 0;
    }
    EXPECT_FALSE(FrameDecoder::decode(huge, 256));
    EXPECT_FALSE(FrameDecoder::opensAsImage(huge));
}

TEST(FrameDecoderTest, OpensAsImageAcceptsPicturesOnly) {
    EXPECT_TRUE(FrameDecoder::opensAsImage(delays()));
    EXPECT_FALSE(FrameDecoder::opensAsImage({}));
    EXPECT_FALSE(FrameDecoder::opensAsImage("<html>Not Found</html>"));
    EXPECT_FALSE(FrameDecoder::opensAsImage(delays().left(40)));
}

}  // namespace
}  // namespace pippet
