pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The thin line between the groups of a picker's rows.
Item {
    height: 13

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        x: 12
        width: parent.width - 24
        height: 1
        color: Theme.hairline
    }
}
