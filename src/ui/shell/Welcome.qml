pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Kavrel

// The first page on a first start: the mark, the name, what the program does, and "Начать",
// which has the keyboard.
FocusScope {
    id: root

    signal start()

    focus: true
    Keys.onReturnPressed: root.start()
    Keys.onEnterPressed: root.start()

    ColumnLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: 32
        anchors.bottomMargin: 32
        width: Math.min(460, root.width - 48)
        spacing: 0

        Item { Layout.fillHeight: true }

        KavrelMark {
            Layout.alignment: Qt.AlignHCenter
            size: 88
        }

        KText {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 18
            text: "Kavrel"
            textStyle: TextStyle.DisplayLarge
            Accessible.role: Accessible.Heading
            Accessible.name: "Kavrel"
        }

        KText {
            Layout.fillWidth: true
            Layout.topMargin: 6
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: L10n.tr("Видео, музыка и файлы — по полкам")
            textStyle: TextStyle.BodyLarge
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: L10n.tr("Видео, музыка и файлы — по полкам")
        }

        Item { Layout.preferredHeight: 36 }

        Repeater {
            model: [
                { icon: "link", title: "Сохраняйте откуда угодно",
                  text: "YouTube, Instagram, TikTok, VK, Rutube и любые сайты — с превью и описанием." },
                { icon: "sparkles", title: "Раскладывает сам",
                  text: "Смотрит на название, описание и теги и выбирает категорию." },
                { icon: "music_note", title: "Музыка и тайм-коды",
                  text: "Музыка играет подряд, а «склейка на 0:42» в заметке открывает нужный момент." }
            ]

            delegate: RowLayout {
                id: feature

                required property var modelData

                Layout.fillWidth: true
                Layout.bottomMargin: 20
                spacing: 16

                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 44
                    Layout.preferredHeight: 44
                    radius: 22
                    color: Theme.fill

                    Icon {
                        anchors.centerIn: parent
                        name: feature.modelData.icon
                        size: 21
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    KText {
                        Layout.fillWidth: true
                        text: L10n.tr(feature.modelData.title)
                        textStyle: TextStyle.TitleMedium
                        Accessible.role: Accessible.StaticText
                        Accessible.name: L10n.tr(feature.modelData.title)
                    }

                    KText {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                        text: L10n.tr(feature.modelData.text)
                        textStyle: TextStyle.BodyMedium
                        color: Theme.secondaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: L10n.tr(feature.modelData.text)
                    }
                }
            }
        }

        Item { Layout.fillHeight: true }

        InkButton {
            objectName: "startButton"
            focus: true
            Layout.fillWidth: true
            label: L10n.tr("Начать")
            onTapped: root.start()
        }
    }
}
