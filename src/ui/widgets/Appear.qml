pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The entrance of the n-th item of a list: after n × 28 ms (n up to 12) it fades in and rises from
// 6 % of its height below its place.
Item {
    id: root

    property int index: 0
    property bool active: true
    default property alias content: holder.data

    Item {
        id: holder

        width: root.width
        height: root.height
        opacity: root.active ? 0 : 1
        y: root.active ? root.height * 0.06 : 0
    }

    SequentialAnimation {
        running: root.active
        PauseAnimation { duration: Math.max(0, Math.min(12, root.index)) * 28 }
        ParallelAnimation {
            NumberAnimation { target: holder; property: "opacity"; to: 1; duration: 520; easing.type: Easing.OutCubic }
            NumberAnimation { target: holder; property: "y"; to: 0; duration: 520; easing.type: Easing.OutCubic }
        }
    }
}
