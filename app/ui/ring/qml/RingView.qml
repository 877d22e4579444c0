// SPDX-License-Identifier: MIT
// The ring panel's scene: the background that closes the ring, the bubbles and the caption. All
// positions and motion come from the ring view (C++); this only draws them.
import QtQuick
import Pippet.Ring

Item {
    id: root
    required property QtObject ring
    anchors.fill: parent

    // Always enabled: a mouse area disabled inside its own click handler (the click closes the
    // ring) keeps the pointer's grab and takes a later event for a click. The view ignores clicks
    // while the ring is not open.
    MouseArea {
        anchors.fill: parent
        onClicked: root.ring.background()
    }

    Repeater {
        model: root.ring.bubbles
        delegate: Bubble {
            required property QtObject modelData
            bubble: modelData
            ring: root.ring
        }
    }

    CaptionView {
        ring: root.ring
    }
}
