pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The floating strip that offers adding: a link found on the clipboard, an update, or simply
// "Добавить видео". One pressable glass capsule; its content cross-fades when the offer changes.
Pressable {
    id: root

    property string offeredLink
    property string updateVersion
    property Item backdrop: null
    // What the bar offers, in this order of priority: a copied link, an update, adding.
    readonly property bool offersLink: root.offeredLink !== ""
    readonly property bool offersUpdate: !root.offersLink && root.updateVersion !== ""
    readonly property string title: root.offersLink ? L10n.tr("Ссылка в буфере")
                                  : root.offersUpdate ? L10n.trf("Доступна версия {v}", { v: root.updateVersion })
                                  : L10n.tr("Добавить видео")
    readonly property string subtitle: root.offersLink ? L10n.tr("Нажмите, чтобы сохранить")
                                     : root.offersUpdate ? L10n.tr("Нажмите, чтобы скачать")
                                     : L10n.tr("По ссылке или через «Поделиться»")
    readonly property string leftIcon: root.offersLink ? "link" : (root.offersUpdate ? "arrow_down_circle" : "tray_full_fill")
    readonly property string rightIcon: root.offersLink ? "down_arrow" : "add"

    signal add()
    signal openUpdate()

    objectName: "addBar"
    height: Theme.addBarHeight
    pressedScale: 0.97
    accessibleName: root.title
    accessibleDescription: root.subtitle
    focusRadius: root.height / 2
    onTapped: root.offersUpdate ? root.openUpdate() : root.add()
    onTitleChanged: swap.restart()

    Glass {
        anchors.fill: parent
        shape: GlassShape.Capsule
        blur: true
        shadow: true
        backdrop: root.backdrop

        Rectangle {
            id: leftCircle

            x: 8
            anchors.verticalCenter: parent.verticalCenter
            width: parent.height - 16
            height: width
            radius: width / 2
            color: Theme.fill

            Icon {
                id: leftGlyph

                anchors.centerIn: parent
                name: root.leftIcon
                size: 20
            }
        }

        Column {
            id: texts

            anchors.left: leftCircle.right
            anchors.leftMargin: 12
            anchors.right: rightCircle.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1

            KText {
                width: parent.width
                text: root.title
                textStyle: TextStyle.TitleSmall
            }

            KText {
                width: parent.width
                text: root.subtitle
                textStyle: TextStyle.BodySmall
            }
        }

        Rectangle {
            id: rightCircle

            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: parent.height - 16
            height: width
            radius: width / 2
            color: Theme.ink

            Icon {
                anchors.centerIn: parent
                name: root.rightIcon
                size: 20
                color: Theme.paper
            }
        }
    }

    SequentialAnimation {
        id: swap

        NumberAnimation { targets: [texts, leftGlyph]; property: "opacity"; from: 0; to: 1; duration: Theme.normal }
    }
}
