pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The library as the shell shows it for now: a title over the count, then every video in the
// user's chosen view.
Item {
    id: root

    required property AppServices services
    required property VideoListModel videos
    property bool wide: true
    readonly property alias collection: collection

    signal addRequested()

    VideoCollection {
        id: collection

        anchors.fill: parent
        model: root.videos
        view: root.services.prefs.view
        accessibleName: L10n.tr("Библиотека")
        sideMargin: root.wide ? 28 : 16
        visible: root.videos.count > 0

        Item {
            width: collection.width
            height: root.wide ? 104 : 92

            Column {
                x: collection.sideMargin
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 18
                spacing: 2

                KText {
                    text: L10n.tr(AppTabs.label(AppTab.Library))
                    textStyle: root.wide ? TextStyle.DisplayMedium : TextStyle.DisplayLarge
                    Accessible.role: Accessible.Heading
                    Accessible.name: L10n.tr("Библиотека")
                }

                KText {
                    text: Fmt.items(root.videos.count)
                    textStyle: TextStyle.BodySmall
                    Accessible.role: Accessible.StaticText
                    Accessible.name: Fmt.items(root.videos.count)
                }
            }
        }
    }

    EmptyState {
        anchors.centerIn: parent
        width: parent.width
        visible: root.videos.count === 0
        title: L10n.tr("Здесь будут ваши видео")
        text: L10n.tr("Вставьте ссылку на YouTube, Instagram, TikTok или любой сайт — Kavrel сам подтянет превью, название и разложит по полочкам.")

        InkButton {
            label: L10n.tr("Добавить видео")
            icon: "add"
            onTapped: root.addRequested()
        }
    }
}
