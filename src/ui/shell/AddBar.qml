pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The floating strip that offers adding: a link found on the clipboard, an update, or simply
// "Добавить видео". One pressable glass capsule; when the offer changes, the left icon and the
// texts of the old offer fade out while the new ones fade in.
Pressable {
    id: root

    property string offeredLink
    property bool hasUpdate: false
    property string updateVersion
    property Item backdrop: null
    // What the bar offers, in this order of priority: a copied link, an update, adding.
    readonly property bool offersLink: root.offeredLink !== ""
    readonly property bool offersUpdate: !root.offersLink && root.hasUpdate
    readonly property string title: root.offersLink ? L10n.tr("Ссылка в буфере")
                                  : root.offersUpdate ? L10n.trf("Доступна версия {v}", { v: root.updateVersion })
                                  : L10n.tr("Добавить видео")
    readonly property string subtitle: root.offersLink ? L10n.tr("Нажмите, чтобы сохранить")
                                     : root.offersUpdate ? L10n.tr("Нажмите, чтобы скачать")
                                     : L10n.tr("По ссылке или через «Поделиться»")
    readonly property string leftIcon: root.offersLink ? "link" : (root.offersUpdate ? "arrow_down_circle" : "tray_full_fill")
    readonly property string rightIcon: root.offersLink ? "down_arrow" : "add"
    readonly property string face: root.title + "\n" + root.subtitle + "\n" + root.leftIcon
    // What the fading-out layer shows: the face before the last change.
    property string lastTitle
    property string lastSubtitle
    property string lastIcon
    property string fromTitle
    property string fromSubtitle
    property string fromIcon
    property bool settling: false

    signal add()
    signal openUpdate()

    function remember() {
        root.settling = false
        root.lastTitle = root.title
        root.lastSubtitle = root.subtitle
        root.lastIcon = root.leftIcon
    }

    objectName: "addBar"
    height: Theme.addBarHeight
    pressedScale: 0.97
    // The bar's plain offer is one of several ways to add a video; its name says which.
    accessibleName: root.offersLink || root.offersUpdate ? root.title : L10n.tr("Добавить видео (панель внизу)")
    accessibleDescription: root.subtitle
    focusRadius: root.height / 2
    onTapped: root.offersUpdate ? root.openUpdate() : root.add()
    // The texts and the icon change one after the other; the face before the first of them is
    // the one that fades out, and the new one is remembered once they have all changed.
    onFaceChanged: {
        if (root.settling)
            return
        root.fromTitle = root.lastTitle
        root.fromSubtitle = root.lastSubtitle
        root.fromIcon = root.lastIcon
        root.settling = true
        Qt.callLater(root.remember)
        swap.restart()
    }
    Component.onCompleted: root.remember()

    component Face: Item {
        id: face

        required property string title
        required property string subtitle
        required property string icon

        Item {
            id: leftCircle

            x: 8
            anchors.verticalCenter: parent.verticalCenter
            width: parent.height - 16
            height: width

            Icon {
                anchors.centerIn: parent
                name: face.icon
                size: 20
            }
        }

        Column {
            anchors.left: leftCircle.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.rightMargin: parent.height + 4
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1

            KText {
                width: parent.width
                text: face.title
                textStyle: TextStyle.TitleSmall
            }

            KText {
                width: parent.width
                text: face.subtitle
                textStyle: TextStyle.BodySmall
            }
        }
    }

    Glass {
        anchors.fill: parent
        shape: GlassShape.Capsule
        blur: true
        shadow: true
        backdrop: root.backdrop

        Rectangle {
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            width: parent.height - 16
            height: width
            radius: width / 2
            color: Theme.fill
        }

        Face {
            id: leaving

            objectName: "addBarLeaving"
            anchors.fill: parent
            title: root.fromTitle
            subtitle: root.fromSubtitle
            icon: root.fromIcon
            opacity: 0
        }

        Face {
            id: current

            objectName: "addBarCurrent"
            anchors.fill: parent
            title: root.title
            subtitle: root.subtitle
            icon: root.leftIcon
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

    ParallelAnimation {
        id: swap

        NumberAnimation { target: leaving; property: "opacity"; from: 1; to: 0; duration: Theme.normal }
        NumberAnimation { target: current; property: "opacity"; from: 0; to: 1; duration: Theme.normal }
    }
}
