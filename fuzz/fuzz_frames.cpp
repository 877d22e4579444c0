// SPDX-License-Identifier: MIT
// Any bytes as a face file: the frame decoder gives a clip within its limits or none, never a crash,
// and every frame is fully written at the size asked for.
#include <QByteArray>
#include <QImage>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#include "FuzzCheck.h"
#include "emotion/FrameDecoder.h"

using namespace pippet;
using namespace pippet::fuzz;

namespace {

void checkClip(const ClipPtr& clip, int pixelSize) {
    if (!clip) return;
    check(!clip->frames.empty(), "a clip has frames");
    qint64 pixels = 0;
    for (const QImage& frame : clip->frames) {
        check(!frame.isNull(), "frames are images");
        check(frame.width() <= pixelSize && frame.height() <= pixelSize, "frames fit the size asked for");
        pixels += qint64(frame.width()) * frame.height();
        // Every byte of every line is read: a frame smaller than it claims is an overflow.
        volatile quint32 sum = 0;
        for (int y = 0; y < frame.height(); ++y) {
            const uchar* line = frame.constScanLine(y);
            for (qsizetype x = 0; x < frame.bytesPerLine(); ++x) sum = sum + line[x];
        }
    }
    check(pixels <= FrameDecoder::maxClipPixels, "clip within the pixel limit");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Image readers warn about every damaged file; a run would spend its time writing them out.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const int pixelSize = size > 0 ? 16 + data[size - 1] % 3 * 48 : 64;
    checkClip(FrameDecoder::decode(bytes, pixelSize), pixelSize);
    checkClip(FrameDecoder::decodeFirst(bytes, pixelSize), pixelSize);
    FrameDecoder::opensAsImage(bytes);
    return 0;
}
