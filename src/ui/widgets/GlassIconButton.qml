pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A round glass button with one glyph; filled with ink while selected. A new glyph cross-fades in.
Pressable {
    id: root

    property string icon
    property real size: Theme.controlHeight
    property real iconSize: root.size * 0.44
    property bool blur: false
    property bool selected: false
    property Item backdrop: null

    width: root.size
    height: root.size
    pressedScale: 0.94
    focusRadius: root.size / 2
    onIconChanged: {
        previous.name = current.name
        current.name = root.icon
        fade.restart()
    }

    // Light glass on the light paper is white on white: a faint ring draws the control's edge.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -1
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: Theme.hairline
        visible: !Theme.isDark
    }

    Glass {
        anchors.fill: parent
        shape: GlassShape.Circle
        blur: root.blur
        backdrop: root.backdrop
        color: root.selected ? Theme.ink : "transparent"
        outline: !root.selected

        Icon {
            id: previous

            anchors.centerIn: parent
            size: root.iconSize
            color: root.selected ? Theme.paper : Theme.ink
            opacity: 0
        }

        Icon {
            id: current

            anchors.centerIn: parent
            name: root.icon
            size: root.iconSize
            color: root.selected ? Theme.paper : Theme.ink
        }
    }

    ParallelAnimation {
        id: fade

        NumberAnimation { target: current; property: "opacity"; from: 0; to: 1; duration: Theme.fast }
        NumberAnimation { target: previous; property: "opacity"; from: 1; to: 0; duration: Theme.fast }
    }
}
