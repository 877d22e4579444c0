// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include "emotion/Clip.h"

namespace pippet {

// Turns a WebP file, animated or still, into a clip through libwebp's animation decoder (exact
// per-frame durations, frames fully composited). Other formats give nothing: neither the shipped art
// nor the icon server uses them. Frames are scaled once, with smoothing, so that their longer side is
// the pixel size. Damaged, empty or absurdly large files give nothing, never a crash. Safe on any
// thread.
class FrameDecoder {
public:
    FrameDecoder() = delete;

    // A frame shown for 10 ms or less (many files say 0) is shown this long instead.
    static constexpr double defaultDelay = 0.066;
    // Limits that keep a hostile or broken file from eating the machine.
    static constexpr int maxSide = 4096;                    // canvas width and height
    static constexpr int maxFrames = 1000;                  // frames read per file
    static constexpr qint64 maxCanvasPixels = 256LL << 20;  // canvas area times frames
    static constexpr qint64 maxClipPixels = 64LL << 20;     // decoded output, all frames
    static constexpr qint64 maxFileBytes = 64LL << 20;

    static ClipPtr decodeFile(const QString& path, int pixelSize);
    static ClipPtr decode(const QByteArray& data, int pixelSize);
    // Only the first frame, for showing a face while the rest decodes: a one-frame clip with that
    // frame's duration, the same pixels as frame 0 of the whole clip.
    static ClipPtr decodeFirstFile(const QString& path, int pixelSize);
    static ClipPtr decodeFirst(const QByteArray& data, int pixelSize);

    // Whether the bytes are a WebP image whose first frame decodes.
    static bool opensAsImage(const QByteArray& data);

    // libwebp allocates and frees a few hundred kilobytes for every frame it decodes. With glibc's
    // defaults each of those is a fresh mapping, or memory handed back and faulted in again for the
    // next frame, which costs more than the decoding itself (3.3 against 0.5 ms for a first frame).
    // Keeps such blocks in the heap and keeps up to 8 MB of freed heap for reuse. Process-wide:
    // call once at start, before any thread.
    static void keepDecodingMemory();

    // `size` scaled to a longer side of `pixelSize` (kept as it is for a size of 0 or less).
    static QSize fitted(QSize size, int pixelSize);
};

}  // namespace pippet
