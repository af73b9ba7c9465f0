pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The page of one open collection (a smart collection, the music, a folder or a category): its
// header with the way back, "Слушать" when it holds music and the folder's menu, then its videos
// in the user's view and order, or a word that it is empty. `back` asks the folders tab to return
// to its overview. Tab goes back, "Слушать", "Ещё", then into the videos; Escape is left to the
// tab, but for the selection the videos end themselves.
Item {
    id: root

    required property AppServices services
    // A collectionRef.
    required property var ref
    property bool wide: true
    readonly property CollectionViewModel page: pageModel
    readonly property alias collection: collection

    signal back()

    // "Слушать": the page's music in the page's order, from the first one.
    function listen() {
        const music = pageModel.musicIds()
        if (music.length > 0)
            VideoActions.open(listenButton, music[0], music)
    }

    // The folder went while its page is open (its own menu may have deleted it): "Ещё" goes, and
    // the keyboard it held, or that was coming back to it from the menu, stays on the page.
    function keepKeyboard() {
        const item = root.Window.activeFocusItem
        if (!pageModel.isFolder && root.visible && (!item || item === moreButton || item === root || item === collection))
            backButton.forceActiveFocus(Qt.OtherFocusReason)
    }

    objectName: "collectionView"

    CollectionViewModel {
        id: pageModel

        services: root.services
        ref: root.ref
        onIsFolderChanged: Qt.callLater(root.keepKeyboard)
    }

    VideoCollection {
        id: collection

        anchors.fill: parent
        model: pageModel.videos
        view: root.services.prefs.view
        accessibleName: pageModel.title
        sideMargin: root.wide ? 28 : 16

        Column {
            width: collection.width

            Item {
                width: parent.width
                height: Theme.controlHeight + (root.wide ? 24 : 16)

                GlassIconButton {
                    id: backButton

                    objectName: "collectionBack"
                    x: collection.sideMargin
                    anchors.bottom: parent.bottom
                    icon: "chevron_left"
                    tooltip: L10n.tr("Назад")
                    onTapped: root.back()
                }

                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: collection.sideMargin
                    anchors.bottom: parent.bottom
                    spacing: Theme.gapSmall

                    GlassPill {
                        id: listenButton

                        objectName: "collectionListen"
                        visible: pageModel.hasMusic
                        label: L10n.tr("Слушать")
                        icon: "play_fill"
                        onTapped: root.listen()
                    }

                    GlassIconButton {
                        id: moreButton

                        objectName: "collectionMore"
                        // A folder deleted while its page is open leaves nothing to act on.
                        visible: pageModel.isFolder || pageModel.ref.kind !== "folder"
                        icon: "ellipsis"
                        tooltip: L10n.tr("Ещё")
                        onTapped: {
                            if (pageModel.isFolder)
                                FolderActions.menu(moreButton, pageModel.ref.folderId)
                            else
                                VideoActions.collectionMenu(moreButton, pageModel.videos.ids(), pageModel.title)
                        }
                        // The confirmation gives the keyboard back here after the folder went.
                        onActiveFocusChanged: {
                            if (moreButton.activeFocus && !moreButton.visible)
                                Qt.callLater(root.keepKeyboard)
                        }
                    }
                }
            }

            Item {
                width: parent.width
                height: titleColumn.implicitHeight + (root.wide ? 28 : 20)

                Column {
                    id: titleColumn

                    x: collection.sideMargin
                    y: root.wide ? 14 : 10
                    width: parent.width - 2 * collection.sideMargin
                    spacing: 2

                    Row {
                        width: parent.width
                        spacing: Theme.gapSmall + 2

                        Icon {
                            id: glyph

                            anchors.verticalCenter: parent.verticalCenter
                            name: pageModel.icon
                            size: root.wide ? 28 : 30
                        }

                        KText {
                            objectName: "collectionTitle"
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - glyph.width - parent.spacing
                            text: pageModel.title
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            textStyle: root.wide ? TextStyle.DisplayMedium : TextStyle.DisplayLarge
                            Accessible.role: Accessible.Heading
                            Accessible.name: pageModel.title
                        }
                    }

                    KText {
                        objectName: "collectionSummary"
                        width: parent.width
                        text: pageModel.summary
                        elide: Text.ElideRight
                        textStyle: TextStyle.BodySmall
                        Accessible.role: Accessible.StaticText
                        Accessible.name: pageModel.summary
                    }
                }
            }

            // The page of a collection with nothing in it, filling what is left above the
            // floating bars.
            Item {
                id: emptyPage

                width: parent.width
                visible: pageModel.videos.count === 0
                height: emptyPage.visible
                        ? Math.max(empty.implicitHeight + 48, collection.height - collection.bottomSpace - emptyPage.y)
                        : 0

                EmptyState {
                    id: empty

                    objectName: "collectionEmpty"
                    anchors.centerIn: parent
                    width: parent.width
                    title: L10n.tr("Пока пусто")
                    text: pageModel.emptyText
                }
            }
        }
    }
}
