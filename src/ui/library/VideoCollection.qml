pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// A list of videos as a masonry grid of cards or a list of rows. Only the cards near the visible
// band exist; the rest are placed but not built. Children given to it form a header that scrolls
// with the cards; `bottomSpace` keeps the floating bars from covering the last row.
//
// For the keyboard the collection is one Tab stop: the card of `keyRow` takes the focus, and the
// arrow keys (with Home and End) move it between cards, scrolling it into view. A card that is not
// built yet is focused once the view has built it; a focused card the view takes back (scrolled
// away by the pointer) hands the focus to a card on screen. While selecting, Space toggles the
// focused card and Ctrl+A selects every card; Escape ends the selection, or else closes the pane.
// Delete asks to delete the focused card's video (while selecting, the selected ones); the focus
// then goes to the next card, and to the video Ctrl+Z brings back.
Item {
    id: root

    required property VideoListModel model
    property string view: "grid"
    property real sideMargin: Theme.margin
    property real bottomSpace: Theme.bottomClearance
    default property alias header: headerSlot.data
    // What a screen reader calls the list of cards.
    property string accessibleName
    readonly property Flickable flickable: root.view === "list" ? list : grid
    readonly property MasonryView masonry: masonry
    // The row the keyboard is on; its card is the collection's Tab stop.
    property int keyRow: 0
    readonly property int keyStop: Math.max(0, Math.min(root.keyRow, root.model.count - 1))
    // The video of that row, so the focus stays with it when the view deals its cards anew.
    property string keyId
    // A row to focus as soon as the grid has built its card.
    property int pendingRow: -1
    // The card whose video was just removed while it held the keyboard (or will get it back when a
    // confirmation closes).
    property Item orphan: null
    // The shown view rests at its top, header and all; it stays there when the header grows or
    // shrinks (the header's height moves where the top is).
    property bool restsAtTop: true
    // Until the header has been placed once, the views' moves are their own settling (a view
    // made with its rows already there starts at 0 and is pushed to a bound as the header's
    // margin comes in), not a scroll to keep.
    property bool headerPlaced: false

    function noteScroll(view: Flickable) {
        if (view === root.flickable && root.headerPlaced)
            root.restsAtTop = view.contentY <= view.originY - view.topMargin + 0.5
    }

    function keepTop() {
        const view = root.flickable
        if (root.restsAtTop && view.contentY !== view.originY - view.topMargin)
            view.contentY = view.originY - view.topMargin
        root.headerPlaced = true
    }

    // Back to the top, header and all.
    function toTop() {
        const view = root.flickable
        view.cancelFlick()
        view.contentY = view.originY - view.topMargin
        root.restsAtTop = true
    }

    function itemAt(row: int): Item {
        return root.view === "list" ? list.itemAtIndex(row) : masonry.itemAt(row)
    }

    // The card or row of this collection that has the keyboard focus, if one has.
    function focusedCard(): Item {
        const item = root.Window.activeFocusItem
        return item && item.collection === root.model && item.visible ? item : null
    }

    // Whether a control outside this collection holds the keyboard (a field, a button of a sheet).
    function keyboardElsewhere(): bool {
        const item = root.Window.activeFocusItem
        if (!item || !item.activeFocusOnTab || item.collection === root.model)
            return false
        for (let up = item.parent; up; up = up.parent) {
            if (up === root)
                return false
        }
        return true
    }

    // Scrolls `view` so the band from `top` down by `height` is on screen, clear of the floating bars.
    function scrollTo(view: Flickable, top: real, height: real) {
        const lowest = view.originY - view.topMargin
        const highest = Math.max(lowest, view.originY + view.contentHeight + view.bottomMargin - view.height)
        const above = top - Theme.gap
        const below = top + height + root.bottomSpace - view.height
        if (above < view.contentY)
            view.contentY = Math.max(lowest, above)
        else if (below > view.contentY)
            view.contentY = Math.max(lowest, Math.min(highest, above, below))
    }

    function reveal(row: int) {
        if (root.view === "list") {
            list.positionViewAtIndex(row, ListView.Contain)
            const item = list.itemAtIndex(row)
            if (item)
                root.scrollTo(list, item.y, item.height)
        } else {
            const r = masonry.cellRect(row)
            root.scrollTo(grid, r.y, r.height)
        }
    }

    function focusRow(row: int) {
        if (root.model.count <= 0)
            return
        row = Math.max(0, Math.min(root.model.count - 1, row))
        root.reveal(row)
        const item = root.itemAt(row)
        if (item && item.visible) {
            root.pendingRow = -1
            item.forceActiveFocus(Qt.TabFocusReason)
            // The view may have dealt the focused card itself to this row, which gives it no new
            // focus to tell: the keyboard moves to its video here, or the check after the deal
            // would take the old video for the one to follow.
            root.keyRow = row
            root.keyId = item.videoId
        } else {
            root.pendingRow = row
        }
    }

    // The keyboard to the card of the video `id`; one no longer listed leaves it on the Tab stop.
    function focusVideo(id: string) {
        const row = root.model.rowOf(id)
        root.focusRow(row >= 0 ? row : root.keyStop)
    }

    // Where an arrow key leads from `row`.
    function step(row: int, key: int): int {
        if (key === Qt.Key_Home)
            return 0
        if (key === Qt.Key_End)
            return root.model.count - 1
        const back = key === Qt.Key_Up || key === Qt.Key_Left
        if (root.view === "list")
            return back ? row - 1 : row + 1
        // Left and right go to the card level with this one in the next column; none at the edge.
        if (key === Qt.Key_Left || key === Qt.Key_Right) {
            const beside = masonry.beside(row, back ? -1 : 1)
            return beside >= 0 ? beside : row
        }
        // Up and down stay in the column. Cards fill the shortest column first, so the neighbour
        // above or below is a few rows away in the order.
        const x = masonry.cellRect(row).x
        const limit = 4 * Math.max(1, masonry.columns)
        for (let i = back ? row - 1 : row + 1, n = 0; i >= 0 && i < root.model.count && n < limit; i += back ? -1 : 1, ++n) {
            if (Math.abs(masonry.cellRect(i).x - x) < 1)
                return i
        }
        return row
    }

    // The first row at the top of the view, which becomes the Tab stop after a scroll by pointer.
    function firstShownRow(): int {
        if (root.view === "list")
            return Math.max(0, list.indexAt(0, Math.max(0, list.contentY) + 1))
        return Math.max(0, Math.min(root.model.count - 1, masonry.firstRowFrom(grid.contentY)))
    }

    // Whether any of the row's card is inside the shown band of the view.
    function rowInSight(row: int): bool {
        const view = root.flickable
        let top = 0
        let height = 0
        if (root.view === "list") {
            const item = list.itemAtIndex(row)
            if (!item)
                return false
            top = item.y
            height = item.height
        } else {
            const r = masonry.cellRect(row)
            top = r.y
            height = r.height
        }
        return height > 0 && top + height > view.contentY && top < view.contentY + view.height
    }

    // A scroll (the wheel, a drag, the scroll bar) with no card focused takes the Tab stop along
    // to a card in sight: one scrolled away may be taken back by the view, and Tab would skip the
    // collection.
    function followScroll(view: Flickable) {
        if (view !== root.flickable || root.pendingRow >= 0 || root.focusedCard())
            return
        if (!root.rowInSight(root.keyStop))
            root.keyRow = root.firstShownRow()
    }

    // A card took the focus: the keyboard is on its row and its video from now on. The card that
    // showed a deleted video gets the focus back from the confirmation: it goes to the next card.
    function cardFocused(card: Item) {
        if (!card.activeFocus)
            return
        const orphan = root.orphan
        root.orphan = null
        if (card === orphan && (!card.visible || card.videoId !== root.keyId)) {
            Qt.callLater(root.focusRow, root.keyRow)
            return
        }
        root.keyRow = card.index
        root.keyId = card.videoId
        if (FocusIndicator.keyboard)
            root.reveal(card.index)
    }

    // Videos went: a removed video's row passes to the next one (the last row, when it was the
    // last), so the Tab stop and the focus move there rather than stay on what is gone.
    function rowsGoing(first: int, last: int) {
        if (root.keyRow < first || root.keyRow > last)
            return
        const card = root.itemAt(root.keyRow)
        if (card && card.videoId === root.keyId)
            root.orphan = card
    }

    function rowsGone(first: int) {
        if (root.model.rowOf(root.keyId) >= 0 || root.model.count === 0)
            return
        root.keyRow = Math.min(first, root.model.count - 1)
        root.keyId = root.model.idAt(root.keyRow)
        // The card had the focus itself (a delete without a question): the next one takes it.
        if (root.orphan && root.orphan.activeFocus) {
            root.orphan = null
            Qt.callLater(root.focusRow, root.keyRow)
        }
    }

    function adopt() {
        const orphan = root.orphan
        root.orphan = null
        const item = root.Window.activeFocusItem
        if (orphan && (!item || item === orphan || item === root.Window.contentItem))
            root.focusRow(root.keyRow)
    }

    // Videos taken back with Ctrl+Z: the focus, when it is on this list, goes to the first of them.
    function restored(ids: var) {
        if (!root.focusedCard() || ids.length === 0)
            return
        const row = root.model.rowOf(ids[0])
        if (row >= 0)
            root.focusRow(row)
    }

    // The view gave the focused card another video or took it back (the list changed, or the
    // pointer scrolled it away). Checked once the view is done dealing its cards.
    function cardMoved(card: Item) {
        if (card.activeFocus)
            Qt.callLater(root.followKey)
    }

    // The focus stays with the video it was on while that video is on screen; otherwise it goes to
    // the first card on screen, so a scroll by the pointer is never undone.
    function followKey() {
        const card = root.Window.activeFocusItem
        if (!card || card.collection !== root.model || root.pendingRow >= 0)
            return
        if (card.visible && card.videoId === root.keyId) {
            root.keyRow = card.index
            return
        }
        const row = root.model.rowOf(root.keyId)
        const item = row >= 0 ? root.itemAt(row) : null
        const target = item && item.visible ? item : root.itemAt(root.firstShownRow())
        if (target)
            target.forceActiveFocus(Qt.TabFocusReason)
    }

    clip: true

    Connections {
        target: root.model

        function onRowsAboutToBeRemoved(parent, first: int, last: int) {
            root.rowsGoing(first, last)
        }

        function onRowsRemoved(parent, first: int, last: int) {
            root.rowsGone(first)
        }
    }

    // The confirmation closed and gave the keyboard back to the removed video's card, which may not
    // take it (the grid has put it away): the next card does.
    Connections {
        target: Overlays
        enabled: root.orphan !== null

        function onSheetClosed() {
            Qt.callLater(root.adopt)
        }
    }

    Connections {
        target: VideoActions

        function onRestored(ids) {
            Qt.callLater(root.restored, ids)
        }
    }

    Keys.onPressed: function(event) {
        const keys = [Qt.Key_Up, Qt.Key_Down, Qt.Key_Left, Qt.Key_Right, Qt.Key_Home, Qt.Key_End]
        const card = root.focusedCard()
        if (!card)
            return
        const modifiers = event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier | Qt.ShiftModifier)
        if (event.key === Qt.Key_Escape && !modifiers) {
            event.accepted = root.model.dismiss()
        } else if (event.key === Qt.Key_Delete && !modifiers) {
            event.accepted = true
            const ids = root.model.deleteTargets(card.index)
            if (card.selecting)
                VideoActions.bulkAction(card, "delete", ids)
            else
                VideoActions.remove(card, ids)
        } else if (event.key === Qt.Key_A && modifiers === Qt.ControlModifier && card.selecting) {
            event.accepted = true
            root.model.selectAll()
        } else if (keys.includes(event.key) && !(modifiers & ~Qt.ShiftModifier)) {
            event.accepted = true
            root.focusRow(root.step(card.index, event.key))
        }
    }

    // Rides on top of whichever view is shown, moving with its scroll. Declared before the views,
    // so Tab reaches the header's controls before the cards.
    Item {
        id: headerSlot

        z: 1
        width: root.width
        height: headerSlot.childrenRect.height
        y: -root.flickable.contentY - headerSlot.height
        // Its controls reached with the keyboard scroll the view back to them.
        FocusReveal.flickable: root.flickable
        // Once the views have taken the new height as their top margin.
        onHeightChanged: Qt.callLater(root.keepTop)
    }

    Flickable {
        id: grid

        anchors.fill: parent
        visible: root.view !== "list"
        topMargin: headerSlot.height
        contentWidth: width
        contentHeight: masonry.height + root.bottomSpace
        boundsBehavior: Flickable.StopAtBounds
        flickDeceleration: 3000
        maximumFlickVelocity: 5000
        pixelAligned: true
        FocusReveal.bottomInset: root.bottomSpace
        Accessible.role: Accessible.List
        Accessible.name: root.accessibleName
        onMovementEnded: if (!root.focusedCard()) root.keyRow = root.firstShownRow()
        onContentYChanged: {
            root.noteScroll(grid)
            root.followScroll(grid)
        }

        MasonryView {
            id: masonry

            x: root.sideMargin
            width: grid.width - 2 * root.sideMargin
            height: masonry.contentHeight
            model: root.view !== "list" ? root.model : null
            spacing: Theme.gridSpacing
            captionHeight: Theme.captionHeight
            captionRole: "markedTitle"
            captionFont: Theme.font(TextStyle.TitleSmall)
            // A line of the title as the caption sets it (a styled text's fixed line height).
            captionLineHeight: Math.ceil(Theme.font(TextStyle.TitleSmall).pixelSize * Theme.lineHeight(TextStyle.TitleSmall))
            viewportY: grid.contentY
            viewportHeight: grid.height
            cacheBuffer: 400
            onStatsChanged: {
                if (root.pendingRow >= 0 && masonry.itemAt(root.pendingRow)) {
                    // A control that took the keyboard while the card was being built keeps it
                    // (a sheet opened meanwhile): the card only becomes the Tab stop.
                    if (root.keyboardElsewhere()) {
                        root.keyRow = root.pendingRow
                        root.pendingRow = -1
                    } else {
                        root.focusRow(root.pendingRow)
                    }
                }
            }

            delegate: VideoCard {
                id: card

                collection: root.model
                // Still a Tab stop while focused: Qt refuses to take that from the focused item.
                activeFocusOnTab: card.index === root.keyStop || card.activeFocus
                onActiveFocusChanged: root.cardFocused(card)
                onVideoIdChanged: root.cardMoved(card)
                onVisibleChanged: root.cardMoved(card)
            }
        }

        ScrollBar.vertical: KScrollBar {}
    }

    ListView {
        id: list

        // The rows built as the list shows come in one after another; those built later do not.
        property bool entering: true

        anchors.fill: parent
        visible: root.view === "list"
        topMargin: headerSlot.height
        bottomMargin: root.bottomSpace
        model: root.view === "list" ? root.model : null
        reuseItems: true
        cacheBuffer: 400
        boundsBehavior: Flickable.StopAtBounds
        spacing: 2
        // The collection moves between rows itself (and scrolls clear of the floating bars).
        keyNavigationEnabled: false
        FocusReveal.bottomInset: root.bottomSpace
        Accessible.role: Accessible.List
        Accessible.name: root.accessibleName
        onMovementEnded: if (!root.focusedCard()) root.keyRow = root.firstShownRow()
        onVisibleChanged: list.entering = true
        onContentYChanged: {
            root.noteScroll(list)
            root.followScroll(list)
        }
        delegate: VideoRow {
            id: row

            x: root.sideMargin - 8
            width: list.width - 2 * root.sideMargin + 16
            collection: root.model
            entering: list.entering
            activeFocusOnTab: row.index === root.keyStop || row.activeFocus
            onActiveFocusChanged: root.cardFocused(row)
            onVideoIdChanged: root.cardMoved(row)
            onVisibleChanged: root.cardMoved(row)
        }

        Timer {
            running: list.visible && list.entering && list.count > 0
            interval: 100
            onTriggered: list.entering = false
        }

        ScrollBar.vertical: KScrollBar {}
    }
}
