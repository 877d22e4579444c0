// SPDX-License-Identifier: MIT
// Decodes every face of resources/emoji (or the folder given as the first argument) at 256 px and
// at 128 px, several rounds each, and prints the cost per frame: the best round and the median.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "emotion/FrameDecoder.h"

namespace {

struct Face {
    QString name;
    QByteArray data;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // As the application does.
    pippet::FrameDecoder::keepDecodingMemory();
    QCoreApplication app(argc, argv);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(PIPPET_SOURCE_DIR "/resources/emoji");
    std::vector<Face> faces;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.webp")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly)) faces.push_back({name, file.readAll()});
    }
    if (faces.empty()) {
        std::fprintf(stderr, "no faces in %s\n", qPrintable(folder));
        return 1;
    }

    constexpr int rounds = 7;
    std::printf("%zu faces from %s, %d rounds\n", faces.size(), qPrintable(folder), rounds);
    for (const int size : {256, 128}) {
        std::vector<double> perFrame;  // one figure per round, all faces together
        std::size_t frames = 0;
        double worstFace = 0;
        QString worstName;
        for (int round = 0; round < rounds; ++round) {
            frames = 0;
            QElapsedTimer total;
            total.start();
            for (const Face& face : faces) {
                QElapsedTimer one;
                one.start();
                const pippet::ClipPtr clip = pippet::FrameDecoder::decode(face.data, size);
                const double ms = one.nsecsElapsed() / 1e6;
                if (!clip) {
                    std::fprintf(stderr, "%s does not decode\n", qPrintable(face.name));
                    return 1;
                }
                frames += clip->frames.size();
                if (round == rounds - 1 && ms / clip->frames.size() > worstFace) {
                    worstFace = ms / clip->frames.size();
                    worstName = face.name;
                }
            }
            perFrame.push_back(total.nsecsElapsed() / 1e6 / double(frames));
        }
        std::printf(
            "%3d px: %zu frames, %.3f ms per frame (best round %.3f), slowest face %s %.3f ms per frame; "
            "target < 0.5 ms at 256 px\n",
            size, frames, median(perFrame), *std::min_element(perFrame.begin(), perFrame.end()),
            qPrintable(worstName), worstFace);
    }
    // What a widget waits for before a face that is not cached shows (its first frame, decoded ahead
    // of the rest), how long until the whole clip plays, and what one clip holds in memory.
    for (const int size : {256, 128}) {
        std::vector<double> first, whole, megabytes;
        for (const Face& face : faces) {
            std::vector<double> firstRounds, wholeRounds;
            qint64 bytes = 0;
            for (int round = 0; round < rounds; ++round) {
                QElapsedTimer timer;
                timer.start();
                const pippet::ClipPtr one = pippet::FrameDecoder::decodeFirst(face.data, size);
                firstRounds.push_back(timer.nsecsElapsed() / 1e6);
                timer.restart();
                const pippet::ClipPtr clip = pippet::FrameDecoder::decode(face.data, size);
                wholeRounds.push_back(timer.nsecsElapsed() / 1e6);
                bytes = 0;
                for (const QImage& frame : clip->frames) bytes += frame.sizeInBytes();
            }
            first.push_back(median(firstRounds));
            whole.push_back(median(wholeRounds));
            megabytes.push_back(bytes / 1048576.0);
        }
        std::printf("%3d px: first frame %.2f ms median, %.2f ms slowest face; whole clip %.1f ms median, "
                    "%.1f ms slowest; one clip %.1f MB median, %.1f MB largest\n",
                    size, median(first), *std::max_element(first.begin(), first.end()), median(whole),
                    *std::max_element(whole.begin(), whole.end()), median(megabytes),
                    *std::max_element(megabytes.begin(), megabytes.end()));
    }
    return 0;
}
