pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// A list of videos as a masonry grid of cards or a list of rows. Only the cards near the visible
// band exist; the rest are placed but not built. Children given to it form a header that scrolls
// with the cards; `bottomSpace` keeps the floating bars from covering the last row.
Item {
    id: root

    required property VideoListModel model
    property string view: "grid"
    property real sideMargin: Theme.margin
    property real bottomSpace: Theme.bottomClearance
    default property alias header: headerSlot.data
    readonly property Flickable flickable: root.view === "list" ? list : grid
    readonly property MasonryView masonry: masonry

    clip: true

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

        MasonryView {
            id: masonry

            x: root.sideMargin
            width: grid.width - 2 * root.sideMargin
            height: masonry.contentHeight
            model: root.view !== "list" ? root.model : null
            spacing: Theme.gridSpacing
            captionHeight: Theme.captionHeight
            viewportY: grid.contentY
            viewportHeight: grid.height
            cacheBuffer: 400

            delegate: VideoCard {
                collection: root.model
            }
        }

        ScrollBar.vertical: KScrollBar {}
    }

    ListView {
        id: list

        anchors.fill: parent
        visible: root.view === "list"
        topMargin: headerSlot.height
        bottomMargin: root.bottomSpace
        model: root.view === "list" ? root.model : null
        reuseItems: true
        cacheBuffer: 400
        boundsBehavior: Flickable.StopAtBounds
        spacing: 2
        delegate: VideoRow {
            x: root.sideMargin - 8
            width: list.width - 2 * root.sideMargin + 16
            collection: root.model
        }

        ScrollBar.vertical: KScrollBar {}
    }

    // Rides on top of whichever view is shown, moving with its scroll.
    Item {
        id: headerSlot

        width: root.width
        height: headerSlot.childrenRect.height
        y: -root.flickable.contentY - headerSlot.height
    }
}
