pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// The one container of every dialog and picker: a centred dialog in a window at least 700 wide,
// a sheet rising from the bottom edge in a narrower one. The content is built from `builder`
// with the sheet's `answer`; resolving the answer closes the sheet, and closing it any other way
// answers undefined. The keyboard focus moves into the sheet when it opens (to what the content
// focuses itself, else its first control), Escape closes it, and the focus returns where it was.
// A sheet that comes unasked (`leavesFocus`) and opens over another leaves the keyboard there; it
// takes it once the sheets below have closed.
// Content taller than the room scrolls: a content that keeps parts of itself in view (a header,
// buttons) declares `room`, sizes itself to its parent's height and scrolls the rest itself; any
// other scrolls whole, with the wheel, by dragging, and to the control the keyboard moves to.
Popup {
    id: root

    required property Answer answer
    required property Component builder
    property bool expand: false
    // Given to the content besides the answer.
    property var contentProperties: ({})
    // How far a sheet is sunk below its place, as a share of its height: it rises and sinks through
    // this rather than through y, so that y keeps following the content's height, which columns
    // settle only after the sheet has begun to rise.
    property real sunk: 0
    readonly property real windowWidth: root.parent ? root.parent.width : 0
    readonly property real windowHeight: root.parent ? root.parent.height : 0
    readonly property bool dialog: OverlayGeometry.isDialog(root.windowWidth)
    readonly property real maxHeight: OverlayGeometry.sheetMaxHeight(root.windowWidth, root.windowHeight, root.expand)
    // What had the keyboard focus before the sheet opened; it gets it back.
    property Item returnFocus: null
    // Opened over another sheet, this one leaves the keyboard where it is.
    property bool leavesFocus: false
    // It opened over another sheet and left the keyboard there; it takes it when they are gone.
    property bool waitsForFocus: false
    // How many sheets were open when this one opened.
    property int level: 0
    // A sheet opened later is open above this one. The window's wheel routing takes a modal sheet
    // below for the top one and swallows the wheel meant for the top sheet's lists, so a covered
    // sheet is not modal: the sheet above keeps the pointer from it anyway, and a press outside
    // the sheet above closes that one only.
    readonly property bool covered: Overlays.openSheets > root.level + 1
    // What `builder` made.
    property Item content: null
    // What a screen reader calls the sheet: its content's `sheetTitle`, else its `title`.
    readonly property string title: {
        const content = root.content
        if (!content)
            return ""
        const named = content["sheetTitle"] ?? content["title"]
        return typeof named === "string" ? named : ""
    }
    // The content keeps its own parts in view and scrolls the rest itself.
    readonly property bool scrollsItself: root.content !== null && ("room" in root.content)
    // The clip around the content leaves this much room on every side, so the focus ring of a
    // control as wide as the sheet is not cut; the padding is smaller by as much.
    readonly property real ringSpace: Theme.focusRingGap + Theme.focusRingWidth

    function focusContent() {
        const focused = holder.Window.activeFocusItem
        for (let p = focused; p; p = p.parent) {
            if (p === holder)
                return
        }
        const first = holder.nextItemInFocusChain(true)
        for (let p = first; p; p = p.parent) {
            if (p === holder) {
                first.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }

    modal: !root.covered
    dim: true
    focus: !root.waitsForFocus
    closePolicy: root.covered ? Popup.CloseOnEscape : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 22 - root.ringSpace
    topPadding: (root.dialog ? 18 : 12) - root.ringSpace
    width: root.dialog ? Math.min(Theme.dialogMaxWidth, root.windowWidth - 32) : root.windowWidth
    height: root.expand ? root.maxHeight : Math.min(root.maxHeight, frame.implicitHeight + root.topPadding + root.bottomPadding + (root.dialog ? 0 : 8))
    x: root.dialog ? Math.round((root.windowWidth - root.width) / 2) : 0
    y: root.dialog ? Math.round((root.windowHeight - root.height) / 2) : root.windowHeight - root.height * (1 - root.sunk)

    onTitleChanged: AccessibleRole.set(frame.parent, Accessible.Dialog, root.title)
    onOpened: {
        if (!root.waitsForFocus)
            root.focusContent()
    }
    onClosed: {
        Overlays.openSheets -= 1
        if (root.returnFocus)
            root.returnFocus.forceActiveFocus()
        root.answer.resolve(undefined)
        Overlays.sheetClosed()
        root.destroy()
    }

    Overlay.modal: Rectangle {
        color: Theme.isDark ? Qt.rgba(0, 0, 0, 0.55) : Qt.rgba(0, 0, 0, 0.22)

        Behavior on opacity {
            NumberAnimation { duration: Theme.normal }
        }
    }

    // A covered sheet dims as it did.
    Overlay.modeless: Rectangle {
        color: Theme.isDark ? Qt.rgba(0, 0, 0, 0.55) : Qt.rgba(0, 0, 0, 0.22)
    }

    background: Item {
        GlassShadow {
            x: -spread
            y: -spread
            width: parent.width + 2 * spread
            height: parent.height + 2 * spread
            spread: 36
            offsetY: 12
            radius: Theme.radiusSheet
            color: Theme.shadow
            visible: root.dialog
        }

        Rectangle {
            width: parent.width
            // A sheet's lower corners run off the window's edge.
            height: parent.height + (root.dialog ? 0 : Theme.radiusSheet)
            radius: Theme.radiusSheet
            color: Theme.paper
            border.width: Theme.isDark ? 1 : 0
            border.color: Theme.hairline
        }

        Rectangle {
            visible: !root.dialog
            anchors.horizontalCenter: parent.horizontalCenter
            y: 6
            width: 38
            height: 5
            radius: 2.5
            color: Theme.hairline
        }
    }

    contentItem: Flickable {
        id: frame

        objectName: "sheetScroller"
        implicitHeight: holder.implicitHeight + 2 * root.ringSpace
        contentWidth: frame.width
        // A content that scrolls itself fits the room; any other scrolls here when taller.
        contentHeight: root.scrollsItself ? frame.height : Math.max(frame.height, holder.implicitHeight + 2 * root.ringSpace)
        interactive: frame.contentHeight > frame.height + 0.5
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ScrollBar.vertical: KScrollBar {}

        Item {
            id: holder

            x: root.ringSpace
            y: root.ringSpace
            width: frame.width - 2 * root.ringSpace
            // The room the content is given: what shows of the sheet, so a content that sizes
            // itself to it keeps its header and buttons in view.
            height: frame.height - 2 * root.ringSpace
            implicitHeight: root.content ? root.content.implicitHeight : 0
        }
    }

    // The keyboard moved to a control out of view: the content scrolls to show it.
    Connections {
        target: root.Window.window
        enabled: frame.interactive

        function onActiveFocusItemChanged() {
            const item = root.Window.window ? root.Window.window.activeFocusItem : null
            let inside = false
            for (let p = item; p && !inside; p = p.parent)
                inside = p === holder
            if (!inside)
                return
            const top = item.mapToItem(holder, 0, 0).y + root.ringSpace
            const margin = 8
            const highest = Math.max(0, frame.contentHeight - frame.height)
            if (top - margin < frame.contentY)
                frame.contentY = Math.max(0, top - margin)
            else if (top + item.height + margin > frame.contentY + frame.height)
                frame.contentY = Math.min(highest, top + item.height + margin - frame.height)
        }
    }

    // The sheets below have closed: one that left them the keyboard takes it now.
    Connections {
        target: Overlays
        enabled: root.waitsForFocus

        function onSheetClosed() {
            if (Overlays.openSheets !== 1 || !root.opened)
                return
            root.waitsForFocus = false
            root.returnFocus = root.parent ? root.parent.Window.activeFocusItem : null
            root.forceActiveFocus()
            root.focusContent()
        }
    }

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.fast }
            NumberAnimation {
                property: root.dialog ? "scale" : "sunk"
                from: root.dialog ? 0.94 : 1
                to: root.dialog ? 1 : 0
                duration: Theme.slow
                easing.type: Easing.OutBack
                easing.overshoot: 0.8
            }
        }
    }

    exit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; to: 0; duration: Theme.fast }
            NumberAnimation {
                property: root.dialog ? "scale" : "sunk"
                to: root.dialog ? 0.96 : 1
                duration: Theme.normal
                easing.type: Easing.InCubic
            }
        }
    }

    Connections {
        target: root.answer

        function onFinished() {
            root.close()
        }
    }

    Component.onCompleted: {
        const properties = Object.assign({ answer: root.answer }, root.contentProperties)
        const item = root.builder.createObject(holder, properties)
        if (item) {
            item.width = Qt.binding(() => holder.width)
            if ("room" in item)
                item.height = Qt.binding(() => Math.min(item.implicitHeight, holder.height))
            root.content = item
        }
        root.level = Overlays.openSheets
        // The popup's own item is what assistive tools meet: a dialog named by the sheet's title.
        AccessibleRole.set(frame.parent, Accessible.Dialog, root.title)
        root.waitsForFocus = root.leavesFocus && Overlays.openSheets > 0
        if (!root.waitsForFocus)
            root.returnFocus = root.parent ? root.parent.Window.activeFocusItem : null
        Overlays.openSheets += 1
        root.open()
    }
}
