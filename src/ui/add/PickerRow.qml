pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A row of the pickers: a glyph, a title, a count (when above 0) and, when marked, a highlighted
// background and a check that fades in and out.
Pressable {
    id: root

    property string icon
    property string title
    property int count: 0
    property bool marked: false
    // Up and Down step from row to row, as in any list (Tab reaches the rows too); the list
    // scrolls to the row the keyboard lands on.
    readonly property bool pickerRow: true
    // Whether the row lies wholly inside its list's view; one scrolled out of it (or cut by its
    // edge) is left out of what assistive tools are shown, as it is out of sight. The keyboard
    // still reaches it, and reaching it scrolls it into view.
    property bool inView: true

    function step(forward: bool): bool {
        const next = root.nextItemInFocusChain(forward)
        if (!next || next.pickerRow !== true)
            return false
        next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        return true
    }

    height: 48
    pressedScale: 0.98
    hoverScale: 1
    accessibleName: root.title
    accessibleDescription: root.count > 0 ? String(root.count) : ""
    focusRadius: Theme.radiusSmall
    focusInset: true
    // The row in force is announced as checked.
    checkable: true
    checked: root.marked
    Accessible.ignored: !root.inView
    Keys.onUpPressed: event => event.accepted = root.step(false)
    Keys.onDownPressed: event => event.accepted = root.step(true)

    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusSmall
        color: Theme.selection
        opacity: root.marked ? 1 : (root.hovered ? 0.5 : 0)

        Behavior on opacity {
            NumberAnimation { duration: Theme.fast }
        }
    }

    Icon {
        id: glyph

        x: 12
        anchors.verticalCenter: parent.verticalCenter
        name: root.icon
        size: 20
    }

    KText {
        anchors.left: glyph.right
        anchors.leftMargin: 12
        anchors.right: number.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        textStyle: TextStyle.BodyLarge
        elide: Text.ElideRight
    }

    KText {
        id: number

        anchors.right: check.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        visible: root.count > 0
        text: root.count
        textStyle: TextStyle.BodyMedium
        color: Theme.secondaryText
    }

    Icon {
        id: check

        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        name: "check_mark"
        size: 18
        opacity: root.marked ? 1 : 0

        Behavior on opacity {
            NumberAnimation { duration: Theme.fast }
        }
    }
}
