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
                model: [AppTab.Library, AppTab.Folders]

                delegate: Pressable {
                    id: tabButton

                    required property int modelData

                    width: (capsule.width - 10) / 2
                    height: capsule.height - 10
                    pressedScale: 0.95
                    accessibleRole: Accessible.PageTab
                    accessibleName: L10n.tr(AppTabs.label(tabButton.modelData))
                    checkable: true
                    checked: root.tab === tabButton.modelData
                    focusRadius: tabButton.height / 2
                    onTapped: root.controller.tapTab(tabButton.modelData)

                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: root.tab === tabButton.modelData ? Theme.selection : "transparent"

                        Behavior on color {
                            ColorAnimation { duration: Theme.fast }
                        }
                    }

                    Column {
                        anchors.centerIn: parent
                        spacing: 1

                        Icon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: AppTabs.icon(tabButton.modelData)
                            size: 20
                        }

                        KText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: L10n.tr(AppTabs.label(tabButton.modelData))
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
        icon: AppTabs.icon(AppTab.Search)
        iconSize: 22
        tooltip: L10n.tr(AppTabs.label(AppTab.Search))
        selected: root.tab === AppTab.Search
        checkable: true
        checked: root.tab === AppTab.Search
        blur: true
        backdrop: root.backdrop
        onTapped: root.controller.go(AppTab.Search)
    }
}
