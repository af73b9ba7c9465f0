pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A video's detail (the side pane, or the narrow window's page) takes the keyboard when it opens;
// when it closes, what opened it gets the keyboard back. A card is found again by its video in its
// collection: the grid deals its cards anew as the pane narrows and widens it, so the card item that
// had the focus may show another video by then.
Item {
    id: root

    // Where the detail shows: the keyboard inside these is the detail's.
    property list<Item> areas
    // Whether the detail is open.
    property bool open: false
    readonly property Item focused: root.Window.activeFocusItem
    // The control the keyboard was on before it entered the detail.
    property Item opener: null
    // When that was a card: its collection and its video.
    property Item openerCollection: null
    property string openerVideo
    // The last control outside the detail that had the keyboard.
    property Item outside: null

    function inDetail(item: Item): bool {
        for (let p = item; p; p = p.parent) {
            for (let i = 0; i < root.areas.length; ++i) {
                if (root.areas[i] === p)
                    return true
            }
        }
        return false
    }

    // The collection (VideoCollection) a card belongs to.
    function collectionOf(card: Item): Item {
        for (let p = card.parent; p; p = p.parent) {
            if (typeof p.focusVideo === "function")
                return p
        }
        return null
    }

    function remember(item: Item) {
        root.opener = item
        const card = item && item.collection !== undefined && item.videoId !== undefined
        root.openerCollection = card ? root.collectionOf(item) : null
        root.openerVideo = card ? item.videoId : ""
    }

    // No control has the keyboard: it fell to the window (or to nothing) with the detail.
    function lost(): bool {
        const item = root.Window.activeFocusItem
        if (!item || root.inDetail(item) || !item.visible)
            return true
        for (let p = root; p; p = p.parent) {
            if (p === item)
                return true
        }
        return false
    }

    function giveBack() {
        if (root.open || !root.lost())
            return
        if (root.openerCollection && root.openerCollection.visible)
            root.openerCollection.focusVideo(root.openerVideo)
        else if (root.opener && root.opener.visible)
            root.opener.forceActiveFocus(Qt.OtherFocusReason)
        root.remember(null)
    }

    // Remembered as the keyboard crosses into the detail, while a card still shows its video.
    onFocusedChanged: {
        const item = root.focused
        if (!item)
            return
        if (!root.inDetail(item)) {
            root.outside = item
        } else if (root.outside) {
            root.remember(root.outside)
            root.outside = null
        }
    }
    // After the frame: the detail is gone and the focus has fallen where it falls.
    onOpenChanged: {
        if (!root.open)
            Qt.callLater(root.giveBack)
    }
}
