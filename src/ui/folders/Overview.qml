pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// The root page of the folders tab: the smart collections, the music and the user's folders as
// rows, then a grid of the categories. Opening any of them asks for its collection (`open`);
// what that shows is the caller's business. Tab walks the rows and tiles in order; the arrow keys
// move between neighbours (up and down among the rows, all four ways in the grid).
Item {
    id: root

    required property AppServices services
    property bool wide: true
    readonly property real sideMargin: root.wide ? 28 : 16
    // Two columns in a narrow window, three in a middling one, four in a large one.
    readonly property int columns: {
        const width = root.Window.width > 0 ? root.Window.width : root.width
        return width < 560 ? 2 : (width < 1100 ? 3 : 4)
    }
    readonly property alias model: overview

    // A collectionRef.
    signal open(var ref)
    signal newFolderRequested()
    // `position` is the pointer's place in window coordinates after a secondary click, undefined
    // after a long press (the menu then belongs at `anchor`, the folder's row).
    signal folderMenuRequested(string folderId, var position, Item anchor)

    // Until collections have pages of their own: the library, filtered to the collection.
    function showInLibrary(ref: var) {
        overview.showInLibrary(ref)
    }

    // The keyboard to the first row (or the first tile, with no rows).
    function takeFocus() {
        root.focusRow(0)
    }

    function focusRow(index: int) {
        if (index < 0)
            return
        if (index >= rowRepeater.count) {
            root.focusTile(0, 1)
            return
        }
        const row = rowRepeater.itemAt(index) as Item
        if (row)
            row.forceActiveFocus(Qt.TabFocusReason)
    }

    function focusTile(index: int, step: int) {
        if (index < 0) {
            root.focusRow(rowRepeater.count - 1)
            return
        }
        // Empty cells are passed over in the direction of travel.
        for (let i = index; i >= 0 && i < tileRepeater.count; i += step) {
            const tile = tileRepeater.itemAt(i) as CategoryTile
            if (tile && !tile.blank) {
                tile.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }

    OverviewModel {
        id: overview

        services: root.services
        active: root.visible
    }

    Flickable {
        id: flick

        anchors.fill: parent
        contentHeight: page.height + Theme.bottomClearance
        // Always scrollable, however little it holds.
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        clip: true

        ScrollBar.vertical: KScrollBar {}

        Column {
            id: page

            x: root.sideMargin
            width: flick.width - 2 * root.sideMargin
            spacing: 10

            Item {
                width: page.width
                height: root.wide ? 94 : 82

                Column {
                    anchors.left: parent.left
                    anchors.right: addFolder.left
                    anchors.rightMargin: Theme.gap
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 8
                    spacing: 2

                    KText {
                        width: parent.width
                        text: L10n.tr("Папки")
                        textStyle: root.wide ? TextStyle.DisplayMedium : TextStyle.DisplayLarge
                        Accessible.role: Accessible.Heading
                        Accessible.name: L10n.tr("Папки")
                    }

                    KText {
                        objectName: "overviewSummary"
                        width: parent.width
                        text: overview.summary
                        textStyle: TextStyle.BodySmall
                        Accessible.role: Accessible.StaticText
                        Accessible.name: overview.summary
                    }
                }

                GlassIconButton {
                    id: addFolder

                    objectName: "overviewNewFolder"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 12
                    icon: "add"
                    tooltip: L10n.tr("Новая папка")
                    onTapped: root.newFolderRequested()
                }
            }

            Column {
                width: page.width
                spacing: 8

                Repeater {
                    id: rowRepeater

                    model: overview.rows

                    // The roles come through `model`: a role named like a property of the row
                    // (title, icon) would shadow that property rather than set it.
                    delegate: FolderRow {
                        id: row

                        required property int index
                        required property var model

                        objectName: "overviewRow"
                        width: page.width
                        icon: row.model.icon
                        title: row.model.title
                        subtitle: row.model.subtitle
                        sample: row.model.sample
                        hasMenu: row.model.folderId !== ""
                        onTapped: root.open(row.model.ref)
                        onMenuRequested: position => root.folderMenuRequested(row.model.folderId, position, row)
                        Keys.onUpPressed: root.focusRow(row.index - 1)
                        Keys.onDownPressed: root.focusRow(row.index + 1)
                    }
                }
            }

            GlassPill {
                objectName: "overviewCreateFolder"
                visible: !overview.hasFolders
                icon: "add"
                label: L10n.tr("Создать папку")
                onTapped: root.newFolderRequested()
            }

            Column {
                width: page.width
                visible: overview.tiles.count > 0
                topPadding: 14
                spacing: 4

                KText {
                    width: parent.width
                    text: L10n.tr("Категории")
                    textStyle: TextStyle.TitleLarge
                    Accessible.role: Accessible.Heading
                    Accessible.name: L10n.tr("Категории")
                }

                KText {
                    width: parent.width
                    text: L10n.tr("Kavrel раскладывает материалы сам и заводит новые категории, если нужно")
                    textStyle: TextStyle.BodySmall
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: L10n.tr("Kavrel раскладывает материалы сам и заводит новые категории, если нужно")
                }
            }

            Grid {
                id: grid

                width: page.width
                columns: root.columns
                columnSpacing: Theme.gap
                rowSpacing: Theme.gap

                Repeater {
                    id: tileRepeater

                    model: overview.tiles

                    delegate: CategoryTile {
                        id: tile

                        required property int index
                        required property var model

                        objectName: "overviewTile"
                        width: (grid.width - (grid.columns - 1) * grid.columnSpacing) / grid.columns
                        icon: tile.model.icon
                        title: tile.model.title
                        subtitle: tile.model.subtitle
                        sample: tile.model.sample
                        blank: tile.model.blank
                        onTapped: root.open(tile.model.ref)
                        Keys.onLeftPressed: root.focusTile(tile.index - 1, -1)
                        Keys.onRightPressed: root.focusTile(tile.index + 1, 1)
                        Keys.onUpPressed: root.focusTile(tile.index < grid.columns ? -1 : tile.index - grid.columns, -1)
                        Keys.onDownPressed: root.focusTile(tile.index + grid.columns, 1)
                    }
                }
            }
        }
    }
}
