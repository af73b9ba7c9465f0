pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// The folder picker for one video or several: a tap files them all into a folder or takes them
// all out. Every change is stored at once. Open it with
// `Overlays.sheet(context, component, false, { services: …, videoIds: … })`.
Item {
    id: root

    // What a screen reader calls the sheet.
    readonly property string sheetTitle: header.title

    required property Answer answer
    required property AppServices services
    // The ids of the videos (a list of texts).
    property var videoIds: []
    // What the rows around the list take: the gap above it, the empty text, the divider and
    // "Новая папка".
    readonly property real around: body.topPadding + (empty.visible ? empty.height : 0) + divider.height + newRow.height
    // The sheet is sized from the picker's full height, never from the list's visible part (a
    // list sized by the sheet sized by the list would keep whatever height it started with); the
    // list then takes the room the sheet has left and scrolls.
    readonly property real room: root.parent ? root.parent.height - header.height - root.around : list.contentHeight

    objectName: "folderPicker"
    implicitHeight: header.height + root.around + list.contentHeight

    function newFolder() {
        Overlays.askText(root, L10n.tr("Новая папка"), L10n.tr("Название"), "").then(name => {
            if (typeof name === "string")
                folders.createFolder(name)
        })
    }

    FolderPickerModel {
        id: folders

        services: root.services
        videoIds: root.videoIds
    }

    SheetHeader {
        id: header

        width: root.width
        title: L10n.tr("Папки")
        trailingLabel: L10n.tr("Готово")
        onTrailing: root.answer.resolve(true)
    }

    Column {
        id: body

        anchors.top: header.bottom
        width: root.width
        topPadding: 6

        KText {
            id: empty

            objectName: "folderPickerEmpty"
            visible: list.count === 0
            width: body.width
            topPadding: 8
            bottomPadding: 8
            leftPadding: 12
            rightPadding: 12
            text: L10n.tr("Папок пока нет. Создайте первую — например, «Переходы» или «Референсы».")
            textStyle: TextStyle.BodyMedium
            color: Theme.secondaryText
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        ListView {
            id: list

            width: body.width
            height: Math.max(0, Math.min(list.contentHeight, root.room))
            interactive: list.contentHeight > list.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            cacheBuffer: 100000
            model: folders

            delegate: Item {
                id: folderRow

                required property int index
                required property string name
                required property string icon
                required property bool checked

                width: list.width
                height: folderButton.height

                PickerRow {
                    id: folderButton

                    objectName: "folderPickerRow"
                    width: folderRow.width
                    icon: folderRow.icon
                    title: folderRow.name
                    marked: folderRow.checked
                    inView: folderRow.y >= list.contentY - 1
                            && folderRow.y + folderRow.height <= list.contentY + list.height + 1
                    checkable: true
                    onTapped: folders.toggle(folderRow.index)
                }
            }

            ScrollBar.vertical: KScrollBar {}
        }

        PickerDivider {
            id: divider

            width: body.width
        }

        PickerRow {
            id: newRow

            objectName: "folderPickerNew"
            width: body.width
            icon: "plus"
            title: L10n.tr("Новая папка")
            onTapped: root.newFolder()
        }
    }
}
