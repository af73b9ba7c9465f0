pragma ComponentBehavior: Bound
import QtQuick
import Kavrel
import QtQuick.Layouts

// The first page on a first start.
Item {
    id: root

    signal start()

    ColumnLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 32
        width: Math.min(460, root.width - 48)
        spacing: 12

        Item { Layout.fillHeight: true }

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 72
            height: 72
            radius: 18
            color: "#000000"

            Text {
                anchors.centerIn: parent
                text: "▶"
                color: "#FFFFFF"
                font.pixelSize: 28
            }
        }

        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Kavrel"
            font.pixelSize: 34
            font.weight: Font.Bold
        }

        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: L10n.tr("Видео, музыка и файлы — по полкам")
            font.pixelSize: 17
            color: "#6E6E73"
        }

        Item { Layout.preferredHeight: 16 }

        Repeater {
            model: [
                { title: "Сохраняйте откуда угодно", text: "YouTube, Instagram, TikTok, VK, Rutube и любые сайты — с превью и описанием." },
                { title: "Раскладывает сам", text: "Смотрит на название, описание и теги и выбирает категорию." },
                { title: "Музыка и тайм-коды", text: "Музыка играет подряд, а «склейка на 0:42» в заметке открывает нужный момент." }
            ]

            delegate: ColumnLayout {
                required property var modelData

                Layout.fillWidth: true
                spacing: 2

                Text {
                    Layout.fillWidth: true
                    text: L10n.tr(parent.modelData.title)
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }

                Text {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: L10n.tr(parent.modelData.text)
                    font.pixelSize: 14
                    color: "#6E6E73"
                }
            }
        }

        Item { Layout.fillHeight: true }

        Rectangle {
            id: startButton

            objectName: "startButton"
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            radius: 26
            color: startArea.pressed ? "#333333" : "#000000"

            Text {
                anchors.centerIn: parent
                text: L10n.tr("Начать")
                color: "#FFFFFF"
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }

            MouseArea {
                id: startArea

                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.start()
            }
        }
    }

    Keys.onReturnPressed: root.start()
}
