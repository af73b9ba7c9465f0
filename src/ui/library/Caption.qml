pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// Below a card: the title and a quiet line with author and date (or the failure), or skeleton bars
// while the title is still being fetched.
Item {
    id: root

    property string title
    property bool titleEmpty: false
    property bool watched: true
    property string author
    property string dateText
    property string metadataState
    property bool hasNote: false
    // The lines of the title: the grid placed the card for them, so the title never takes more and
    // the line below it stays where the card's height leaves room for it.
    property int lines: 2
    // A line of the title; the caption grows by it for a second one.
    readonly property real lineHeight: titleText.lineHeight
    readonly property bool loading: root.titleEmpty && (root.metadataState === "pending" || root.metadataState === "loading")
    readonly property bool failed: root.titleEmpty && root.metadataState === "failed"

    SkeletonLines {
        visible: root.loading
        y: 10
        width: root.width * 0.9
    }

    VideoTitle {
        id: titleText

        visible: !root.loading
        y: 8
        width: root.width
        maximumLineCount: root.lines
        title: root.title
        watched: root.watched
    }

    Row {
        objectName: "captionLine"
        visible: !root.loading
        y: titleText.y + root.lines * titleText.lineHeight + 2
        width: root.width
        // One line of text tall: a glyph's font box is taller than the glyph, and would push the
        // row past the caption.
        height: line.height
        spacing: 4

        Icon {
            visible: root.failed
            anchors.verticalCenter: parent.verticalCenter
            name: "exclamationmark_circle"
            size: 13
            color: Theme.secondaryText
        }

        KText {
            id: line

            width: parent.width - (noteIcon.visible ? 18 : 0) - (root.failed ? 17 : 0)
            textStyle: TextStyle.BodySmall
            text: root.failed ? L10n.tr("Не удалось загрузить")
                              : (root.author !== "" ? root.author + " · " : "") + root.dateText
        }

        Icon {
            id: noteIcon

            visible: root.hasNote && !root.failed
            anchors.verticalCenter: parent.verticalCenter
            name: "text_quote"
            size: 14
            color: Theme.secondaryText
        }
    }
}
