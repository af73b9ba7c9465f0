pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The main window once the first start is behind us. Wide (from 900): sidebar, content, the
// detail pane. Narrow: the content with the add bar and the tab bar floating at the bottom.
Item {
    id: root

    required property AppServices services
    readonly property bool wide: OverlayGeometry.isWide(root.width)
    readonly property int tab: root.services.nav.tab
    readonly property string paneId: root.services.nav.paneId
    readonly property real paneWidth: root.wide && root.paneId !== "" ? OverlayGeometry.paneWidth(root.width) : 0
    readonly property string saveFailedIcon: "exclamationmark_triangle"
    // The shortcuts answer while the keyboard is in the shell, not in a sheet or menu above it.
    readonly property bool keysHere: {
        for (let item = root.Window.activeFocusItem; item; item = item.parent) {
            if (item === Overlays.layer || item === nowPlaying)
                return false
        }
        return true
    }
    // The editable text field that has the keyboard (in the shell or in a sheet above it), else null.
    readonly property Item typingIn: {
        const item = root.Window.activeFocusItem
        return (item instanceof TextInput || item instanceof TextEdit) && !item.readOnly ? item : null
    }

    // The sheet of the first waiting offer, once none is open.
    function showOffer() {
        if (offers.ready)
            offers.show(Overlays.sheetAside(root, incomingSheet, { offer: offers.current, source: offers }))
    }

    // The sheet where categories are pinned, ordered and hidden.
    function arrangeCategories() {
        Overlays.sheet(root, categoryArrangeSheet, false, { services: root.services })
    }

    // The add sheet for each waiting text, one at a time in the order they came: the next opens
    // once the one before has closed.
    // (Tests of the shortcuts alone turn it off and read the queue themselves.)
    property bool showsAddSheet: true
    property list<string> addWaiting
    property bool addOpen: false
    function showAdd() {
        if (!root.showsAddSheet)
            return
        root.addWaiting = root.addWaiting.concat(addRequests.takeAll())
        if (root.addOpen || root.addWaiting.length === 0)
            return
        const text = root.addWaiting[0]
        root.addWaiting = root.addWaiting.slice(1)
        root.addOpen = true
        Overlays.sheet(root, addSheet, true, { services: root.services, text: text }).then(() => addGap.start())
    }

    // The keyboard to the first thing the tab shown offers; the library back at its top with `toTop`.
    function focusTab(toTop: bool) {
        if (root.tab === AppTab.Library)
            libraryScreen.takeFocus(toTop)
        else if (root.tab === AppTab.Folders)
            foldersScreen.takeFocus()
    }

    // Ctrl+1 and Ctrl+2: the tab, with the keyboard on it (the library, when already shown, back at
    // its top).
    function goWithKeys(tab: int) {
        const again = tab === AppTab.Library && root.tab === tab && controller.pageId === ""
        controller.go(tab)
        root.focusTab(again)
    }

    objectName: "shell"
    focus: true
    Component.onCompleted: {
        // Before any sheet that opens at start, which then takes the keyboard from it.
        root.focusTab(false)
        VideoActions.services = root.services
        VideoActions.categoryPicker = categoryPicker
        VideoActions.folderPicker = folderPicker
        VideoActions.sendSheet = nearbySendSheet
        FolderActions.services = root.services
        FolderActions.editor = folderEditor
        Qt.callLater(root.showOffer)
        Qt.callLater(root.showAdd)
    }
    // A video's page or pane closes first, then an open collection of the folders tab.
    Keys.onEscapePressed: function(event) {
        event.accepted = controller.back() || foldersScreen.back()
    }

    ShellController {
        id: controller

        services: root.services
        requests: addRequests
        imports: importQueue
        window: root.Window.window
        wide: root.wide
        onNotice: (text, icon) => Notice.show(root, text, icon)
        onSettingsRequested: settings.open()
    }

    // Texts waiting for the add sheet, which takes them from here.
    AddRequests {
        id: addRequests

        onRequested: root.showAdd()
    }

    // The next sheet rises once the one before has left and handed the focus back.
    Timer {
        id: addGap

        interval: Theme.normal + 50
        onTriggered: {
            root.addOpen = false
            root.showAdd()
        }
    }

    Component {
        id: addSheet

        AddSheet {}
    }

    Component {
        id: categoryPicker

        CategoryPicker {}
    }

    Component {
        id: folderPicker

        FolderPicker {}
    }

    Component {
        id: folderEditor

        FolderEditor {}
    }

    AddBarModel {
        id: addBarModel

        services: root.services
        requests: addRequests
        window: root.Window.window
    }

    // The user hears once that the library could not be written; the next change tries again.
    Connections {
        target: root.services.library

        function onSaveFailed() {
            Notice.show(root, L10n.tr("Не удалось сохранить библиотеку"), root.saveFailedIcon)
        }
    }

    // Every import of the window goes through this one, one at a time; each ends with a notice.
    Imports {
        id: importQueue

        library: root.services.library
        onNotice: (text, icon) => Notice.show(root, text, icon)
    }

    // Backup files handed to the program are imported. Links wait for the add sheet, which will
    // offer them.
    HandOverReceiver {
        services: root.services
        imports: importQueue
        onLinkArrived: link => addRequests.push(link)
    }

    // Offers of nearby devices, one sheet at a time: those that came before the shell first.
    IncomingOffers {
        id: offers

        services: root.services
        imports: importQueue
        onReadyChanged: Qt.callLater(root.showOffer)
    }

    ReceiveProgress {
        id: receiveProgress

        services: root.services
    }

    // In the window's topmost layer, so it floats above every screen and sheet.
    ReceiveBanner {
        parent: Overlays.layer
        progress: receiveProgress
    }

    // The import under way, with how far it got.
    ImportBanner {
        parent: Overlays.layer
        imports: importQueue
    }

    Component {
        id: incomingSheet

        IncomingSheet {}
    }

    Component {
        id: categoryArrangeSheet

        CategoryArrangeSheet {}
    }

    // Sending to a nearby device; VideoActions opens it with `services` and `videoIds`.
    Component {
        id: nearbySendSheet

        NearbySendSheet {}
    }

    Sidebar {
        id: sidebar

        objectName: "sidebar"
        visible: root.wide
        width: root.wide ? Theme.sidebarWidth : 0
        height: root.height
        services: root.services
        onAddRequested: addRequests.push("")
        onSettingsRequested: controller.openSettings()
    }

    Item {
        id: content

        x: sidebar.width
        width: root.width - sidebar.width - pane.width
        height: root.height

        // The three main views; only the current one shows. Library and folders stay alive.
        Item {
            id: stack

            anchors.fill: parent

            LibraryScreen {
                id: libraryScreen

                objectName: "libraryView"
                anchors.fill: parent
                visible: root.tab === AppTab.Library
                services: root.services
                imports: importQueue
                wide: root.wide
                onAddRequested: addRequests.push("")
                onArrangeRequested: root.arrangeCategories()
                onSettingsRequested: controller.openSettings()
            }

            // The overview, or the collection opened from it (kept open while other tabs show).
            FoldersScreen {
                id: foldersScreen

                objectName: "foldersView"
                anchors.fill: parent
                visible: root.tab === AppTab.Folders
                services: root.services
                wide: root.wide
            }

            // Built afresh each time the tab is entered: the last query is not kept.
            SearchSlot {
                objectName: "searchView"
                anchors.fill: parent
                active: root.tab === AppTab.Search
                services: root.services
                wide: root.wide
            }
        }

        AddBar {
            id: wideAddBar

            visible: root.wide
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 22
            width: Math.min(440, parent.width - 48)
            backdrop: stack
            offeredLink: addBarModel.offeredLink
            hasUpdate: addBarModel.hasUpdate
            updateVersion: addBarModel.updateVersion
            onAdd: addBarModel.add()
            onOpenUpdate: addBarModel.openUpdate()
        }

        Column {
            visible: !root.wide
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 14
            x: 14
            width: parent.width - 28
            spacing: 10

            AddBar {
                width: parent.width
                backdrop: stack
                offeredLink: addBarModel.offeredLink
                hasUpdate: addBarModel.hasUpdate
                updateVersion: addBarModel.updateVersion
                onAdd: addBarModel.add()
                onOpenUpdate: addBarModel.openUpdate()
            }

            TabBar {
                width: parent.width
                services: root.services
                controller: controller
                backdrop: stack
            }
        }
    }

    PaneSlot {
        id: pane

        x: root.width - pane.width
        width: root.paneWidth
        height: root.height
        contentWidth: Math.max(380, OverlayGeometry.paneWidth(root.width))
        services: root.services
        videoId: root.paneId

        Behavior on width {
            NumberAnimation { duration: Theme.normal; easing.type: Easing.OutCubic }
        }
    }

    // A narrow window opens a video on a page over everything; Escape or "Назад" closes it.
    NarrowDetailPage {
        id: narrowPage

        anchors.fill: parent
        z: 2
        visible: controller.pageId !== ""
        services: root.services
        controller: controller
        onBack: controller.closePage()
        onClosed: root.forceActiveFocus()
    }

    // What opened a video's detail has the keyboard again once the detail closes.
    DetailFocus {
        areas: [pane, narrowPage]
        open: root.paneId !== "" || controller.pageId !== ""
    }

    // The music queue playing, over the whole window, opened by the music hero (NowPlaying.open).
    // Its keys are its own: the shortcuts below wait while it is open.
    NowPlayingSlot {
        id: nowPlaying

        anchors.fill: parent
        z: 2.5
        services: root.services
    }

    // The settings: the standard sheet in a wide window, a page of their own in a narrow one.
    SettingsSlot {
        id: settings

        anchors.fill: parent
        z: 2.2
        services: root.services
        imports: importQueue
        wide: root.wide
        onClosed: root.forceActiveFocus()
    }

    // Links, texts and backup files dropped anywhere on the window.
    DropArea {
        objectName: "shellDrop"
        anchors.fill: parent
        z: 3
        onEntered: function(drag) {
            if (drag.hasUrls || drag.hasText)
                drag.accept(Qt.CopyAction)
        }
        onDropped: function(drop) {
            controller.drop(drop.hasUrls ? drop.urls : [], drop.hasText ? drop.text : "")
            drop.accept(Qt.CopyAction)
        }
    }

    // Holding a key down repeats its action.
    Shortcut {
        sequences: ["Ctrl+N", "Meta+N"]
        enabled: root.keysHere
        autoRepeat: true
        onActivated: addBarModel.add()
    }

    // A text field takes the clipboard's plain text: the field itself knows only Ctrl+V.
    Shortcut {
        sequences: ["Ctrl+Shift+V", "Meta+Shift+V"]
        enabled: root.keysHere || root.typingIn !== null
        autoRepeat: true
        onActivated: {
            if (root.typingIn)
                root.typingIn.paste()
            else
                controller.pasteShortcut()
        }
    }

    Shortcut {
        sequences: ["Ctrl+F", "Meta+F"]
        enabled: root.keysHere
        autoRepeat: true
        onActivated: controller.go(AppTab.Search)
    }

    Shortcut {
        sequence: "Ctrl+1"
        enabled: root.keysHere
        autoRepeat: true
        onActivated: root.goWithKeys(AppTab.Library)
    }

    Shortcut {
        sequence: "Ctrl+2"
        enabled: root.keysHere
        autoRepeat: true
        onActivated: root.goWithKeys(AppTab.Folders)
    }

    Shortcut {
        sequences: ["Ctrl+,", "Meta+,"]
        enabled: root.keysHere
        autoRepeat: true
        onActivated: controller.openSettings()
    }

    // Brings back what the last delete took away (once; a text field keeps its own undo).
    Shortcut {
        sequences: ["Ctrl+Z", "Meta+Z"]
        enabled: root.keysHere && VideoActions.canUndo
        onActivated: VideoActions.undoDelete(root)
    }
}
