pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// A tap area with pointer feedback: it shrinks while pressed, grows a touch under the pointer and
// springs back. Only an area that answers taps or long presses reacts and shows the hand cursor.
// (The desktop has no haptic engine, so `haptic` only records the intent.)
//
// It is also the one place where every control becomes usable without a pointer: it takes the
// keyboard focus with Tab, answers Enter and Space like a tap and the menu key like a secondary
// click, shows a focus ring while the keyboard drives, and tells assistive technology what it is
// (`accessibleRole`), what it is called (its label, else its tooltip) and whether it is checked.
Item {
    id: root

    default property alias content: body.data
    property bool tappable: true
    property bool longPressable: false
    property bool secondaryClickable: false
    property real pressedScale: 0.94
    // A small control grows a touch under the pointer; a row keeps its size, or its icon and text
    // would shift sideways as the pointer passes.
    property real hoverScale: 1.02
    property bool haptic: true
    property string tooltip
    // What a screen reader says: the visible label, which the controls with one set; else the tooltip.
    property string accessibleName: root.tooltip
    property string accessibleDescription
    property int accessibleRole: Accessible.Button
    // A control that stands for an on/off state (a selected row, the current tab) says so.
    property bool checkable: false
    property bool checked: false
    // The ring follows the control's corners; rows that fill a clipped list draw it inside.
    property real focusRadius: Theme.focusRingRadius
    property bool focusInset: false
    // A control reached with the keyboard is scrolled into sight (FocusReveal), unless its own view
    // does that.
    property bool revealOnFocus: true
    readonly property bool interactive: root.enabled && (root.tappable || root.longPressable)
    readonly property bool pressed: area.pressed && root.interactive && !area.longPressed
    readonly property bool hovered: area.containsMouse && root.interactive
    readonly property alias body: body

    signal tapped()
    signal longPressed()
    // The pointer's position in window coordinates, for a menu opened at it.
    signal secondaryTapped(point position)

    // A tap that came from the keyboard or from assistive technology.
    function activate() {
        if (root.interactive && root.tappable)
            root.tapped()
    }

    activeFocusOnTab: root.interactive
    FocusReveal.enabled: root.revealOnFocus

    Accessible.role: root.accessibleRole
    Accessible.name: root.accessibleName
    Accessible.description: root.accessibleDescription
    Accessible.focusable: root.interactive
    Accessible.checkable: root.checkable
    Accessible.checked: root.checkable && root.checked
    Accessible.onPressAction: root.activate()
    // A check box, radio button or switch offers "Toggle" first, and assistive tools run the first
    // action: it does what a tap does.
    Accessible.onToggleAction: root.activate()

    Keys.onPressed: function(event) {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
            return
        const press = event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space
        const menu = event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))
        if (press && root.interactive && root.tappable) {
            event.accepted = true
            if (!event.isAutoRepeat)
                root.tapped()
        } else if (menu && root.secondaryClickable) {
            event.accepted = true
            const p = root.mapToItem(null, root.width / 2, root.height / 2)
            root.secondaryTapped(Qt.point(p.x, p.y))
        }
    }

    Item {
        id: body

        width: root.width
        height: root.height
        transformOrigin: Item.Center
        scale: root.pressed ? root.pressedScale : (root.hovered ? root.hoverScale : 1.0)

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
        // Pressed since the pointer came: what the press opened (a menu) is not covered by the
        // tooltip, which waits until the pointer has left and comes back.
        property bool tipDone: false

        anchors.fill: parent
        enabled: root.interactive || root.secondaryClickable
        hoverEnabled: root.interactive || root.tooltip !== ""
        acceptedButtons: root.secondaryClickable ? (Qt.LeftButton | Qt.RightButton) : Qt.LeftButton
        cursorShape: root.interactive ? Qt.PointingHandCursor : Qt.ArrowCursor
        pressAndHoldInterval: 500
        onContainsMouseChanged: if (!area.containsMouse) area.tipDone = false
        onPressed: function(mouse) {
            area.tipDone = true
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
            } else {
                // Not taken: the release still counts as a tap.
                mouse.accepted = false
            }
        }
        onClicked: function(mouse) {
            if (mouse.button === Qt.LeftButton && !area.longPressed && root.tappable && root.interactive)
                root.tapped()
        }
    }

    FocusRing {
        control: root
        controlRadius: root.focusRadius
        inset: root.focusInset
    }

    ToolTip.visible: root.tooltip !== "" && area.containsMouse && !area.pressed && !area.tipDone
    ToolTip.delay: Theme.tooltipDelay
    ToolTip.text: root.tooltip
}
