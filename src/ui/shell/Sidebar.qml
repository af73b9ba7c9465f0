pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// The wide window's left panel: the mark and name, the places of the library, the categories and
// the user's folders, and the settings pinned at the bottom.
Rectangle {
    id: root

    required property AppServices services

    // The add sheet, empty; the settings screen.
    signal addRequested()
    signal settingsRequested()

    color: Theme.sidebar

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: Theme.hairline
    }

    Item {
        id: head

        width: parent.width
        height: 68

        KavrelMark {
            id: mark

            x: 18
            anchors.verticalCenter: parent.verticalCenter
            size: 30
        }

        KText {
            anchors.left: mark.right
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: "Kavrel"
            textStyle: TextStyle.TitleLarge
        }

        GlassIconButton {
            objectName: "sidebarAdd"
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            size: 34
            icon: "add"
            tooltip: L10n.tr("Добавить видео")
            accessibleName: L10n.tr("Добавить видео (боковая панель)")
            onTapped: root.addRequested()
        }
    }

    TabOrder {
        id: tabOrder

        view: list
    }

    ListView {
        id: list

        anchors.top: head.bottom
        anchors.bottom: settings.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Every row is built and stays built (they are few), so Tab and Shift+Tab walk them in
        // their order; rows made later while scrolling would join the focus chain at its end.
        cacheBuffer: 100000
        model: SidebarModel {
            id: places

            services: root.services
        }
        delegate: Item {
            id: entry

            required property int index
            required property string kind
            required property string label
            required property string icon
            required property int count
            required property bool selected

            width: ListView.view.width
            height: row.height
            Component.onCompleted: tabOrder.follow()

            SidebarRow {
                id: row

                objectName: "sidebarRow"
                width: parent.width
                kind: entry.kind
                label: entry.label
                icon: entry.icon
                count: entry.count
                selected: entry.selected
                onActivated: places.activate(entry.index)
            }
        }

        ScrollBar.vertical: KScrollBar {}
    }

    Rectangle {
        anchors.bottom: settings.top
        x: 20
        width: parent.width - 40
        height: 1
        color: Theme.hairline
        visible: list.contentHeight > list.height
    }

    SidebarRow {
        id: settings

        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        x: 10
        width: parent.width - 20
        label: L10n.tr("Настройки")
        icon: "gear"
        checkable: false
        onActivated: root.settingsRequested()
    }
}
