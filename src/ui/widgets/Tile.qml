pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Kavrel

// A figure over its label, taking an equal share of its row.
Rectangle {
    id: root

    property string value
    property string label

    Layout.fillWidth: true
    Layout.preferredWidth: 1
    implicitHeight: 78
    radius: Theme.radiusTile
    color: Theme.fill
    Accessible.role: Accessible.StaticText
    Accessible.name: root.value + " " + root.label

    Column {
        anchors.centerIn: parent
        width: parent.width - 20
        spacing: 2

        KText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.value
            textStyle: TextStyle.HeadlineMedium
        }

        KText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.label
            textStyle: TextStyle.BodySmall
        }
    }
}
