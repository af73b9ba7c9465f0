pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The main action: an ink stadium with the label in paper. Disabled, it is faded and ignores taps.
Pressable {
    id: root

    property string label
    property string icon
    property real buttonHeight: Theme.buttonHeight
    property bool expand: false

    height: root.buttonHeight
    implicitWidth: row.implicitWidth + root.buttonHeight
    width: root.expand && root.parent ? root.parent.width : root.implicitWidth
    pressedScale: 0.96
    accessibleName: root.label !== "" ? root.label : root.tooltip
    focusRadius: root.buttonHeight / 2
    opacity: root.enabled ? 1 : 0.35

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.ink

        Row {
            id: row

            anchors.centerIn: parent
            spacing: 8

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.icon !== ""
                name: root.icon
                size: 18
                color: Theme.paper
            }

            KText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.label
                textStyle: TextStyle.TitleSmall
                textSize: 16
                color: Theme.paper
            }
        }
    }
}
