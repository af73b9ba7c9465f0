pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// One category in the arrangement sheet: its glyph and label (faint while hidden), its count, the
// pin and eye buttons and, on pinned rows, the handle it is dragged by.
Item {
    id: root

    property string label
    property string icon
    property int count: 0
    property bool pinned: false
    property bool hidden: false
    property bool dragging: false
    readonly property alias handle: handle

    signal pinToggled()
    signal hiddenToggled()

    height: 52

    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusSmall
        color: root.dragging ? Theme.fill : "transparent"
        border.width: root.dragging ? 1 : 0
        border.color: Theme.hairline
    }

    Icon {
        id: glyph

        anchors.left: parent.left
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        name: root.icon
        size: 19
        opacity: root.hidden ? 0.35 : 1
    }

    KText {
        anchors.left: glyph.right
        anchors.leftMargin: 12
        anchors.right: countText.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        textStyle: TextStyle.BodyLarge
        opacity: root.hidden ? 0.35 : 1
    }

    KText {
        id: countText

        anchors.right: pin.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        visible: root.count >= 1
        text: root.count >= 1 ? String(root.count) : ""
        textStyle: TextStyle.LabelMedium
        color: Theme.secondaryText
    }

    GlassIconButton {
        id: pin

        anchors.right: eye.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        size: 34
        icon: root.pinned ? "pin_fill" : "pin"
        tooltip: root.pinned ? L10n.tr("Открепить") : L10n.tr("Закрепить")
        accessibleDescription: root.label
        onTapped: root.pinToggled()
    }

    GlassIconButton {
        id: eye

        anchors.right: handle.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        size: 34
        icon: root.hidden ? "eye_slash" : "eye"
        tooltip: root.hidden ? L10n.tr("Показать") : L10n.tr("Скрыть")
        accessibleDescription: root.label
        onTapped: root.hiddenToggled()
    }

    Item {
        id: handle

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        // The others keep the column so their buttons line up with the pinned rows'.
        width: 36
        height: 44

        Icon {
            anchors.centerIn: parent
            visible: root.pinned
            name: "drag_handle_rounded"
            size: 22
            color: Theme.secondaryText
        }
    }
}
