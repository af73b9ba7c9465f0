pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The add sheet's preview of the video the link will become: the thumbnail card with the source's
// badge, then the title, author and source, and the description (bars while the first answer is
// still on its way).
Column {
    id: root

    required property AddSheetModel model
    readonly property size cardSize: root.model.previewSize(root.width, root.model.previewAspect)

    spacing: 10

    Item {
        id: card

        anchors.horizontalCenter: parent.horizontalCenter
        width: root.cardSize.width
        height: root.cardSize.height

        GlassShadow {
            x: -spread
            y: -spread
            width: card.width + 2 * spread
            height: card.height + 2 * spread
            spread: 18
            offsetY: 6
            radius: Theme.radiusCard
            color: Theme.shadow
        }

        Thumbnail {
            objectName: "addPreviewThumbnail"
            anchors.fill: parent
            link: root.model.previewThumbnail
            metadataState: root.model.previewState
            sourceIcon: root.model.sourceIcon
        }

        CornerMask {
            anchors.fill: parent
            radius: Theme.radiusCard
            color: Theme.paper
        }

        Rectangle {
            x: 8
            y: 8
            width: 28
            height: 28
            radius: 14
            color: Theme.glassStrong
            border.width: 1
            border.color: Theme.glassEdge

            Icon {
                anchors.centerIn: parent
                name: root.model.sourceIcon
                size: 15
            }
        }
    }

    SkeletonLines {
        visible: root.model.skeleton
        width: root.width
    }

    KText {
        objectName: "addPreviewTitle"
        visible: !root.model.skeleton
        width: root.width
        text: root.model.previewTitle
        textStyle: TextStyle.TitleMedium
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    KText {
        visible: !root.model.skeleton
        width: root.width
        text: root.model.previewByline
        textStyle: TextStyle.BodySmall
        color: Theme.secondaryText
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    KText {
        visible: !root.model.skeleton && root.model.previewDescription !== ""
        width: root.width
        text: root.model.previewDescription
        textStyle: TextStyle.BodySmall
        color: Theme.secondaryText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Row {
        objectName: "addExisting"
        visible: root.model.existingId !== ""
        spacing: 6

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "check_mark_circled"
            size: 16
            color: Theme.secondaryText
        }

        KText {
            anchors.verticalCenter: parent.verticalCenter
            text: L10n.tr("Это видео уже в Kavrel")
            textStyle: TextStyle.BodySmall
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
