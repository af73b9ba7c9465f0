pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A category in the overview's grid: its glyph with a round mosaic of its first videos at the
// right, and under them the label and how many items it holds. A key the program cannot show
// leaves an empty cell.
Pressable {
    id: root

    property string icon
    property string title
    property string subtitle
    property var sample: []
    // Opaque, so the mosaic's frames and corners match the tile exactly.
    readonly property color tileColor: Qt.tint(Theme.paper, root.hovered ? Theme.alpha(Theme.selection, 0.7) : Theme.fill)
    property bool blank: false

    height: 112
    tappable: !root.blank
    pressedScale: 0.97
    accessibleName: root.title
    accessibleDescription: root.subtitle
    // An empty cell is nothing to a screen reader.
    accessibleRole: root.blank ? Accessible.NoRole : Accessible.Button
    focusRadius: Theme.radiusTile

    Rectangle {
        anchors.fill: parent
        visible: !root.blank
        radius: Theme.radiusTile
        color: root.tileColor

        Behavior on color {
            ColorAnimation { duration: Theme.fast }
        }

        Rectangle {
            x: 14
            y: 14
            width: 36
            height: 36
            radius: 18
            color: Theme.paper

            Icon {
                anchors.centerIn: parent
                name: root.icon
                size: 18
            }
        }

        Mosaic {
            anchors.right: parent.right
            anchors.rightMargin: 12
            y: 12
            videos: root.sample
            size: 40
            round: true
            frame: root.tileColor
        }

        Column {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            spacing: 0

            KText {
                width: parent.width
                text: root.title
                textStyle: TextStyle.TitleSmall
            }

            KText {
                width: parent.width
                text: root.subtitle
                textStyle: TextStyle.BodySmall
            }
        }
    }
}
