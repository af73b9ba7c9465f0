pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// A floating glass menu, 260 wide, hung below or above its anchor (window coordinates). Entries
// are MenuEntry objects or plain objects with the same fields; an entry without title and action
// is a separator. A tap closes the menu first, then runs the entry's action.
// From the keyboard: the focus is on the first entry when the menu opens, the arrow keys (and Tab)
// move it, Enter or Space chooses, Escape closes; the focus then returns where it was.
// A Menu rather than a plain popup only so that assistive tools meet a menu, not a dialog; the
// entries are this file's own rows, not menu items.
Menu {
    id: root

    required property Answer answer
    required property var entries
    required property rect anchorRect
    readonly property real windowWidth: root.parent ? root.parent.width : 0
    readonly property real windowHeight: root.parent ? root.parent.height : 0
    readonly property int separatorCount: root.entries.filter(e => root.isSeparator(e)).length
    readonly property var place: OverlayGeometry.menuPlace(root.anchorRect, root.windowWidth, root.windowHeight,
                                                           root.entries.length - root.separatorCount, root.separatorCount)
    readonly property bool anyChecked: root.entries.some(e => !!e.checked)
    readonly property bool alignRight: root.anchorRect.x + root.anchorRect.width / 2 > root.windowWidth / 2
    property var chosen: null
    // What had the keyboard focus before the menu opened; it gets it back.
    property Item returnFocus: null

    // Answered from elsewhere (the screen that opened it went away): it closes, choosing nothing.
    property Connections answered: Connections {
        target: root.answer

        function onFinished() {
            if (root.chosen === null)
                root.close()
        }
    }

    function isSeparator(entry: var): bool {
        return !entry || ((!entry.title || entry.title === "") && !entry.action)
    }

    function choose(entry: var) {
        root.chosen = entry
        root.close()
    }

    // The next entry (not a separator) from `from` in direction `step`, wrapping around.
    function focusEntry(from: int, step: int) {
        const count = root.entries.length
        for (let n = 0, i = from; n < count; ++n, i += step) {
            i = (i + count) % count
            if (!root.isSeparator(root.entries[i])) {
                list.positionViewAtIndex(i, ListView.Contain)
                const row = list.itemAtIndex(i)
                if (row)
                    row.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }

    modal: true
    dim: false
    focus: true
    padding: 6
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Theme.menuWidth
    height: Math.min(list.contentHeight + root.topPadding + root.bottomPadding, root.place.maxHeight)
    x: root.place.x
    y: root.place.above ? root.place.y - root.height : root.place.y
    transformOrigin: root.place.above ? (root.alignRight ? Popup.BottomRight : Popup.BottomLeft)
                                      : (root.alignRight ? Popup.TopRight : Popup.TopLeft)

    onOpened: root.focusEntry(0, 1)
    onClosed: {
        if (root.returnFocus)
            root.returnFocus.forceActiveFocus()
        const entry = root.chosen
        root.answer.resolve(entry ? entry.title : undefined)
        if (entry && entry.action)
            entry.action()
        root.destroy()
    }

    Overlay.modal: Item {
        Accessible.role: Accessible.Pane
        Accessible.name: "menu"
    }

    // Dense enough that no text behind the menu reads through its entries.
    background: Glass {
        shape: GlassShape.Rect
        radius: 18
        color: Theme.menu
        shadow: true
    }

    contentItem: ListView {
        id: list

        clip: true
        interactive: list.contentHeight > list.height
        boundsBehavior: Flickable.StopAtBounds
        model: root.entries
        implicitHeight: list.contentHeight
        ScrollBar.vertical: KScrollBar {}

        delegate: Item {
            id: row

            required property var modelData
            required property int index
            readonly property bool separator: root.isSeparator(row.modelData)

            width: ListView.view.width
            height: row.separator ? Theme.menuSeparatorHeight : Theme.menuRowHeight
            activeFocusOnTab: !row.separator
            Accessible.role: Accessible.MenuItem
            Accessible.name: row.separator ? "" : row.modelData.title
            Accessible.ignored: row.separator
            Accessible.focusable: !row.separator
            Accessible.checkable: root.anyChecked
            Accessible.checked: !row.separator && !!row.modelData.checked
            Accessible.onPressAction: if (!row.separator) root.choose(row.modelData)
            Keys.onPressed: function(event) {
                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                    root.choose(row.modelData)
                } else if (event.key === Qt.Key_Down) {
                    root.focusEntry(row.index + 1, 1)
                } else if (event.key === Qt.Key_Up) {
                    root.focusEntry(row.index - 1, -1)
                } else if (event.key === Qt.Key_Home) {
                    root.focusEntry(0, 1)
                } else if (event.key === Qt.Key_End) {
                    root.focusEntry(root.entries.length - 1, -1)
                } else {
                    return
                }
                event.accepted = true
            }

            Rectangle {
                visible: row.separator
                anchors.verticalCenter: parent.verticalCenter
                x: 10
                width: parent.width - 20
                height: 1
                color: Theme.hairline
            }

            Rectangle {
                visible: !row.separator
                anchors.fill: parent
                radius: 12
                color: hover.hovered ? Theme.selection : "transparent"
            }

            FocusRing {
                control: row
                controlRadius: 12
                inset: true
            }

            Icon {
                visible: !row.separator && !!row.modelData.checked
                anchors.verticalCenter: parent.verticalCenter
                x: 10
                name: "check_mark"
                size: 16
            }

            KText {
                objectName: "menuEntryTitle"
                visible: !row.separator
                anchors.verticalCenter: parent.verticalCenter
                x: root.anyChecked ? 34 : 14
                width: parent.width - x - (rowIcon.visible ? 44 : 14)
                text: row.separator ? "" : row.modelData.title
                textStyle: row.separator || !row.modelData.destructive ? TextStyle.BodyLarge : TextStyle.TitleMedium
                textSize: 16
                // The menu keeps its width; a long title ("Отправить на устройство") is set a
                // little smaller rather than cut.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 13
            }

            Icon {
                id: rowIcon

                visible: !row.separator && !!row.modelData.icon
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: 14
                name: row.separator || !row.modelData.icon ? "" : row.modelData.icon
                size: 19
            }

            HoverHandler {
                id: hover

                enabled: !row.separator
                cursorShape: Qt.PointingHandCursor
            }

            TapHandler {
                enabled: !row.separator
                onTapped: root.choose(row.modelData)
            }
        }
    }

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.fast }
            NumberAnimation { property: "scale"; from: 0.7; to: 1; duration: Theme.normal; easing.type: Easing.OutBack; easing.overshoot: 1.0 }
        }
    }

    exit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; to: 0; duration: Theme.fast }
            NumberAnimation { property: "scale"; to: 0.7; duration: Theme.fast; easing.type: Easing.InCubic }
        }
    }

    Component.onCompleted: {
        root.returnFocus = root.parent ? root.parent.Window.activeFocusItem : null
        root.open()
    }
}
