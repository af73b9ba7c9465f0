pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// Sending to a device: the radar, what goes, "Добавить файлы", and one row per device around.
// Tapping a row sends to it, and tapping it again while it runs cancels; a delivered send closes
// the sheet with a notice. Below the header, which stays in view, everything scrolls.
Item {
    id: root

    // What a screen reader calls the sheet.
    readonly property string sheetTitle: header.title

    required property Answer answer
    required property AppServices services
    // The videos to send; none when only files go.
    property var videoIds: []

    // The room the sheet gives below its header.
    readonly property real room: root.parent ? root.parent.height - header.height : column.implicitHeight

    objectName: "nearbySendSheet"
    implicitHeight: header.height + column.implicitHeight

    NearbySendModel {
        id: sendModel

        services: root.services
        videoIds: root.videoIds
        onDelivered: notice => {
            Notice.show(root, notice, "wifi")
            root.answer.resolve(undefined)
        }
    }

    SheetHeader {
        id: header

        width: root.width
        title: L10n.tr("Отправить на устройство")
        trailingLabel: L10n.tr("Готово")
        onTrailing: root.answer.resolve(undefined)
    }

    Flickable {
        id: body

        objectName: "sendBody"
        anchors.top: header.bottom
        width: root.width
        height: Math.min(column.implicitHeight, Math.max(0, root.room))
        contentHeight: column.implicitHeight
        interactive: body.contentHeight > body.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ScrollBar.vertical: KScrollBar {}

        Column {
            id: column

            width: body.width
            topPadding: 12
            spacing: 12

            SendRadar {
                anchors.horizontalCenter: parent.horizontalCenter
                searching: sendModel.searching
            }

            KText {
                objectName: "sendSummary"
                width: column.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: sendModel.summary
                textStyle: TextStyle.BodySmall
                Accessible.role: Accessible.StaticText
                Accessible.name: sendModel.summary
            }

            GlassPill {
                objectName: "sendAddFiles"
                anchors.horizontalCenter: parent.horizontalCenter
                icon: "plus"
                label: L10n.tr("Добавить файлы")
                onTapped: sendModel.addFiles()
            }

            Hint {
                objectName: "sendHint"
                width: column.width
                visible: sendModel.hint !== ""
                text: sendModel.hint
            }

            Column {
                id: rows

                width: column.width

                Repeater {
                    model: sendModel

                    SendDeviceRow {
                        width: rows.width
                        onTapped: sendModel.tap(index)
                    }
                }
            }
        }
    }
}
