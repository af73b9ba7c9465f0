pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A music item: its square cover, and "Слушать" and "Перемешать" under it.
Column {
    id: root

    property var video: ({})
    readonly property real windowWidth: root.Window.width > 0 ? root.Window.width : 800
    readonly property real side: Math.round(Math.max(180, Math.min(340, root.windowWidth * 0.62)))

    signal listen(bool shuffle)

    spacing: Theme.gapLarge

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.side, root.width)
        height: width

        Thumbnail {
            anchors.fill: parent
            link: root.video.thumbnail || ""
            letterboxed: !!root.video.letterboxed
            metadataState: root.video.metadataState || "ready"
            sourceIcon: root.video.sourceIcon || "globe"
            music: true
        }

        CornerMask {
            anchors.fill: parent
            radius: Theme.radiusCard
            color: Theme.paper
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Theme.gap

        InkButton {
            objectName: "detailListen"
            label: L10n.tr("Слушать")
            icon: "play_fill"
            onTapped: root.listen(false)
        }

        GlassPill {
            objectName: "detailShuffle"
            pillHeight: Theme.buttonHeight
            label: L10n.tr("Перемешать")
            icon: "shuffle"
            onTapped: root.listen(true)
        }
    }
}
