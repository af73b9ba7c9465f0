pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// The category picker: answers the chosen key (a built-in name or "custom:" + name), "" for
// "Kavrel решит сам" (offered with `automatic`), or nothing when closed with "Готово". Open it with
// `Overlays.sheet(context, component, false, { services: …, current: …, automatic: … })`.
Item {
    id: root

    // What a screen reader calls the sheet.
    readonly property string sheetTitle: header.title

    required property Answer answer
    required property AppServices services
    property string current
    property bool automatic: false
    readonly property real room: root.parent ? root.parent.height - header.height : list.contentHeight

    objectName: "categoryPicker"
    implicitHeight: header.height + list.contentHeight

    function newCategory() {
        Overlays.askText(root, L10n.tr("Новая категория"), L10n.tr("Например, Свадьбы"), "").then(name => {
            const key = typeof name === "string" ? pickerModel.customKey(name) : ""
            if (key !== "")
                root.answer.resolve(key)
        })
    }

    SheetHeader {
        id: header

        width: root.width
        title: L10n.tr("Категория")
        trailingLabel: L10n.tr("Готово")
        onTrailing: root.answer.resolve(undefined)
    }

    ListView {
        id: list

        anchors.top: header.bottom
        anchors.topMargin: 6
        width: root.width
        height: Math.min(list.contentHeight, root.room - 6)
        interactive: list.contentHeight > list.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        cacheBuffer: 100000
        model: CategoryPickerModel {
            id: pickerModel

            services: root.services
            current: root.current
            automatic: root.automatic
        }

        delegate: Item {
            id: slot

            required property string kind
            required property string key
            required property string title
            required property string icon
            required property int count
            required property bool current

            width: list.width
            height: slot.kind === "divider" ? divider.height : row.height

            PickerDivider {
                id: divider

                visible: slot.kind === "divider"
                width: slot.width
            }

            PickerRow {
                id: row

                objectName: "categoryPickerRow"
                visible: slot.kind !== "divider"
                width: slot.width
                icon: slot.icon
                title: slot.title
                count: slot.count
                marked: slot.current
                inView: slot.y >= list.contentY - 1 && slot.y + slot.height <= list.contentY + list.height + 1
                onTapped: {
                    if (slot.kind === "create")
                        root.newCategory()
                    else if (slot.kind === "automatic")
                        root.answer.resolve("")
                    else
                        root.answer.resolve(slot.key)
                }
            }
        }

        ScrollBar.vertical: KScrollBar {}
    }
}
