pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// One record of an offer: a link's picture beside its title, or a file's name and size with the
// picture's place left empty.
Item {
    id: root

    // text, preview, thumbnail, letterboxed, sourceIcon (IncomingOffer::describe)
    required property var modelData

    implicitWidth: 320
    implicitHeight: Math.max(picture.height, label.implicitHeight) + 12

    Item {
        id: picture

        anchors.verticalCenter: parent.verticalCenter
        width: 72
        height: 40

        Thumbnail {
            anchors.fill: parent
            visible: !!root.modelData.preview
            link: root.modelData.thumbnail || ""
            letterboxed: !!root.modelData.letterboxed
            metadataState: "ready"
            sourceIcon: root.modelData.sourceIcon || "globe"
        }

        CornerMask {
            anchors.fill: parent
            visible: !!root.modelData.preview
            radius: 8
            color: Theme.paper
        }
    }

    KText {
        id: label

        objectName: "incomingRowText"
        anchors.left: picture.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: root.modelData.text || ""
        textStyle: TextStyle.BodyMedium
        Accessible.role: Accessible.StaticText
        Accessible.name: root.modelData.text || ""
        wrapMode: Text.Wrap
        maximumLineCount: 2
    }
}
