pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The first of the main views: the header (the selection header while selecting), the category
// bar, and the videos that pass the filters in the chosen view and order. An empty library and a
// filter that leaves nothing show their own page under the header; nothing shows below the header
// until the library has been read.
Item {
    id: root

    required property AppServices services
    // The window's import queue, for "Импорт из файла".
    property Imports imports: null
    property bool wide: true
    readonly property VideoListModel videos: videoList
    readonly property alias collection: collection
    readonly property LibraryScreenModel screen: screenModel
    readonly property LibrarySelection selection: selectionModel

    signal addRequested()
    signal arrangeRequested()
    signal settingsRequested()

    // Set while the keyboard waits for the library to be read.
    property bool focusWaits: false
    property var focusWindow: null

    // The keyboard to the first thing the screen offers: the card at the collection's Tab stop
    // (the first card, back at the top, with `toTop`), else the empty page's first button. Before
    // the library has been read, once it has, unless a control has taken the keyboard meanwhile.
    function takeFocus(toTop: bool) {
        if (toTop)
            collection.toTop()
        root.focusWaits = screenModel.body === "none"
        root.focusWindow = root.Window.window
        if (screenModel.body === "list")
            collection.focusRow(toTop ? 0 : collection.keyStop)
        else if (screenModel.body === "empty")
            addFirst.forceActiveFocus(Qt.TabFocusReason)
        else if (screenModel.body === "nothing")
            showAll.forceActiveFocus(Qt.TabFocusReason)
    }

    Connections {
        target: screenModel
        enabled: root.focusWaits

        function onBodyChanged() {
            // Through the window itself: Qt 6.4's compiled lookup of the attached Window object
            // here reads a property of the wrong object and crashes.
            const item = root.focusWindow ? root.focusWindow.activeFocusItem : null
            if (root.visible && (!item || !item.activeFocusOnTab))
                root.takeFocus(false)
            else
                root.focusWaits = false
        }
    }

    VideoListModel {
        id: videoList

        library: root.services.library
        nav: root.services.nav
        positions: root.services.positions
        sort: root.services.prefs.sort
    }

    LibraryScreenModel {
        id: screenModel

        services: root.services
        videos: videoList
        imports: root.imports
        onArrangeRequested: root.arrangeRequested()
        onSettingsRequested: root.settingsRequested()
    }

    LibrarySelection {
        id: selectionModel

        services: root.services
        videos: videoList
        // The selection's commands with a sheet or a dialog of their own.
        onBulkAction: (name, ids) => VideoActions.bulkAction(root, name, ids)
        onNotice: (text, icon) => {
            if (root.visible)
                Notice.show(root, text, icon)
        }
    }

    VideoCollection {
        id: collection

        anchors.fill: parent
        model: videoList
        view: root.services.prefs.view
        accessibleName: L10n.tr("Библиотека")
        sideMargin: root.wide ? 28 : 16

        Column {
            width: collection.width

            LibraryHeader {
                width: parent.width
                visible: !root.services.nav.selecting
                screen: screenModel
                wide: root.wide
                sideMargin: collection.sideMargin
            }

            SelectionHeader {
                width: parent.width
                visible: root.services.nav.selecting
                selection: selectionModel
                wide: root.wide
                sideMargin: collection.sideMargin
            }

            CategoryBar {
                width: parent.width
                visible: screenModel.hasVideos
                services: root.services
                sideMargin: collection.sideMargin
                onArrangeRequested: root.arrangeRequested()
            }

            // The page of an empty library or of a filter that leaves nothing, filling what is
            // left above the floating bars.
            Item {
                id: emptyPage

                width: parent.width
                visible: screenModel.body === "empty" || screenModel.body === "nothing"
                height: Math.max(Math.max(emptyLibrary.implicitHeight, nothingFound.implicitHeight) + 48,
                                 collection.height - collection.bottomSpace - emptyPage.y)

                EmptyState {
                    id: emptyLibrary

                    objectName: "emptyLibrary"
                    anchors.centerIn: parent
                    width: parent.width
                    visible: screenModel.body === "empty"
                    title: L10n.tr("Здесь будут ваши видео")
                    text: L10n.tr("Вставьте ссылку на YouTube, Instagram, TikTok или любой сайт — Kavrel сам подтянет превью, название и разложит по полочкам.")

                    InkButton {
                        id: addFirst

                        label: L10n.tr("Добавить видео")
                        accessibleName: L10n.tr("Добавить видео (пустая библиотека)")
                        icon: "add"
                        onTapped: root.addRequested()
                    }

                    GlassPill {
                        label: L10n.tr("Импорт из файла")
                        icon: "arrow_down_doc"
                        onTapped: if (root.imports) root.imports.importFromFile()
                    }
                }

                EmptyState {
                    id: nothingFound

                    objectName: "nothingFound"
                    anchors.centerIn: parent
                    width: parent.width
                    visible: screenModel.body === "nothing"
                    title: L10n.tr("Ничего не найдено")
                    text: L10n.tr("В этой подборке пока пусто. Выберите «Все» или другой фильтр.")

                    GlassPill {
                        id: showAll

                        label: L10n.tr("Показать всё")
                        onTapped: screenModel.showAll()
                    }
                }
            }
        }
    }
}
