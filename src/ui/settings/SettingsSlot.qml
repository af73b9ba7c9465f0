pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// Where the shell opens the settings: in a wide window the standard sheet, in a narrow one a page
// that slides in over everything from the right ("Назад" or Escape closes it).
Item {
    id: root

    required property AppServices services
    property Imports imports: null
    property bool wide: true
    readonly property bool pageOpen: page.shown
    property bool sheetOpen: false

    // Focus goes back here once the page has left.
    signal closed()

    function open() {
        if (root.sheetOpen || page.shown)
            return
        if (root.wide) {
            root.sheetOpen = true
            Overlays.sheet(root, screen, false, { services: root.services, imports: root.imports, inSheet: true })
                .then(() => root.sheetOpen = false)
        } else {
            // One still sliding out goes now.
            if (page.content)
                page.content.destroy()
            const content = screen.createObject(holder, { services: root.services, imports: root.imports })
            content.width = Qt.binding(() => holder.width)
            content.height = Qt.binding(() => holder.height)
            content.closeRequested.connect(root.close)
            page.content = content
            page.shown = true
            content.forceActiveFocus()
        }
    }

    function close() {
        page.shown = false
    }

    // A page in a window grown wide gives way to the sheet at once, without sliding out.
    onWideChanged: {
        if (!root.wide || !page.shown)
            return
        sliding.enabled = false
        page.shown = false
        sliding.enabled = true
        root.open()
    }

    Component {
        id: screen

        SettingsScreen {}
    }

    Rectangle {
        id: page

        property bool shown: false
        property Item content: null
        // How far it waits off the right edge, as a share of the width: it slides only when it
        // opens or closes, never because the window's width changed while it waits (it would
        // cross the window, and take the clicks).
        property real away: page.shown ? 0 : 1

        objectName: "settingsPage"
        width: root.width
        height: root.height
        x: page.away * root.width
        visible: page.shown || slide.running
        color: Theme.paper

        Behavior on away {
            id: sliding

            NumberAnimation {
                id: slide

                duration: Theme.normal
                easing.type: Easing.OutCubic
            }
        }

        // Clicks and the wheel stop at the page and never reach the screens under it; nothing to
        // press, so nothing for a screen reader either.
        MouseArea {
            anchors.fill: parent
            Accessible.ignored: true
            acceptedButtons: Qt.AllButtons
            onWheel: function(wheel) { wheel.accepted = true }
        }

        // The screen of this opening; made when the page opens and let go once it has left, so each
        // opening asks for updates afresh.
        Item {
            id: holder

            anchors.fill: parent
        }

        // Only a page that was open closes: the slot also turns invisible with the window around
        // it, and the keyboard must then stay where it is.
        onVisibleChanged: {
            if (page.visible || !page.content)
                return
            page.content.destroy()
            page.content = null
            root.closed()
        }
    }
}
