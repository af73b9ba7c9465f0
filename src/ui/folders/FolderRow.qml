pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A collection as a row of the folders overview: its glyph in a circle, the title over the
// subtitle, a mosaic of its first videos and a chevron. With `hasMenu`, a long press or a secondary
// click (or the menu key) asks for the collection's menu.
Pressable {
    id: root

    property string icon
    property string title
    property string subtitle
    // Mosaic entries: [{ thumbnail, sourceIcon, music, letterboxed }].
    property var sample: []
    // Opaque, so the mosaic's frames and corners match the tile exactly.
    readonly property color tileColor: Qt.tint(Theme.paper, root.hovered ? Theme.alpha(Theme.selection, 0.7) : Theme.fill)
    property bool hasMenu: false

    // The pointer's position in window coordinates, or none for a long press.
    signal menuRequested(var position)

    height: 68
    pressedScale: 0.98
    hoverScale: 1
    longPressable: root.hasMenu
    secondaryClickable: root.hasMenu
    accessibleName: root.title
    accessibleDescription: root.subtitle
    focusRadius: Theme.radiusTile
    onLongPressed: root.menuRequested(undefined)
    onSecondaryTapped: position => root.menuRequested(position)

    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusTile
        color: root.tileColor

        Behavior on color {
            ColorAnimation { duration: Theme.fast }
        }
    }

    Rectangle {
        id: badge

        anchors.left: parent.left
        anchors.leftMargin: Theme.gap
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        radius: 20
        color: Theme.paper

        Icon {
            anchors.centerIn: parent
            name: root.icon
            size: 19
        }
    }

    Column {
        anchors.left: badge.right
        anchors.leftMargin: Theme.gap
        anchors.right: mosaic.left
        anchors.rightMargin: Theme.gap
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1

        KText {
            width: parent.width
            text: root.title
            textStyle: TextStyle.TitleSmall
        }

        KText {
            width: parent.width
            text: root.subtitle
            textStyle: TextStyle.BodySmall
        }
    }

    Mosaic {
        id: mosaic

        anchors.right: chevron.left
        anchors.rightMargin: Theme.gapSmall
        anchors.verticalCenter: parent.verticalCenter
        videos: root.sample
        size: 40
        frame: root.tileColor
    }

    Icon {
        id: chevron

        anchors.right: parent.right
        anchors.rightMargin: Theme.gap
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron_right"
        size: 14
        color: Theme.tertiaryText
    }
}
