pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// One link of the add sheet's list: its check box, the source's badge, the title (the link itself
// until the preview brings one) and, under it, the source or "Уже в Kavrel". The list keeps the
// keyboard; the row it stands on is the current one.
Item {
    id: root

    required property int index
    required property string title
    required property string url
    required property string icon
    required property string sourceName
    required property bool existing
    required property bool checked
    required property bool loading
    required property string accessibleName
    // The row the list's keyboard stands on.
    property bool current: false
    property bool keyboard: false

    signal toggled()

    height: 60
    Accessible.role: Accessible.CheckBox
    Accessible.name: root.accessibleName
    Accessible.description: root.existing ? "" : root.sourceName
    Accessible.checkable: true
    Accessible.checked: root.checked
    Accessible.focusable: true
    Accessible.focused: root.current && root.keyboard
    Accessible.onPressAction: root.toggled()
    Accessible.onToggleAction: root.toggled()

    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusSmall
        color: Theme.selection
        opacity: area.containsMouse ? 0.5 : 0
    }

    Rectangle {
        id: box

        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        height: 22
        radius: 6
        color: root.checked ? Theme.ink : "transparent"
        border.width: root.checked ? 0 : 1.5
        border.color: Theme.tertiaryText

        Icon {
            anchors.centerIn: parent
            visible: root.checked
            name: "check_mark"
            size: 14
            color: Theme.paper
        }
    }

    Rectangle {
        id: badge

        anchors.left: box.right
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        radius: 16
        color: Theme.fill

        Icon {
            anchors.centerIn: parent
            name: root.icon
            size: 18
        }
    }

    Column {
        anchors.left: badge.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        KText {
            width: parent.width
            text: root.title
            textStyle: TextStyle.BodyLarge
            color: root.loading ? Theme.secondaryText : Theme.ink
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        KText {
            width: parent.width
            text: root.existing ? L10n.tr("Уже в Kavrel") : root.sourceName
            textStyle: TextStyle.BodySmall
            color: Theme.secondaryText
            elide: Text.ElideRight
        }
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggled()
    }

    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusSmall
        color: "transparent"
        border.width: Theme.focusRingWidth
        border.color: Theme.focusRing
        visible: root.current && root.keyboard
    }
}
