pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// One cell of the grid: the rounded picture (its height by the video's shape) with its badges,
// over the caption. A tap opens the video (or toggles it while selecting).
Pressable {
    id: root

    required property int index
    required property string videoId
    required property string title
    required property bool titleEmpty
    required property string author
    required property string dateText
    required property string sourceIcon
    required property string thumbnail
    required property string durationText
    required property bool favorite
    required property bool watched
    required property string metadataState
    required property bool hasNote
    required property real aspect
    required property bool music
    required property bool letterboxed
    required property bool selected
    required property bool selecting
    required property bool current
    // How far in the user stopped watching, 0 to 1 (0: not started, or finished).
    required property real progress
    required property real cellWidth
    // The lines of the title the grid placed the card for.
    property int captionLines: 1
    required property bool entering
    property VideoListModel collection: null

    pressedScale: 0.97
    haptic: false
    // One item of the collection's list: named by its title, the rest of the caption and the marks
    // on the picture told as its description. The collection moves the focus between cards.
    accessibleRole: Accessible.ListItem
    accessibleName: root.title
    accessibleDescription: [root.author, root.dateText, root.durationText,
                            root.favorite ? L10n.tr("Избранное") : "",
                            root.watched ? "" : L10n.tr("Не просмотрено"),
                            root.progress > 0 ? L10n.trf("Просмотрено {p}%", { p: Math.max(1, Math.round(root.progress * 100)) }) : ""].filter(s => s !== "").join(", ")
    checkable: root.selecting
    checked: root.selected
    activeFocusOnTab: false
    revealOnFocus: false
    focusRadius: Theme.radiusCard
    onTapped: {
        if (!root.collection)
            return
        if (!root.selecting)
            ThumbFlight.takeOff(Overlays.layer, block, root.videoId, root.thumbnail, root.letterboxed)
        root.collection.open(root.index)
    }
    // The video's context menu: at the pointer for a right click, at the card for a long press,
    // and from the keyboard (the menu key, Shift+F10) on the current card.
    secondaryClickable: true
    longPressable: true
    onLongPressed: VideoActions.menu(root, root.videoId)
    onSecondaryTapped: position => VideoActions.menu(root, root.videoId, position)
    Component.onCompleted: arrival.check()
    onVideoIdChanged: arrival.check()

    Appear {
        anchors.fill: parent
        index: root.index
        active: root.entering

        Item {
            id: block

            width: parent.width
            // What the grid leaves above the caption, so the picture and the caption together are
            // exactly as tall as the place the card was given.
            height: Math.max(0, root.height - caption.height)
            transformOrigin: Item.Center
            scale: root.selected ? 0.96 : 1

            Behavior on scale {
                SpringAnimation { spring: 5; damping: 0.35; epsilon: 0.002 }
            }

            Thumbnail {
                anchors.fill: parent
                link: root.thumbnail
                letterboxed: root.letterboxed
                decodeWidth: root.cellWidth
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
                radius: Theme.radiusCard
                color: Theme.paper
            }

            Badges {
                anchors.fill: parent
                sourceIcon: root.sourceIcon
                durationText: root.durationText
                favorite: root.favorite
                selected: root.selected
                selecting: root.selecting
            }

            Rectangle {
                id: ring

                anchors.fill: parent
                anchors.margins: -3
                radius: Theme.radiusCard + 3
                color: "transparent"
                border.width: 2
                border.color: Theme.ink
                opacity: root.selected || root.current ? 1 : 0

                Behavior on opacity {
                    NumberAnimation { duration: Theme.fast }
                }
            }
        }

        Caption {
            id: caption

            objectName: "caption"
            anchors.top: block.bottom
            width: parent.width
            height: Theme.captionHeight + (root.captionLines - 1) * caption.lineHeight
            lines: root.captionLines
            title: root.title
            titleEmpty: root.titleEmpty
            watched: root.watched
            author: root.author
            dateText: root.dateText
            metadataState: root.metadataState
            hasNote: root.hasNote
        }
    }

    // The pop of a video just added: a quick shrink and a spring back, with the ring flashing.
    QtObject {
        id: arrival

        function check() {
            if (root.collection && root.videoId !== "" && root.collection.claimArrival(root.videoId))
                pop.restart()
        }
    }

    SequentialAnimation {
        id: pop

        ParallelAnimation {
            NumberAnimation { target: root; property: "scale"; to: 0.85; duration: 160; easing.type: Easing.OutQuad }
            NumberAnimation { target: ring; property: "opacity"; to: 1; duration: 160 }
        }
        ParallelAnimation {
            NumberAnimation { target: root; property: "scale"; to: 1; duration: 740; easing.type: Easing.OutElastic; easing.amplitude: 1.0; easing.period: 0.45 }
            NumberAnimation { target: ring; property: "opacity"; to: 0; duration: 740; easing.type: Easing.InQuad }
        }
    }
}
