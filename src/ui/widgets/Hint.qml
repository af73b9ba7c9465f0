pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A short explanation centred on a quiet box.
Rectangle {
    id: root

    property string text

    implicitHeight: label.implicitHeight + 24
    implicitWidth: 320
    radius: Theme.radiusTile
    color: Theme.fill

    KText {
        id: label

        anchors.fill: parent
        anchors.margins: 12
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.text
        textStyle: TextStyle.BodySmall
        Accessible.role: Accessible.StaticText
        Accessible.name: root.text
    }
}
