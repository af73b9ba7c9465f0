pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// Replaces the header while selecting: "Готово", how many are selected, "Выбрать все" over the
// videos shown and the actions menu.
Item {
    id: root

    required property LibrarySelection selection
    property bool wide: true
    property real sideMargin: Theme.margin

    height: root.wide ? 104 : 92

    LibraryMenu {
        id: menus
    }

    GlassPill {
        id: done

        objectName: "selectionDone"
        x: root.sideMargin
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        label: L10n.tr("Готово")
        onTapped: root.selection.done()
    }

    KText {
        anchors.left: done.right
        anchors.leftMargin: Theme.gap
        anchors.right: buttons.left
        anchors.rightMargin: Theme.gap
        anchors.verticalCenter: done.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        text: root.selection.title
        elide: Text.ElideRight
        textStyle: TextStyle.TitleLarge
        Accessible.role: Accessible.Heading
        Accessible.name: root.selection.title
    }

    GlassButtonGroup {
        id: buttons

        anchors.right: parent.right
        anchors.rightMargin: root.sideMargin
        anchors.verticalCenter: done.verticalCenter

        GroupIcon {
            objectName: "selectAll"
            icon: "check_mark_circled"
            tooltip: L10n.tr("Выбрать все")
            onActivated: root.selection.toggleAll()
        }

        GroupIcon {
            id: actions

            objectName: "selectionActions"
            icon: "ellipsis"
            tooltip: L10n.tr("Действия")
            opacity: root.selection.canAct ? 1 : 0.45
            onActivated: {
                if (root.selection.canAct)
                    menus.open(actions, root.selection.actionsMenu(), root.selection, null)
            }
        }
    }
}
