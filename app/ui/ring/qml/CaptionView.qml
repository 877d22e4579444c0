// SPDX-License-Identifier: MIT
// The voice caption: a dot, the text (cut at its start) and the send symbol or the close button.
import QtQuick
import Pippet.Ring

Item {
    id: caption
    property QtObject ring
    readonly property bool trailing: ring.canSend || ring.canClose

    visible: ring.captionVisible
    x: ring.captionRect.x
    y: ring.captionRect.y
    width: ring.captionRect.width
    height: ring.captionRect.height
    opacity: ring.captionOpacity
    scale: ring.captionScale

    Glass {
        id: glass
        anchors.fill: parent
        capsule: true
        dark: caption.ring.dark
    }

    MouseArea {
        anchors.fill: parent
        containmentMask: glass
        onClicked: caption.ring.captionTap()
    }

    Rectangle {
        id: dot
        anchors.verticalCenter: parent.verticalCenter
        x: 14
        width: 7
        height: 7
        radius: 3.5
        color: caption.ring.recording ? caption.ring.red : caption.ring.accent
        // The pulse while recording.
        opacity: caption.ring.recording ? 0.55 + 0.45 * Math.abs(Math.cos(caption.ring.time * 3)) : 0.7
    }

    // A new text fades in over the one it replaces.
    Text {
        objectName: "previousCaptionText"
        anchors.verticalCenter: parent.verticalCenter
        x: dot.x + dot.width + 8
        width: parent.width - x - (caption.trailing ? 8 + 17 + 8 : 14)
        visible: caption.ring.captionTextChange < 1
        opacity: 1 - caption.ring.captionTextChange
        text: caption.ring.previousCaptionText
        elide: Text.ElideLeft
        maximumLineCount: 1
        horizontalAlignment: Text.AlignLeft
        font.family: caption.ring.fontFamily
        font.pixelSize: 13
        font.weight: Font.Medium
        color: caption.ring.previousCaptionPlaceholder ? caption.ring.secondary : caption.ring.primary
    }

    Text {
        objectName: "captionText"
        anchors.verticalCenter: parent.verticalCenter
        x: dot.x + dot.width + 8
        width: parent.width - x - (caption.trailing ? 8 + 17 + 8 : 14)
        opacity: caption.ring.captionTextChange
        text: caption.ring.captionText
        elide: Text.ElideLeft
        maximumLineCount: 1
        horizontalAlignment: Text.AlignLeft
        font.family: caption.ring.fontFamily
        font.pixelSize: 13
        font.weight: Font.Medium
        color: caption.ring.captionPlaceholder ? caption.ring.secondary : caption.ring.primary
    }

    Symbol {
        anchors.verticalCenter: parent.verticalCenter
        x: parent.width - 8 - width
        width: 20
        height: 20
        visible: caption.ring.sendPresence > 0
        scale: Math.max(0.00001, caption.ring.sendPresence)
        opacity: Math.min(1, caption.ring.sendPresence)
        name: "arrow.up.circle.fill"
        color: caption.ring.accent
    }

    Symbol {
        id: close
        anchors.verticalCenter: parent.verticalCenter
        x: parent.width - 8 - width
        width: 20
        height: 20
        visible: caption.ring.closePresence > 0
        scale: Math.max(0.00001, caption.ring.closePresence)
        opacity: Math.min(1, caption.ring.closePresence)
        name: "xmark.circle.fill"
        color: caption.ring.secondary
        MouseArea {
            anchors.fill: parent
            enabled: caption.ring.canClose
            onClicked: caption.ring.captionClose()
        }
    }
}
