pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A video's picture from the disk cache, decoded at the width it is drawn, over its placeholder.
// YouTube's letterboxed 4:3 pictures are stretched and centred so the black bars fall outside.
Item {
    id: root

    property string link
    property bool letterboxed: false
    // The widest the picture is drawn, in logical pixels.
    property real decodeWidth: root.width
    property string metadataState
    property string sourceIcon
    property bool music: false
    readonly property bool ready: picture.status === Image.Ready
    // A picture that is already decoded in memory shows without fading.
    property bool fadeIn: false

    clip: true

    Placeholder {
        anchors.fill: parent
        visible: !root.ready || picture.opacity < 1
        metadataState: root.metadataState
        sourceIcon: root.sourceIcon
        music: root.music
    }

    Image {
        id: picture

        readonly property bool crop: root.letterboxed && root.width > 0 && root.height > 0
        readonly property real cropWidth: root.width / root.height < 16 / 9 ? root.height * 16 / 9 : root.width

        anchors.centerIn: parent
        width: picture.crop ? picture.cropWidth : root.width
        height: picture.crop ? picture.cropWidth * 0.75 : root.height
        fillMode: picture.crop ? Image.Stretch : Image.PreserveAspectCrop
        asynchronous: true
        cache: true
        smooth: true
        source: root.link !== "" ? "image://thumb/" + encodeURIComponent(root.link) : ""
        sourceSize.width: Math.max(1, Math.round(Math.max(root.decodeWidth, picture.width) * Screen.devicePixelRatio))
        opacity: root.fadeIn ? 0 : 1
        onStatusChanged: {
            if (picture.status === Image.Loading)
                root.fadeIn = true
            else if (picture.status === Image.Ready && root.fadeIn)
                reveal.restart()
        }

        NumberAnimation on opacity {
            id: reveal

            running: false
            to: 1
            duration: Theme.normal
            easing.type: Easing.OutCubic
            onFinished: root.fadeIn = false
        }
    }
}
