pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A caption still loading: two quiet bars, the second shorter, breathing.
Column {
    id: root

    spacing: 8
    width: 200

    SequentialAnimation on opacity {
        running: root.visible
        loops: Animation.Infinite
        NumberAnimation { from: 1; to: 0.45; duration: 900; easing.type: Easing.InOutSine }
        NumberAnimation { from: 0.45; to: 1; duration: 900; easing.type: Easing.InOutSine }
    }

    Rectangle {
        width: root.width
        height: 12
        radius: 6
        color: Theme.fill
    }

    Rectangle {
        width: root.width * 0.6
        height: 12
        radius: 6
        color: Theme.fill
    }
}
