pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The overlay on a card's picture: the source at top left; selection or favourite at top right;
// the duration at bottom right.
Item {
    id: root

    property string sourceIcon
    property string durationText
    property bool favorite: false
    property bool selected: false
    property bool selecting: false

    Rectangle {
        x: 8
        y: 8
        width: 26
        height: 26
        radius: 13
        color: Theme.glassStrong
        border.width: 1
        border.color: Theme.glassEdge

        Icon {
            anchors.centerIn: parent
            name: root.sourceIcon
            size: 14
        }
    }

    Rectangle {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        width: 26
        height: 26
        radius: 13
        visible: root.selected || root.selecting || root.favorite
        color: root.selected ? Theme.ink : (root.selecting ? "transparent" : Theme.glassStrong)
        border.width: root.selecting && !root.selected ? 2 : 1
        border.color: root.selecting && !root.selected ? "#FFFFFF" : Theme.glassEdge

        Icon {
            anchors.centerIn: parent
            visible: root.selected || (!root.selecting && root.favorite)
            name: root.selected ? "check_mark" : "heart_solid"
            size: 14
            color: root.selected ? Theme.paper : Theme.ink
        }
    }

    DurationBadge {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        visible: root.durationText !== ""
        text: root.durationText
    }
}
