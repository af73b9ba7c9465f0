pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// Where the user pins, orders and hides categories. The pinned ones come first and are dragged by
// their handle (or moved with Ctrl+Up and Ctrl+Down from any of their buttons); the others follow
// as the library orders them. Every change is stored at once. Open it with
// `Overlays.sheet(context, component, false, { services: … })`.
Item {
    id: root

    // What a screen reader calls the sheet.
    readonly property string sheetTitle: header.title

    required property Answer answer
    required property AppServices services
    // The room the sheet gives below its header.
    readonly property real room: root.parent ? root.parent.height - header.height - intro.height : list.contentHeight

    objectName: "categoryArrangeSheet"
    implicitHeight: header.height + intro.height + list.contentHeight

    SheetHeader {
        id: header

        width: root.width
        title: L10n.tr("Категории")
        trailingLabel: L10n.tr("Готово")
        onTrailing: root.answer.resolve(true)
    }

    KText {
        id: intro

        anchors.top: header.bottom
        width: root.width
        topPadding: 4
        bottomPadding: 8
        text: L10n.tr("Закреплённые идут первыми — перетащите, чтобы поменять порядок.")
        textStyle: TextStyle.BodySmall
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: L10n.tr("Закреплённые идут первыми — перетащите, чтобы поменять порядок.")
    }

    TabOrder {
        id: tabOrder

        view: list
    }

    ListView {
        id: list

        // The pointer's place in the list while a row is dragged, and where on the row it took hold.
        property real dragY: 0
        property real grabY: 0

        anchors.top: intro.bottom
        width: root.width
        height: Math.min(list.contentHeight, root.room)
        interactive: list.contentHeight > list.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // Every row is made and stays made (there are a few dozen at most), so Tab walks them in order.
        cacheBuffer: 100000
        model: CategoryArrangeModel {
            id: arrange

            services: root.services
        }

        displaced: Transition {
            NumberAnimation { property: "y"; duration: Theme.fast; easing.type: Easing.OutCubic }
        }
        move: Transition {
            NumberAnimation { property: "y"; duration: Theme.fast; easing.type: Easing.OutCubic }
        }

        delegate: Item {
            id: slot

            required property int index
            required property string key
            required property string label
            required property string icon
            required property int count
            required property bool pinned
            required property bool hidden
            readonly property bool dragging: grip.pressed && slot.pinned
            // The others begin under their own title.
            readonly property bool firstOther: !slot.pinned && slot.index === arrange.pinnedCount

            objectName: "arrangeRow"
            Component.onCompleted: tabOrder.follow()
            width: list.width
            height: others.height + row.height
            z: slot.dragging ? 2 : 0

            // Ctrl+Up and Ctrl+Down move a pinned row from any of its buttons.
            Keys.onPressed: function(event) {
                if (!slot.pinned || !(event.modifiers & Qt.ControlModifier))
                    return
                if (event.key === Qt.Key_Up) {
                    event.accepted = true
                    arrange.movePinned(slot.index, slot.index - 1)
                } else if (event.key === Qt.Key_Down) {
                    event.accepted = true
                    arrange.movePinned(slot.index, slot.index + 1)
                }
            }

            KText {
                id: others

                visible: slot.firstOther
                width: slot.width
                height: slot.firstOther ? 44 : 0
                verticalAlignment: Text.AlignBottom
                bottomPadding: 6
                text: L10n.tr("Остальные — по количеству")
                textStyle: TextStyle.BodySmall
                Accessible.role: Accessible.StaticText
                Accessible.name: L10n.tr("Остальные — по количеству")
            }

            CategoryArrangeRow {
                id: row

                width: slot.width
                // While dragged, the row follows the pointer, wherever its slot has moved meanwhile.
                y: slot.dragging ? list.dragY - list.grabY - slot.y : others.height
                label: slot.label
                icon: slot.icon
                count: slot.count
                pinned: slot.pinned
                hidden: slot.hidden
                dragging: slot.dragging
                onPinToggled: arrange.togglePin(slot.index)
                onHiddenToggled: arrange.toggleHidden(slot.index)
            }

            MouseArea {
                id: grip

                x: row.handle.x
                y: row.y + row.handle.y
                width: row.handle.width
                height: row.handle.height
                enabled: slot.pinned
                cursorShape: slot.pinned ? (grip.pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor) : Qt.ArrowCursor
                preventStealing: true
                onPressed: function(mouse) {
                    const p = grip.mapToItem(list.contentItem, mouse.x, mouse.y)
                    list.grabY = p.y - slot.y
                    list.dragY = p.y
                }
                onPositionChanged: function(mouse) {
                    const p = grip.mapToItem(list.contentItem, mouse.x, mouse.y)
                    list.dragY = p.y
                    const over = list.indexAt(10, p.y - list.grabY + row.height / 2)
                    if (over >= 0 && over < arrange.pinnedCount && over !== slot.index)
                        arrange.dragTo(slot.index, over)
                }
                onReleased: arrange.finishDrag()
                onCanceled: arrange.finishDrag()
            }
        }

        ScrollBar.vertical: KScrollBar {}
    }
}
