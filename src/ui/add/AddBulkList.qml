pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// The add sheet's list of the links a text named: how many were found and how many are new, and
// one row per link with its check box. The list holds the keyboard: Up and Down move, Space
// checks or unchecks the row, Ctrl+A checks every row and Enter saves.
Column {
    id: root

    required property BulkAddModel model
    // The most height the rows may take before they scroll.
    property real maxListHeight: 360
    // What stands above the rows.
    readonly property real headerHeight: heading.height + root.spacing + (cap.visible ? cap.height + root.spacing : 0)

    signal saveRequested()

    function takeFocus() {
        // The rows came after the view was made: none is current yet.
        if (list.currentIndex < 0 && list.count > 0)
            list.currentIndex = 0
        list.forceActiveFocus()
    }

    spacing: 8

    KText {
        id: heading

        objectName: "addBulkHeading"
        width: root.width
        text: root.model.heading
        textStyle: TextStyle.TitleMedium
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    KText {
        id: cap

        objectName: "addBulkCap"
        width: root.width
        visible: root.model.capNote !== ""
        text: root.model.capNote
        textStyle: TextStyle.BodySmall
        color: Theme.secondaryText
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Rectangle {
        width: root.width
        height: list.height
        radius: Theme.radiusCard
        color: Theme.fill

        ListView {
            id: list

            objectName: "addBulkList"
            width: parent.width
            height: Math.min(list.contentHeight, root.maxListHeight)
            clip: true
            focus: true
            activeFocusOnTab: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: list.contentHeight > list.height
            keyNavigationEnabled: true
            highlightFollowsCurrentItem: false
            model: root.model
            Accessible.role: Accessible.List
            Accessible.name: L10n.tr("Найденные ссылки")

            ScrollBar.vertical: KScrollBar {}

            Keys.onPressed: event => {
                const control = event.modifiers & (Qt.ControlModifier | Qt.MetaModifier)
                if (event.key === Qt.Key_Space && !control) {
                    event.accepted = true
                    if (!event.isAutoRepeat)
                        root.model.toggle(list.currentIndex)
                } else if (event.key === Qt.Key_A && control) {
                    event.accepted = true
                    root.model.checkAll()
                } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && !control) {
                    event.accepted = true
                    root.saveRequested()
                }
            }

            delegate: AddBulkRow {
                id: row

                width: list.width
                current: ListView.isCurrentItem
                keyboard: list.activeFocus && FocusIndicator.keyboard
                onToggled: {
                    list.currentIndex = row.index
                    root.model.toggle(row.index)
                }
            }
        }
    }
}
