pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// Overlapping thumbnails, each 0.62 of a size right of the one before, later ones on top; each
// framed in the colour of the tile beneath so they stay apart.
Item {
    id: root

    // Thumbnail links with their placeholders: [{ thumbnail, sourceIcon, music, letterboxed }].
    property var videos: []
    property real size: 40
    property bool round: false
    property color frame: Theme.paper

    width: root.videos.length > 0 ? (root.videos.length - 1) * 0.62 * root.size + root.size : root.size
    height: root.size

    Repeater {
        model: root.videos

        delegate: Rectangle {
            id: cell

            required property var modelData
            required property int index

            x: cell.index * 0.62 * root.size
            z: cell.index
            width: root.size
            height: root.size
            radius: root.round ? root.size / 2 : root.size * 0.24
            color: root.frame

            Thumbnail {
                anchors.fill: parent
                anchors.margins: 2
                link: cell.modelData.thumbnail || ""
                letterboxed: !!cell.modelData.letterboxed
                decodeWidth: root.size
                metadataState: "ready"
                sourceIcon: cell.modelData.sourceIcon || "globe"
                music: !!cell.modelData.music
            }

            CornerMask {
                anchors.fill: parent
                anchors.margins: 2
                radius: root.round ? (root.size - 4) / 2 : root.size * 0.24 - 2
                color: root.frame
            }
        }
    }
}
