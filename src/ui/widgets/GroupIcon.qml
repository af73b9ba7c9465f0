pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// One glyph button inside a GlassButtonGroup; its tap tells where it is, so a menu can hang from it.
Pressable {
    id: root

    property string icon
    property real size: Theme.controlHeight

    signal activated(rect place)

    width: root.size
    height: root.size
    pressedScale: 0.94
    focusRadius: root.size / 2
    onTapped: {
        const p = root.mapToItem(null, 0, 0)
        root.activated(Qt.rect(p.x, p.y, root.width, root.height))
    }

    Icon {
        anchors.centerIn: parent
        name: root.icon
        size: root.size * 0.46
    }
}
