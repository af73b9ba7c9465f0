pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The narrow window's floating tab bar: a glass capsule with Library and Folders, and a round
// search button beside it.
Item {
    id: root

    required property AppServices services
    required property ShellController controller
    property Item backdrop: null
    readonly property int tab: root.services.nav.tab

    height: Theme.tabBarHeight

    Glass {
        id: capsule

        anchors.left: parent.left
        anchors.right: search.left
        anchors.rightMargin: 10
        height: parent.height
        shape: GlassShape.Capsule
        blur: true
        shadow: true
        backdrop: root.backdrop

        Row {
            anchors.fill: parent
            anchors.margins: 5
            Accessible.role: Accessible.PageTabList

            Repeater {
                model: [
                    { tab: 0, label: "Библиотека", icon: "tray_full_fill" },
                    { tab: 1, label: "Папки", icon: "folder_solid" }
                ]

                delegate: Pressable {
                    id: tabButton

                    required property var modelData

                    width: (capsule.width - 10) / 2
                    height: capsule.height - 10
                    pressedScale: 0.95
                    accessibleRole: Accessible.PageTab
                    accessibleName: L10n.tr(tabButton.modelData.label)
                    checkable: true
                    checked: root.tab === tabButton.modelData.tab
                    focusRadius: tabButton.height / 2
                    onTapped: root.controller.tapTab(tabButton.modelData.tab)

                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: root.tab === tabButton.modelData.tab ? Theme.selection : "transparent"

                        Behavior on color {
                            ColorAnimation { duration: Theme.fast }
                        }
                    }

                    Column {
                        anchors.centerIn: parent
                        spacing: 1

                        Icon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: tabButton.modelData.icon
                            size: 20
                        }

                        KText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: L10n.tr(tabButton.modelData.label)
                            textStyle: TextStyle.LabelSmall
                        }
                    }
                }
            }
        }
    }

    GlassIconButton {
        id: search

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        size: root.height
        icon: "search"
        iconSize: 22
        tooltip: L10n.tr("Поиск")
        selected: root.tab === 2
        checkable: true
        checked: root.tab === 2
        blur: true
        backdrop: root.backdrop
        onTapped: root.controller.go(2)
    }
}
