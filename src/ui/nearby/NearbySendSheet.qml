pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// Sending to a device: the radar, what goes, "Добавить файлы", and one row per device around.
// Tapping a row sends to it, and tapping it again while it runs cancels; a delivered send closes
// the sheet with a notice.
Column {
    id: root

    required property Answer answer
    required property AppServices services
    // The videos to send; none when only files go.
    property var videoIds: []

    objectName: "nearbySendSheet"
    spacing: 12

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
        width: parent.width
        title: L10n.tr("Отправить на устройство")
        trailingLabel: L10n.tr("Готово")
        onTrailing: root.answer.resolve(undefined)
    }

    SendRadar {
        anchors.horizontalCenter: parent.horizontalCenter
        searching: sendModel.searching
    }

    KText {
        objectName: "sendSummary"
        width: parent.width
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
        width: parent.width
        visible: sendModel.hint !== ""
        text: sendModel.hint
    }

    Column {
        id: rows

        width: parent.width

        Repeater {
            model: sendModel

            SendDeviceRow {
                width: rows.width
                onTapped: sendModel.tap(index)
            }
        }
    }
}
