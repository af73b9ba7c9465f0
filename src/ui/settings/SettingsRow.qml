pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// One row of a settings group: an optional picture and glyph, the title over an optional
// subtitle, then a control at the right, or a small chevron when the row does something itself.
// A hairline divides it from the row above.
Pressable {
    id: root

    property string title
    property string subtitle
    property string icon
    // A picture before the glyph (the program's mark in the about group).
    property alias leading: leadSlot.data
    default property alias trailing: slot.data
    readonly property bool hasTrailing: slot.children.length > 0

    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: Math.max(Theme.buttonHeight, texts.implicitHeight + 22, slot.height + 16)
    pressedScale: 0.99
    hoverScale: 1
    focusRadius: Theme.radiusCard
    focusInset: true
    // A row that only shows something is read as text.
    accessibleRole: root.tappable ? Accessible.Button : Accessible.StaticText
    accessibleName: root.title
    accessibleDescription: root.subtitle

    Rectangle {
        x: 14
        width: root.width - 14
        height: 1
        color: Theme.hairline
        // The first row of its box has nothing above it.
        visible: root.y > 0
    }

    Row {
        id: front

        x: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Item {
            id: leadSlot

            anchors.verticalCenter: parent.verticalCenter
            visible: leadSlot.children.length > 0
            width: leadSlot.childrenRect.width
            height: leadSlot.childrenRect.height
        }

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.icon !== ""
            name: root.icon
            size: 22
        }
    }

    Column {
        id: texts

        x: front.width > 0 ? front.x + front.width + 12 : 14
        anchors.verticalCenter: parent.verticalCenter
        width: (root.hasTrailing ? slot.x - 12 : chevron.x - 8) - texts.x

        KText {
            width: texts.width
            text: root.title
            textStyle: TextStyle.BodyLarge
            // A narrow window or a longer language takes a second line rather than cutting it.
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }

        KText {
            width: texts.width
            visible: root.subtitle !== ""
            text: root.subtitle
            textStyle: TextStyle.BodySmall
            elide: Text.ElideRight
        }
    }

    Item {
        id: slot

        x: root.width - 14 - slot.width
        anchors.verticalCenter: parent.verticalCenter
        width: slot.childrenRect.width
        height: slot.childrenRect.height
    }

    Icon {
        id: chevron

        x: root.width - 14 - chevron.width
        anchors.verticalCenter: parent.verticalCenter
        visible: root.tappable && !root.hasTrailing
        name: "chevron_right"
        size: 15
        color: Theme.tertiaryText
    }
}
