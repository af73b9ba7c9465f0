pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The library's title over the summary of the whole library, with "Ещё" and "Фильтр" at the right.
Item {
    id: root

    required property LibraryScreenModel screen
    property bool wide: true
    property real sideMargin: Theme.margin

    height: root.wide ? 104 : 92

    LibraryMenu {
        id: menus
    }

    Column {
        x: root.sideMargin
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        width: parent.width - 2 * root.sideMargin - buttons.width - Theme.gap
        spacing: 2

        KText {
            objectName: "libraryTitle"
            width: parent.width
            text: root.screen.title
            elide: Text.ElideRight
            textStyle: root.wide ? TextStyle.DisplayMedium : TextStyle.DisplayLarge
            Accessible.role: Accessible.Heading
            Accessible.name: root.screen.title
        }

        KText {
            width: parent.width
            text: root.screen.summary
            elide: Text.ElideRight
            textStyle: TextStyle.BodySmall
            Accessible.role: Accessible.StaticText
            Accessible.name: root.screen.summary
        }
    }

    GlassButtonGroup {
        id: buttons

        anchors.right: parent.right
        anchors.rightMargin: root.sideMargin
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16

        GroupIcon {
            id: more

            objectName: "libraryMore"
            icon: "ellipsis"
            tooltip: L10n.tr("Ещё")
            onActivated: menus.open(more, root.screen.moreMenu(), root.screen, null)
        }

        GroupIcon {
            id: filter

            objectName: "libraryFilter"
            icon: "line_horizontal_3_decrease_circle"
            tooltip: L10n.tr("Фильтр")
            onActivated: menus.open(filter, root.screen.filterMenu(), root.screen, null)
        }
    }
}
