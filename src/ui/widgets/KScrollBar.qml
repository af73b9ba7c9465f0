pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// A thin scroll bar: an ink thumb at a quarter opacity, shown while scrolling or hovered.
ScrollBar {
    id: root

    padding: 3
    minimumSize: 0.06
    // The pointer's; the keyboard scrolls what it moves to.
    focusPolicy: Qt.NoFocus
    activeFocusOnTab: false
    contentItem: Rectangle {
        implicitWidth: root.hovered || root.pressed ? 7 : 5
        implicitHeight: 40
        radius: width / 2
        color: Theme.alpha(Theme.ink, 0.25)
        opacity: root.active ? 1 : 0

        Behavior on opacity {
            NumberAnimation { duration: Theme.normal }
        }
    }
    background: Item {}
    // A scroll bar offers "Increase" and "Decrease" to assistive tools; they move it by a step.
    Accessible.onIncreaseAction: root.increase()
    Accessible.onDecreaseAction: root.decrease()
}
