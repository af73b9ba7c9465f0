pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// One saved video after another: the video opened, paged sideways through the list it was opened
// from. In the side pane of a wide window (`inPane`) or on a page of its own in a narrow one. The
// arrows page (held down, they repeat), Escape closes.
FocusScope {
    id: root

    required property AppServices services
    // The video asked for, and the list it was opened from.
    property string videoId
    property var ids: []
    property bool inPane: false
    readonly property string currentId: queue.currentId
    readonly property alias queue: queue

    // The page asks to go; the shell closes it.
    signal closeRequested()

    function close() {
        if (root.inPane)
            root.services.nav.closePane()
        else
            root.closeRequested()
    }

    function go(delta: int) {
        const target = queue.step(delta)
        if (target >= 0)
            view.slideTo(target)
    }

    // The video asked for from outside changed: a neighbour slides in, anything else starts over.
    function follow() {
        if (root.videoId === "")
            return
        if (queue.show(root.videoId, root.ids) === DetailQueue.Animate)
            view.slideTo(queue.index)
    }

    // The keyboard back on the pager (out of a text field), where the arrows page.
    function takeKeys() {
        topBar.takeFocus()
    }

    // A page that stops being the current one gives up the keyboard at once (its controls act on
    // the video paged away from), and the view hands the focus to the new page as a whole, which is
    // no control: either way the keys go back to the pager.
    function keepKeys() {
        const focused = root.Window.activeFocusItem
        for (let item = focused; item; item = item.parent) {
            if (item instanceof DetailPage) {
                if (item === focused || item.index !== view.currentIndex)
                    root.takeKeys()
                return
            }
        }
    }

    // "Слушать" and "Перемешать": the music of the queue (`queueIds`, this page's `startId`
    // among them) on the now-playing screen.
    function listen(queueIds: var, startId: string, shuffle: bool) {
        NowPlaying.open(root, queueIds, startId, shuffle)
    }

    objectName: "detailPager"
    onVideoIdChanged: root.follow()
    Component.onCompleted: {
        root.follow()
        view.jumpTo(queue.index)
        root.takeKeys()
    }
    Keys.onRightPressed: root.go(1)
    Keys.onLeftPressed: root.go(-1)
    Keys.onEscapePressed: root.close()

    DetailQueue {
        id: queue

        services: root.services
        onRestarted: view.jumpTo(queue.index)
        // Closed after the frame: the library is still telling its listeners.
        onEmptied: Qt.callLater(root.close)
        onIndexChanged: {
            if (view.currentIndex !== queue.index)
                view.jumpTo(queue.index)
        }
    }

    ListView {
        id: view

        // Set while the view is moved by the program, not by the user.
        property bool moving: false

        function slideTo(position: int) {
            view.highlightMoveDuration = Theme.normal
            view.currentIndex = position
        }

        function jumpTo(position: int) {
            view.highlightMoveDuration = 0
            view.currentIndex = position
            view.positionViewAtIndex(position, ListView.Beginning)
        }

        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        preferredHighlightBegin: 0
        preferredHighlightEnd: view.width
        highlightMoveDuration: Theme.normal
        boundsBehavior: Flickable.StopAtBounds
        // The pager's own keys page, with the slide.
        keyNavigationEnabled: false
        // Only the page shown and the ones beside it exist.
        cacheBuffer: 0
        reuseItems: false
        clip: true
        model: queue
        onCurrentIndexChanged: {
            if (view.currentIndex < 0)
                return
            queue.index = view.currentIndex
            if (root.inPane && queue.currentId !== "")
                queue.tellPane()
            root.keepKeys()
        }

        delegate: DetailPage {
            id: page

            width: view.width
            height: view.height
            services: root.services
            pager: root
            current: ListView.isCurrentItem
            // The pages built beside the one shown wait out of sight for the slide: hidden, they
            // take no Tab and a screen reader is not told of them. They show as they slide in.
            visible: page.x + page.width > view.contentX + 1 && page.x < view.contentX + view.width - 1
        }
    }

    DetailTopBar {
        id: topBar

        anchors.left: parent.left
        anchors.right: parent.right
        services: root.services
        videoId: queue.currentId
        inPane: root.inPane
        backdrop: view
        scrolled: !!view.currentItem && view.currentItem.scrolled
        onClose: root.close()
    }
}
