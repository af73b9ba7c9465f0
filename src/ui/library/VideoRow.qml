pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// One row of the list view: a 16:9 picture, the title, a line of author · date · source, and the
// summary when there is one; at the right the selection mark or the favourite heart.
Pressable {
    id: root

    required property int index
    required property string videoId
    required property string title
    required property string author
    required property string dateText
    required property string sourceIcon
    required property string sourceName
    required property string thumbnail
    required property string durationText
    required property bool favorite
    required property bool watched
    required property string metadataState
    required property bool music
    required property bool letterboxed
    required property string summary
    required property bool selected
    required property bool selecting
    required property bool current
    // How far in the user stopped watching, 0 to 1 (0: not started, or finished).
    required property real progress
    property VideoListModel collection: null
    // One of the rows there when the list first shows: it comes in after those above it, as the
    // grid's cards do (a row built later, by a scroll, is simply there).
    property bool entering: false

    height: Theme.rowHeight
    pressedScale: 0.98
    hoverScale: 1
    haptic: false
    // Told as the grid's cards are.
    accessibleRole: Accessible.ListItem
    accessibleName: root.title
    accessibleDescription: [root.author, root.dateText, root.sourceName, root.durationText,
                            root.favorite ? L10n.tr("Избранное") : "",
                            root.watched ? "" : L10n.tr("Не просмотрено"),
                            root.progress > 0 ? L10n.trf("Просмотрено {p}%", { p: Math.max(1, Math.round(root.progress * 100)) }) : ""].filter(s => s !== "").join(", ")
    checkable: root.selecting
    checked: root.selected
    activeFocusOnTab: false
    revealOnFocus: false
    focusRadius: Theme.radiusTile
    focusInset: true
    onTapped: if (root.collection) root.collection.open(root.index)
    // The video's context menu: at the pointer for a right click, at the card for a long press,
    // and from the keyboard (the menu key, Shift+F10) on the current card.
    secondaryClickable: true
    longPressable: true
    onLongPressed: VideoActions.menu(root, root.videoId)
    onSecondaryTapped: position => VideoActions.menu(root, root.videoId, position)
    Component.onCompleted: if (root.entering) entrance.start()

    SequentialAnimation {
        id: entrance

        PropertyAction { target: root.body; property: "opacity"; value: 0 }
        PropertyAction { target: root.body; property: "y"; value: root.height * 0.06 }
        PauseAnimation { duration: Math.max(0, Math.min(12, root.index)) * 28 }
        ParallelAnimation {
            NumberAnimation { target: root.body; property: "opacity"; to: 1; duration: 520; easing.type: Easing.OutCubic }
            NumberAnimation { target: root.body; property: "y"; to: 0; duration: 520; easing.type: Easing.OutCubic }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusTile
        color: root.selected || root.current ? Theme.selection : (root.hovered ? Theme.alpha(Theme.selection, 0.5) : "transparent")
    }

    Item {
        id: picture

        x: 8
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height - 16
        width: Math.round(height * 16 / 9)

        Thumbnail {
            anchors.fill: parent
            link: root.thumbnail
            letterboxed: root.letterboxed
            metadataState: root.metadataState
            sourceIcon: root.sourceIcon
            music: root.music
        }

        // Started and not finished: how far in, along the bottom edge (the corners round it off).
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 4
            visible: root.progress > 0
            color: Qt.rgba(0, 0, 0, 0.6)

            // White inside the dark band, so the line shows on light pictures and dark ones.
            Rectangle {
                y: 1
                width: Math.max(2, Math.round(parent.width * root.progress))
                height: 2
                color: "#FFFFFF"
            }
        }

        CornerMask {
            anchors.fill: parent
            radius: 10
            color: root.selected || root.current ? Qt.tint(Theme.paper, Theme.selection) : Theme.paper
        }

        DurationBadge {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 5
            compact: true
            visible: root.durationText !== ""
            text: root.durationText
        }
    }

    Column {
        anchors.left: picture.right
        anchors.leftMargin: 14
        anchors.right: mark.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        VideoTitle {
            width: parent.width
            title: root.title
            watched: root.watched
        }

        KText {
            width: parent.width
            textStyle: TextStyle.BodySmall
            text: [root.author, root.dateText, root.sourceName].filter(s => s !== "").join(" · ")
        }

        KText {
            width: parent.width
            visible: root.summary !== ""
            textStyle: TextStyle.BodySmall
            color: Theme.tertiaryText
            text: root.summary
        }
    }

    Icon {
        id: mark

        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        visible: root.selecting || root.favorite
        name: root.selecting ? (root.selected ? "check_mark" : "check_mark_circled") : "heart_solid"
        color: root.selecting && !root.selected ? Theme.tertiaryText : Theme.ink
        size: 18
    }
}
