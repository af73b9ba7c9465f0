pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A glass capsule holding a row of buttons, normally GroupIcons.
Glass {
    id: root

    default property alias buttons: row.data
    property real groupHeight: Theme.controlHeight

    shape: GlassShape.Capsule
    height: root.groupHeight
    width: row.implicitWidth + 8

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 0
    }
}
