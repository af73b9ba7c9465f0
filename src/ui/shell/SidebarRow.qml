pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// One line of the sidebar: a place with its glyph, label and count, or a section title.
Item {
    id: root

    property string kind: "item"
    property string label
    property string icon
    property int count: -1
    property bool selected: false
    // A place that can be the current one says whether it is; "Настройки" never is.
    property bool checkable: true

    signal activated()

    height: root.kind === "section" ? 40 : Theme.sidebarRowHeight

    KText {
        visible: root.kind === "section"
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        text: root.label
        textStyle: TextStyle.LabelMedium
        color: Theme.secondaryText
        Accessible.role: Accessible.Heading
        Accessible.name: root.label
    }

    Pressable {
        id: press

        visible: root.kind !== "section"
        anchors.fill: parent
        pressedScale: 0.98
        hoverScale: 1
        haptic: false
        accessibleName: root.label
        accessibleDescription: root.count >= 0 ? String(root.count) : ""
        checkable: root.checkable
        checked: root.selected
        // The list clips at its edges, where an outer ring would be cut.
        focusInset: true
        onTapped: root.activated()

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: root.selected ? Theme.selection : (press.hovered ? Theme.alpha(Theme.selection, 0.55) : "transparent")

            Behavior on color {
                ColorAnimation { duration: Theme.fast }
            }
        }

        Icon {
            id: glyph

            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: 19
        }

        KText {
            anchors.left: glyph.right
            anchors.leftMargin: 11
            anchors.right: countText.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textStyle: root.selected ? TextStyle.TitleSmall : TextStyle.BodyMedium
        }

        KText {
            id: countText

            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: root.count >= 0
            text: root.count >= 0 ? String(root.count) : ""
            textStyle: TextStyle.LabelMedium
            color: Theme.secondaryText
        }
    }
}
