pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A disc with the Wi-Fi glyph and three rings that keep widening and fading, a third of a cycle
// apart: plain while nothing has been found, faint once something has. It moves only while it
// can be seen.
Item {
    id: root

    property bool searching: true
    // One cycle: where every ring is, shifted by a third for each.
    property real phase: 0
    readonly property real disc: 64

    objectName: "sendRadar"
    implicitWidth: 150
    implicitHeight: 150

    NumberAnimation on phase {
        from: 0
        to: 1
        duration: 2400
        loops: Animation.Infinite
        running: root.visible && root.Window.window !== null && root.Window.window.visible
    }

    Repeater {
        model: 3

        Rectangle {
            id: ring

            required property int index
            readonly property real t: (root.phase + ring.index / 3) % 1

            anchors.centerIn: parent
            width: root.disc + (root.width - root.disc) * ring.t
            height: ring.width
            radius: ring.width / 2
            color: "transparent"
            border.width: 1.5
            border.color: Theme.ink
            opacity: (1 - ring.t) * (root.searching ? 0.45 : 0.12)
        }
    }

    Rectangle {
        anchors.centerIn: parent
        width: root.disc
        height: root.disc
        radius: root.disc / 2
        color: Theme.fill

        Icon {
            anchors.centerIn: parent
            name: "wifi"
            size: 30
        }
    }
}
