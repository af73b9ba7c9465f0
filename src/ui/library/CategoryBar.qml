pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The row of category chips under the header, scrolling sideways: "Все", the listed categories
// and the chip that arranges them. A long press or a secondary click on a category opens its menu.
Item {
    id: root

    required property AppServices services
    property real sideMargin: Theme.margin
    readonly property CategoryChipsModel chips: chipsModel

    signal arrangeRequested()

    height: 52

    LibraryMenu {
        id: menus
    }

    CategoryChipsModel {
        id: chipsModel

        services: root.services
        onArrangeRequested: root.arrangeRequested()
    }

    TabOrder {
        id: tabOrder

        view: list
    }

    ListView {
        id: list

        anchors.fill: parent
        anchors.bottomMargin: 12
        orientation: ListView.Horizontal
        leftMargin: root.sideMargin
        rightMargin: root.sideMargin
        spacing: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // The chips are few and all stay built, so Tab walks them in their order (kept by tabOrder
        // when the counts reorder them).
        cacheBuffer: 100000
        model: chipsModel
        Accessible.role: Accessible.List
        Accessible.name: L10n.tr("Категории")
        delegate: GlassChip {
            id: chip

            required property int index
            // The roles by name; the chip's own label, icon, count and selected take them.
            required property var model
            readonly property string kind: chip.model.kind
            readonly property string key: chip.model.key

            y: (list.height - chip.height) / 2
            label: chip.model.label
            icon: chip.model.icon
            count: chip.model.count
            selected: chip.model.selected
            objectName: "chip_" + (chip.kind === "category" ? chip.key : chip.kind)
            tooltip: chip.kind === "arrange" ? L10n.tr("Порядок категорий") : ""
            longPressable: chip.kind === "category"
            secondaryClickable: chip.kind === "category"
            checkable: chip.kind !== "arrange"
            // One filter of a set, and told apart from the sidebar's rows of the same names.
            accessibleRole: chip.kind === "arrange" ? Accessible.Button : Accessible.RadioButton
            onTapped: chipsModel.tap(chip.index)
            Component.onCompleted: tabOrder.follow()
            onLongPressed: menus.open(chip, chipsModel.menu(chip.index), chipsModel, null)
            onSecondaryTapped: position => menus.open(chip, chipsModel.menu(chip.index), chipsModel, position)
        }
    }
}
