pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// A tap area with pointer feedback: it shrinks while pressed, grows a touch under the pointer and
// springs back. Only an area that answers taps or long presses reacts and shows the hand cursor.
// (The desktop has no haptic engine, so `haptic` only records the intent.)
Item {
    id: root

    default property alias content: body.data
    property bool tappable: true
    property bool longPressable: false
    property bool secondaryClickable: false
    property real pressedScale: 0.94
    property bool haptic: true
    property string tooltip
    readonly property bool interactive: root.enabled && (root.tappable || root.longPressable)
    readonly property bool pressed: area.pressed && root.interactive && !area.longPressed
    readonly property bool hovered: area.containsMouse && root.interactive
    readonly property alias body: body

    signal tapped()
    signal longPressed()
    // The pointer's position in window coordinates, for a menu opened at it.
    signal secondaryTapped(point position)

    Accessible.role: Accessible.Button
    Accessible.name: root.tooltip
    Accessible.onPressAction: root.tapped()

    Item {
        id: body

        width: root.width
        height: root.height
        transformOrigin: Item.Center
        scale: root.pressed ? root.pressedScale : (root.hovered ? 1.02 : 1.0)

        Behavior on scale {
            SpringAnimation {
                spring: 6
                damping: 0.32
                epsilon: 0.002
            }
        }
    }

    MouseArea {
        id: area

        property bool longPressed: false

        anchors.fill: parent
        enabled: root.interactive || root.secondaryClickable
        hoverEnabled: root.interactive || root.tooltip !== ""
        acceptedButtons: root.secondaryClickable ? (Qt.LeftButton | Qt.RightButton) : Qt.LeftButton
        cursorShape: root.interactive ? Qt.PointingHandCursor : Qt.ArrowCursor
        pressAndHoldInterval: 500
        onPressed: function(mouse) {
            area.longPressed = false
            if (mouse.button === Qt.RightButton) {
                const p = area.mapToItem(null, mouse.x, mouse.y)
                root.secondaryTapped(Qt.point(p.x, p.y))
            }
        }
        onPressAndHold: function(mouse) {
            if (mouse.button === Qt.LeftButton && root.longPressable) {
                area.longPressed = true
                root.longPressed()
            }
        }
        onClicked: function(mouse) {
            if (mouse.button === Qt.LeftButton && !area.longPressed && root.tappable && root.interactive)
                root.tapped()
        }
    }

    ToolTip.visible: root.tooltip !== "" && area.containsMouse && !area.pressed
    ToolTip.delay: Theme.tooltipDelay
    ToolTip.text: root.tooltip
}
