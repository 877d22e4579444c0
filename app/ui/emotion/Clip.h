// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <memory>
#include <numeric>
#include <vector>

namespace pippet {

// The decoded frames of one face at the drawing size, with the seconds each stays on screen. A clip
// made by the frame store always has at least one frame, and as many durations as frames.
struct Clip {
    std::vector<QImage> frames;  // premultiplied ARGB32, already scaled
    std::vector<double> durations;

    double total() const { return std::accumulate(durations.begin(), durations.end(), 0.0); }
};

// Clips are shared, never copied: every request for a face gets the same one.
using ClipPtr = std::shared_ptr<const Clip>;

}  // namespace pippet
