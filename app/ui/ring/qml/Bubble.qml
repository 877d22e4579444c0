// SPDX-License-Identifier: MIT
// One bubble: glass, then a figure (symbol, value, label), a button's symbol or the microphone.
import QtQuick
import Pippet.Ring

Item {
    id: cell
    property QtObject bubble
    property QtObject ring
    readonly property color foreground: bubble.white ? "white" : ring.primary
    // The tint blends from the previous one while a toggle changes it.
    readonly property color tintColor: blend(tintOf(bubble.previousTint), tintOf(bubble.tint), bubble.tintChange)

    function tintOf(tint) {
        return tint === 2 ? ring.red : tint === 1 ? ring.accent : Qt.rgba(0, 0, 0, 0)
    }
    function blend(from, to, t) {
        if (t >= 1) return to
        // Colour from whichever end has one, so a tint fades in rather than through black.
        const fromColor = from.a > 0 ? from : to
        const toColor = to.a > 0 ? to : from
        return Qt.rgba(fromColor.r + (toColor.r - fromColor.r) * t, fromColor.g + (toColor.g - fromColor.g) * t,
                       fromColor.b + (toColor.b - fromColor.b) * t, from.a + (to.a - from.a) * t)
    }

    objectName: "bubble"
    x: bubble.centerX - width / 2
    y: bubble.centerY - height / 2
    width: 58
    height: 58
    opacity: bubble.opacity
    visible: opacity > 0
    transform: [
        Scale { origin.x: 29; origin.y: 29; xScale: cell.bubble.scaleX; yScale: cell.bubble.scaleY },
        Translate { x: cell.bubble.shiftX; y: cell.bubble.shiftY }
    ]

    Glass {
        id: glass
        anchors.fill: parent
        tint: cell.tintColor
        glossy: cell.bubble.glossy
        light: cell.bubble.light
        hovering: cell.bubble.hovering
        dark: cell.ring.dark
    }

    // A pressed button brightens a little.
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "white"
        opacity: cell.bubble.pressed ? 0.08 : 0
    }

    // Information: symbol, figure, label.
    Column {
        visible: cell.bubble.kind === "info"
        anchors.centerIn: parent
        width: parent.width - 12
        spacing: 1
        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 10
            height: 10
            name: cell.bubble.symbol
            color: cell.ring.secondary
        }
        Item {
            width: parent.width
            height: value.implicitHeight
            clip: true
            // A new figure rises into place as the old one leaves upwards.
            Text {
                id: previous
                width: parent.width
                visible: cell.bubble.change < 1
                y: -cell.bubble.change * parent.height
                opacity: 1 - cell.bubble.change
                text: cell.bubble.previousValue
                horizontalAlignment: Text.AlignHCenter
                font.family: cell.ring.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                color: cell.ring.primary
            }
            Text {
                id: value
                objectName: "value-" + cell.bubble.item
                width: parent.width
                y: (1 - cell.bubble.change) * parent.height
                opacity: cell.bubble.change
                text: cell.bubble.value
                horizontalAlignment: Text.AlignHCenter
                font.family: cell.ring.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                color: cell.ring.primary
            }
        }
        Text {
            width: parent.width
            text: cell.bubble.label
            horizontalAlignment: Text.AlignHCenter
            font.family: cell.ring.fontFamily
            font.pixelSize: 8
            font.weight: Font.Medium
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 6
            color: cell.ring.secondary
        }
    }

    // Buttons and the microphone: one symbol, swapped by shrinking the old and growing the new.
    Item {
        anchors.fill: parent
        visible: cell.bubble.kind !== "info"
        Symbol {
            anchors.centerIn: parent
            visible: cell.bubble.change < 1 && cell.bubble.previousSymbol !== ""
            width: cell.bubble.symbolSize * 1.15
            height: width
            scale: 1 - 0.4 * cell.bubble.change
            opacity: 1 - cell.bubble.change
            name: cell.bubble.previousSymbol
            color: cell.foreground
        }
        Symbol {
            anchors.centerIn: parent
            visible: cell.bubble.mic === "symbol" || cell.bubble.mic === "speaking"
            width: cell.bubble.symbolSize * (cell.bubble.symbol === "" ? 30 / 18 : 1.15)
            height: width
            scale: 0.6 + 0.4 * cell.bubble.change
            // The variable-colour effect of the speaking symbol: a steady pulse.
            opacity: cell.bubble.mic === "speaking" ? 0.55 + 0.45 * Math.abs(Math.sin(cell.ring.time * 3))
                                                    : cell.bubble.change
            name: cell.bubble.symbol
            image: cell.ring.hostIcon
            color: cell.foreground
        }
    }

    // Level bars.
    Row {
        anchors.centerIn: parent
        spacing: 2.5
        visible: cell.bubble.mic === "bars" || cell.bubble.mic === "liveBars"
        opacity: cell.bubble.change
        scale: 0.6 + 0.4 * cell.bubble.change
        Repeater {
            model: 5
            Rectangle {
                required property int index
                anchors.verticalCenter: parent.verticalCenter
                width: 3.5
                height: cell.bubble.bars.length > index ? cell.bubble.bars[index] : 6
                radius: width / 2
                color: cell.foreground
            }
        }
    }

    // Recognising: a small turning ring of dots.
    Item {
        anchors.centerIn: parent
        width: 18
        height: 18
        visible: cell.bubble.mic === "progress"
        opacity: cell.bubble.change
        rotation: Math.floor(cell.ring.time * 12) * 45
        Repeater {
            model: 8
            Rectangle {
                required property int index
                width: 3
                height: 3
                radius: 1.5
                color: cell.foreground
                opacity: 0.25 + 0.75 * (index / 7)
                x: 9 + 7 * Math.cos(index * Math.PI / 4) - 1.5
                y: 9 + 7 * Math.sin(index * Math.PI / 4) - 1.5
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        // Enabled throughout, like the background: the bubble ignores presses while the ring is
        // not open.
        hoverEnabled: cell.bubble.interactive
        containmentMask: glass
        onPressed: cell.bubble.press()
        onReleased: cell.bubble.release()
        onCanceled: cell.bubble.release()
        onPositionChanged: (mouse) => cell.bubble.hover(mouse.x, mouse.y)
        onExited: cell.bubble.leave()
    }
}
