pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// The one container of every dialog and picker: a centred dialog in a window at least 700 wide,
// a sheet rising from the bottom edge in a narrower one. The content is built from `builder`
// with the sheet's `answer`; resolving the answer closes the sheet, and closing it any other way
// answers undefined. The keyboard focus moves into the sheet when it opens (to what the content
// focuses itself, else its first control), Escape closes it, and the focus returns where it was.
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

    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 22 - root.ringSpace
    topPadding: (root.dialog ? 18 : 12) - root.ringSpace
    width: root.dialog ? Math.min(Theme.dialogMaxWidth, root.windowWidth - 32) : root.windowWidth
    height: root.expand ? root.maxHeight : Math.min(root.maxHeight, frame.implicitHeight + root.topPadding + root.bottomPadding + (root.dialog ? 0 : 8))
    x: root.dialog ? Math.round((root.windowWidth - root.width) / 2) : 0
    y: root.dialog ? Math.round((root.windowHeight - root.height) / 2) : root.windowHeight - root.height * (1 - root.sunk)

    onOpened: root.focusContent()
    onClosed: {
        if (root.returnFocus)
            root.returnFocus.forceActiveFocus()
        root.answer.resolve(undefined)
        root.destroy()
    }

    Overlay.modal: Rectangle {
        color: Theme.isDark ? Qt.rgba(0, 0, 0, 0.55) : Qt.rgba(0, 0, 0, 0.22)

        Behavior on opacity {
            NumberAnimation { duration: Theme.normal }
        }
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

    contentItem: Item {
        id: frame

        implicitHeight: holder.implicitHeight + 2 * root.ringSpace
        clip: true

        Item {
            id: holder

            x: root.ringSpace
            y: root.ringSpace
            width: frame.width - 2 * root.ringSpace
            height: frame.height - 2 * root.ringSpace
            implicitHeight: holder.childrenRect.height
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
        if (item)
            item.width = Qt.binding(() => holder.width)
        root.returnFocus = root.parent ? root.parent.Window.activeFocusItem : null
        root.open()
    }
}
