pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The fetched description, selectable; a long one folds to five lines with "Ещё" / "Свернуть".
// Its first timecodes are pills that play from there.
Column {
    id: root

    property var video: ({})
    property bool expanded: false
    readonly property bool isLong: !!root.video.summaryLong
    // Five whole lines, measured on the text as laid out.
    readonly property real foldedHeight: Math.min(body.implicitHeight, Math.floor(5 * body.contentHeight / Math.max(1, body.lineCount)))

    signal seek(int seconds)

    spacing: Theme.gap

    SectionTitle {
        width: parent.width
        text: L10n.tr("Описание")
    }

    Item {
        width: parent.width
        height: !root.isLong || root.expanded ? body.implicitHeight : root.foldedHeight
        clip: true

        Behavior on height {
            NumberAnimation { duration: Theme.normal; easing.type: Easing.OutCubic }
        }

        TextEdit {
            id: body

            width: parent.width
            text: root.video.summary || ""
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            font: Theme.font(TextStyle.BodyMedium)
            color: Theme.secondaryText
            selectionColor: Theme.alpha(Theme.ink, 0.18)
            selectedTextColor: Theme.ink
            Accessible.role: Accessible.StaticText
            Accessible.name: body.text
        }
    }

    Pressable {
        objectName: "detailMoreText"
        visible: root.isLong
        width: moreLabel.implicitWidth
        height: moreLabel.implicitHeight + 8
        accessibleName: moreLabel.text
        onTapped: root.expanded = !root.expanded

        KText {
            id: moreLabel

            anchors.verticalCenter: parent.verticalCenter
            text: root.expanded ? L10n.tr("Свернуть") : L10n.tr("Ещё")
            textStyle: TextStyle.LabelLarge
        }
    }

    DetailTimecodes {
        width: parent.width
        timecodes: root.video.summaryTimecodes || []
        onSeek: seconds => root.seek(seconds)
    }
}
