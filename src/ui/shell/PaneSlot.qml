pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The detail pane's place beside the list in a wide window. Until the detail page lands it shows
// the open video's picture and title.
Rectangle {
    id: root

    required property VideoListModel videos
    required property ShellController controller
    property string videoId
    readonly property var video: root.videoId !== "" ? root.videos.get(root.videoId) : ({})
    property real contentWidth: 400

    color: Theme.paper
    clip: true

    Rectangle {
        width: 1
        height: parent.height
        color: Theme.hairline
    }

    Column {
        x: 24
        y: 24
        width: root.contentWidth - 48
        spacing: 16
        visible: root.videoId !== ""

        GlassIconButton {
            icon: "xmark"
            size: 36
            tooltip: L10n.tr("Закрыть")
            onTapped: root.controller.closePane()
        }

        Item {
            width: parent.width
            height: Math.round(parent.width / Math.max(0.75, root.video.aspect || 1.7778))

            Thumbnail {
                anchors.fill: parent
                link: root.video.thumbnail || ""
                letterboxed: !!root.video.letterboxed
                metadataState: root.video.metadataState || "ready"
                sourceIcon: root.video.sourceIcon || "globe"
                music: !!root.video.music
            }

            CornerMask {
                anchors.fill: parent
                radius: Theme.radiusCard
                color: Theme.paper
            }
        }

        KText {
            width: parent.width
            text: root.video.title || ""
            textStyle: TextStyle.TitleLarge
            wrapMode: Text.Wrap
            maximumLineCount: 3
        }

        KText {
            width: parent.width
            text: [root.video.author || "", root.video.sourceName || ""].filter(s => s !== "").join(" · ")
            textStyle: TextStyle.BodySmall
        }
    }
}
