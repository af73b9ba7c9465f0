pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A video opened in a narrow window: a page over the content with a way back. Until the detail
// page lands it shows the video's picture and title.
Rectangle {
    id: root

    required property VideoListModel videos
    property string videoId
    readonly property var video: root.videoId !== "" ? root.videos.get(root.videoId) : ({})

    signal back()
    // Hidden again; the focus goes back where the page was opened from.
    signal closed()

    objectName: "narrowDetailPage"
    color: Theme.paper
    onVisibleChanged: {
        if (root.visible)
            backButton.forceActiveFocus()
        else
            root.closed()
    }

    // The page takes every press, so nothing beneath it answers.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: function(wheel) { wheel.accepted = true }
    }

    Column {
        x: Theme.margin
        y: Theme.margin
        width: root.width - 2 * Theme.margin
        spacing: Theme.gapLarge

        GlassPill {
            id: backButton

            objectName: "pageBack"
            label: L10n.tr("Назад")
            icon: "chevron_left"
            onTapped: root.back()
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
            objectName: "pageTitle"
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
