pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// The folders tab: the overview, or one collection opened from it on a page of its own with the
// way back. The open collection stays open while other tabs are shown. The page that comes in
// fades in sliding from the right when a collection opens, and from the left when the overview
// comes back. `back()` is the shell's Escape while this tab is shown.
Item {
    id: root

    required property AppServices services
    property bool wide: true
    // The open collection (a collectionRef), or undefined for the overview. No initial value: the
    // overview is simply there at first, without coming in.
    property var current
    readonly property bool collectionOpen: root.current !== undefined
    // The collection last opened: its page stays while it fades out.
    property var shown: undefined
    // What had the keyboard in the overview when the collection opened; it gets it back.
    property Item returnFocus: null
    readonly property real slide: 48

    function open(ref: var) {
        root.returnFocus = root.focusInOverview()
        root.current = ref
    }

    // The keyboard to the first thing the tab shows: the open collection's page, else the
    // overview's first row.
    function takeFocus() {
        if (root.collectionOpen && page.item)
            page.item.forceActiveFocus()
        else if (!root.collectionOpen)
            overview.takeFocus()
    }

    // Closes the open collection; false when there is none (the key is then someone else's).
    function back(): bool {
        if (!root.visible || !root.collectionOpen)
            return false
        root.current = undefined
        return true
    }

    function focusInOverview(): Item {
        for (let item = root.Window.activeFocusItem; item; item = item.parent) {
            if (item === overview)
                return root.Window.activeFocusItem
        }
        return null
    }

    // A sheet or menu opened meanwhile keeps the keyboard it took.
    function inOverlay(item: Item): bool {
        for (let p = item; p; p = p.parent) {
            if (p === root.Overlay.overlay)
                return true
        }
        return false
    }

    // The keyboard goes to the page that comes in, or back where it was in the overview; once the
    // bindings on `current` have followed (the handler below runs before them).
    function moveFocus() {
        if (!root.visible || root.inOverlay(root.Window.activeFocusItem))
            return
        if (root.collectionOpen) {
            if (page.item)
                page.item.forceActiveFocus()
            return
        }
        const target = root.returnFocus ? root.returnFocus : overview
        root.returnFocus = null
        target.forceActiveFocus()
    }

    onCurrentChanged: {
        if (root.current !== undefined) {
            root.shown = root.current
            overviewIn.stop()
            collectionIn.restart()
        } else {
            collectionIn.stop()
            overviewIn.restart()
        }
        Qt.callLater(root.moveFocus)
    }

    Overview {
        id: overview

        objectName: "overview"
        width: root.width
        height: root.height
        // Hidden behind an open collection, it stops counting.
        visible: !root.collectionOpen || overview.opacity > 0
        services: root.services
        wide: root.wide
        onOpen: ref => root.open(ref)
        onNewFolderRequested: FolderActions.edit(overview)
        onFolderMenuRequested: (folderId, position, anchor) => FolderActions.menu(anchor, folderId, position)
    }

    CollectionSlot {
        id: page

        width: root.width
        height: root.height
        visible: root.collectionOpen || page.opacity > 0
        opacity: 0
        active: root.collectionOpen || page.opacity > 0
        services: root.services
        ref: root.collectionOpen ? root.current : root.shown
        wide: root.wide
        onBack: root.back()
        onLoaded: Qt.callLater(root.moveFocus)
    }

    ParallelAnimation {
        id: collectionIn

        NumberAnimation { target: page; property: "x"; from: root.slide; to: 0; duration: Theme.normal; easing.type: Easing.OutCubic }
        NumberAnimation { target: page; property: "opacity"; from: 0; to: 1; duration: Theme.normal; easing.type: Easing.OutCubic }
        NumberAnimation { target: overview; property: "opacity"; to: 0; duration: Theme.fast }
        NumberAnimation { target: overview; property: "x"; to: 0; duration: Theme.fast }
    }

    ParallelAnimation {
        id: overviewIn

        NumberAnimation { target: overview; property: "x"; from: -root.slide; to: 0; duration: Theme.normal; easing.type: Easing.OutCubic }
        NumberAnimation { target: overview; property: "opacity"; from: 0; to: 1; duration: Theme.normal; easing.type: Easing.OutCubic }
        NumberAnimation { target: page; property: "opacity"; to: 0; duration: Theme.fast }
    }
}
