pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A stadium with a glyph, a label and a count; a selected chip is filled with ink.
Pressable {
    id: root

    property string label
    property string icon
    property int count: -1
    property bool selected: false
    // Only a line around it, for what is offered rather than there (a suggested tag).
    property bool outlined: false
    property real chipHeight: 36

    readonly property color contentColor: root.selected ? Theme.paper : Theme.ink

    height: root.chipHeight
    width: row.implicitWidth + 28
    pressedScale: 0.94
    // A long press is answered only where the chip is given something to do with it (set
    // longPressable beside onLongPressed); otherwise holding a chip still taps it.
    secondaryClickable: true
    accessibleName: root.label !== "" ? root.label : root.tooltip
    accessibleDescription: root.count >= 0 ? String(root.count) : ""
    // A chip is a filter that is on or off.
    checkable: true
    checked: root.selected
    focusRadius: root.chipHeight / 2

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.selected ? Theme.ink : (root.outlined ? "transparent" : Theme.glassStrong)
        border.width: root.selected ? 0 : 1
        border.color: root.outlined ? Theme.alpha(Theme.ink, 0.3) : Theme.alpha(Theme.hairline, 0.5)

        Behavior on color {
            ColorAnimation { duration: Theme.fast }
        }

        Row {
            id: row

            anchors.centerIn: parent
            spacing: 6

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.icon !== ""
                name: root.icon
                size: 16
                color: root.contentColor
            }

            KText {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.label !== ""
                text: root.label
                textStyle: TextStyle.LabelMedium
                color: root.contentColor
            }

            KText {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.count >= 0
                text: root.count
                textStyle: TextStyle.LabelMedium
                color: root.contentColor
                opacity: 0.55
            }
        }
    }
}
