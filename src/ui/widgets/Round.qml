pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A large glyph in a square, for transport controls; faded while it has nothing to do.
Pressable {
    id: root

    property string icon
    property real size: 56

    width: root.size
    height: root.size
    pressedScale: 0.94
    focusRadius: Theme.radiusTile
    opacity: root.enabled ? 1 : 0.3

    Icon {
        anchors.centerIn: parent
        name: root.icon
        size: root.size * 0.6
    }
}
