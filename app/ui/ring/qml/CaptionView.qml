// SPDX-License-Identifier: MIT
// The voice caption: a dot, the text and the send symbol or the close button.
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

    // A transcript is one line cut at its head, so its newest words stay in view. A message (an
    // error, a status, a placeholder) is read from its first word: it wraps onto a second line and
    // its letters shrink until it fits, and only what still does not fit is cut at its end.
    component CaptionText: Text {
        property bool message
        anchors.verticalCenter: parent.verticalCenter
        x: dot.x + dot.width + 8
        width: parent.width - x - (caption.trailing ? 8 + 17 + 8 : 14)
        height: parent.height - 6
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        wrapMode: message ? Text.Wrap : Text.NoWrap
        maximumLineCount: message ? 3 : 1
        elide: message ? Text.ElideRight : Text.ElideLeft
        fontSizeMode: message ? Text.Fit : Text.FixedSize
        minimumPixelSize: 9
        lineHeight: message ? 0.95 : 1
        font.family: caption.ring.fontFamily
        font.pixelSize: 13
        font.weight: Font.Medium
    }

    // A new text fades in over the one it replaces.
    CaptionText {
        objectName: "previousCaptionText"
        visible: caption.ring.captionTextChange < 1
        opacity: 1 - caption.ring.captionTextChange
        text: caption.ring.previousCaptionText
        message: caption.ring.previousCaptionMessage
        color: caption.ring.previousCaptionPlaceholder ? caption.ring.secondary : caption.ring.primary
    }

    CaptionText {
        objectName: "captionText"
        opacity: caption.ring.captionTextChange
        text: caption.ring.captionText
        message: caption.ring.captionMessage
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
