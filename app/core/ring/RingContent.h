// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include "ring/MicState.h"
#include "ring/RingItem.h"

namespace pippet {

class RingModel;

// Highlight colours of a bubble, resolved to the desktop's colours by the view.
enum class RingTint { none, accent, red };

// What one bubble shows, read from the ring model: the symbol, figure and label of the five
// information bubbles, the picture, tint and help text of the buttons. Drawing is left to the view.
struct BubbleContent {
    enum class Kind { info, action, mic };
    // What the microphone bubble holds.
    enum class Mic { symbol, bars, liveBars, progress, speaking };

    Kind kind = Kind::info;
    QString symbol;  // a symbol name ("dollarsign"); empty when the focus bubble shows the terminal's icon
    double symbolSize = 18.0;  // points
    bool symbolBold = false;   // semibold or bold rather than medium
    QString value;             // information bubbles: the figure, "…" until the usage is read
    QString label;             // information bubbles: the word under the figure
    QString help;              // tooltip
    RingTint tint = RingTint::none;
    bool glossy = false;  // buttons: the light follows the pointer
    bool white = false;   // foreground white rather than the primary colour
    Mic mic = Mic::symbol;

    bool operator==(const BubbleContent&) const = default;
};

// What the caption shows.
struct CaptionContent {
    QString text;              // the caption text, else the placeholder of the microphone state
    bool placeholder = false;  // drawn in the secondary style
    // An error, a status or a placeholder: shown from its first word (a transcript is cut at its
    // head instead).
    bool message = false;
    bool canSend = false;    // a click sends; the send symbol shows
    bool canClose = false;   // the close button shows
    bool recording = false;  // the dot is red, opaque and pulsing

    bool operator==(const CaptionContent&) const = default;
};

namespace RingContent {

BubbleContent bubble(RingItem item, const RingModel& model);
CaptionContent caption(const RingModel& model);
// Bar `index` (0 to 4) of the level bars, in points, at `seconds` on any clock: live bars follow
// the level, idle ones breathe.
double barHeight(int index, float level, bool live, double seconds);

}  // namespace RingContent

}  // namespace pippet
