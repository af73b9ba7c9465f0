pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// One video of the order under "Далее": its small picture and title. The one playing is set in
// bold on a highlight, with a waveform at its end.
Pressable {
    id: root

    required property int index
    required property string videoId
    required property string title
    required property string thumbnail
    required property bool letterboxed
    required property string metadataState
    required property string sourceIcon
    required property bool current
    readonly property real side: 48

    height: root.side + Theme.gapSmall * 2
    pressedScale: 0.98
    hoverScale: 1
    accessibleName: root.title
    checkable: true
    checked: root.current
    focusRadius: Theme.radiusSmall

    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusSmall
        color: root.current ? Theme.selection : (root.hovered ? Theme.fill : "transparent")
    }

    Thumbnail {
        id: picture

        x: Theme.gapSmall
        anchors.verticalCenter: parent.verticalCenter
        width: root.side
        height: root.side
        link: root.thumbnail
        letterboxed: root.letterboxed
        metadataState: root.metadataState
        sourceIcon: root.sourceIcon
        music: true
    }

    KText {
        anchors.left: picture.right
        anchors.leftMargin: Theme.gap
        anchors.right: mark.left
        anchors.rightMargin: Theme.gap
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        textStyle: root.current ? TextStyle.TitleSmall : TextStyle.BodyMedium
        wrapMode: Text.Wrap
        maximumLineCount: 2
    }

    Icon {
        id: mark

        anchors.right: parent.right
        anchors.rightMargin: Theme.gap
        anchors.verticalCenter: parent.verticalCenter
        width: root.current ? 20 : 0
        visible: root.current
        name: "waveform"
        size: 20
    }
}
