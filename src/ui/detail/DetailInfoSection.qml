pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// When it was added and published, how long it lasts, and the link (a tap copies it).
Column {
    id: root

    property string videoId
    property var video: ({})

    spacing: Theme.gap

    component InfoRow: Row {
        id: row

        property string label
        property string value

        spacing: Theme.gap

        KText {
            width: Math.min(140, row.width / 3)
            text: row.label
            textStyle: TextStyle.BodySmall
        }

        KText {
            width: row.width - Math.min(140, row.width / 3) - row.spacing
            text: row.value
            textStyle: TextStyle.BodyMedium
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }

    InfoRow {
        width: root.width
        label: L10n.tr("Добавлено")
        value: root.video.added || ""
    }

    InfoRow {
        width: root.width
        visible: (root.video.published || "") !== ""
        label: L10n.tr("Опубликовано")
        value: root.video.published || ""
    }

    InfoRow {
        width: root.width
        visible: (root.video.longDuration || "") !== ""
        label: L10n.tr("Длительность")
        value: root.video.longDuration || ""
    }

    Row {
        width: root.width
        spacing: Theme.gap

        KText {
            width: Math.min(140, root.width / 3)
            text: L10n.tr("Ссылка")
            textStyle: TextStyle.BodySmall
        }

        Pressable {
            id: link

            objectName: "detailLink"
            width: root.width - Math.min(140, root.width / 3) - Theme.gap
            height: linkText.implicitHeight
            accessibleRole: Accessible.Link
            accessibleName: root.video.url || ""
            tooltip: L10n.tr("Скопировать ссылку")
            onTapped: VideoActions.copyLink(link, root.videoId)

            KText {
                id: linkText

                width: parent.width
                text: root.video.url || ""
                textStyle: TextStyle.BodyMedium
                // Set as a link: in the look's one colour (it has no accent), underlined under the
                // pointer and while the keyboard is on it; the pointer is the hand.
                color: Theme.ink
                font: {
                    const font = Theme.font(linkText.textStyle, linkText.textSize)
                    font.underline = link.hovered || link.activeFocus
                    return font
                }
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
