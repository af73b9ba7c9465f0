pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A section's title with an optional control at its right.
Item {
    id: root

    property string text
    default property alias trailing: slot.data

    implicitHeight: 36
    implicitWidth: 240

    KText {
        anchors.left: parent.left
        anchors.right: slot.left
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textStyle: TextStyle.TitleSmall
        Accessible.role: Accessible.Heading
        Accessible.name: root.text
    }

    Item {
        id: slot

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
