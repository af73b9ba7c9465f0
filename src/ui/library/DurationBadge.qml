pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The length of a video on its picture: a small dark capsule, smaller still when compact.
Rectangle {
    id: root

    property string text
    property bool compact: false

    width: label.implicitWidth + (root.compact ? 10 : 14)
    height: root.compact ? 18 : 22
    radius: height / 2
    color: Qt.rgba(0, 0, 0, 0.56)

    KText {
        id: label

        anchors.centerIn: parent
        text: root.text
        textStyle: root.compact ? TextStyle.LabelSmall : TextStyle.LabelMedium
        textSize: root.compact ? 10 : 12
        color: "#FFFFFF"
    }
}
