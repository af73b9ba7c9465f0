import QtQuick
import Kavrel

// Where the now-playing screen lives while it is open: over the whole window, risen from the
// bottom edge. It opens when the music hero asks (NowPlaying.open); asking again while it is open
// replaces what it plays. Closing stops the player at once, lets the screen slide down and then
// destroys it; the keyboard goes back where it was.
// (No ComponentBehavior pragma: Qt 6.4's Loader refuses a bound inline component.)
Item {
    id: root

    required property AppServices services
    readonly property bool shown: loader.active
    readonly property Item screen: loader.item
    // What had the keyboard before the screen opened.
    property Item returnFocus: null

    function open(ids: var, startId: string, shuffle: bool) {
        if (!loader.active) {
            root.returnFocus = root.Window.activeFocusItem
            loader.active = true
        }
        slide.stop()
        loader.item.y = root.height
        loader.item.open(ids, startId, shuffle)
        loader.item.forceActiveFocus()
        rise.restart()
    }

    // While the screen covers the window, what lies beneath takes neither keys nor focus, so Tab
    // goes round the screen's own controls.
    function cover(covered: bool) {
        const beneath = root.parent.children
        for (let i = 0; i < beneath.length; ++i) {
            if (beneath[i] !== root)
                beneath[i].enabled = !covered
        }
    }

    function close() {
        if (!loader.active || slide.running)
            return
        root.cover(false)
        loader.item.stop()
        rise.stop()
        slide.restart()
    }

    visible: loader.active

    Connections {
        target: NowPlaying

        function onOpenRequested(context, ids, startId, shuffle) {
            root.open(ids, startId, shuffle)
        }
    }

    Loader {
        id: loader

        width: root.width
        height: root.height
        active: false

        sourceComponent: Component {
            NowPlayingScreen {
                width: root.width
                height: root.height
                services: root.services
                onCloseRequested: root.close()
            }
        }
    }

    NumberAnimation {
        id: rise

        target: loader.item
        property: "y"
        to: 0
        duration: Theme.normal
        easing.type: Easing.OutCubic
        onFinished: root.cover(true)
    }

    SequentialAnimation {
        id: slide

        NumberAnimation {
            target: loader.item
            property: "y"
            to: root.height
            duration: Theme.normal
            easing.type: Easing.InCubic
        }

        ScriptAction {
            script: {
                loader.active = false
                if (root.returnFocus)
                    root.returnFocus.forceActiveFocus()
                root.returnFocus = null
            }
        }
    }
}
