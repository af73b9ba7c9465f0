pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The videos before and after this one in the queue, side by side; a missing one leaves its half
// empty.
Row {
    id: root

    property var previous: ({})
    property var next: ({})

    signal previousTapped()
    signal nextTapped()

    spacing: Theme.gap

    component Capsule: Pressable {
        id: capsule

        property var video: ({})
        property bool trailing: false

        height: 56
        visible: (capsule.video.id || "") !== ""
        tooltip: capsule.video.title || ""
        // Which way it goes, then where.
        accessibleName: L10n.trf(capsule.trailing ? "Следующее: {title}" : "Предыдущее: {title}",
                                 { title: capsule.video.title || "" })
        focusRadius: 28

        Glass {
            anchors.fill: parent
            shape: GlassShape.Capsule

            Row {
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                layoutDirection: capsule.trailing ? Qt.RightToLeft : Qt.LeftToRight
                spacing: 8

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: capsule.trailing ? "chevron_right" : "chevron_left"
                    size: 16
                }

                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 48
                    height: 36

                    Thumbnail {
                        anchors.fill: parent
                        link: capsule.video.thumbnail || ""
                        letterboxed: !!capsule.video.letterboxed
                        metadataState: capsule.video.metadataState || "ready"
                        sourceIcon: capsule.video.sourceIcon || "globe"
                        music: !!capsule.video.music
                    }

                    CornerMask {
                        anchors.fill: parent
                        radius: 8
                        color: Theme.paper
                    }
                }

                KText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 16 - 48 - 2 * parent.spacing
                    text: capsule.video.title || ""
                    textStyle: TextStyle.LabelMedium
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    horizontalAlignment: capsule.trailing ? Text.AlignRight : Text.AlignLeft
                }
            }
        }
    }

    Capsule {
        objectName: "detailPrevious"
        width: (root.width - root.spacing) / 2
        video: root.previous
        onTapped: root.previousTapped()
    }

    Item {
        visible: (root.previous.id || "") === ""
        width: (root.width - root.spacing) / 2
        height: 1
    }

    Capsule {
        objectName: "detailNext"
        width: (root.width - root.spacing) / 2
        video: root.next
        trailing: true
        onTapped: root.nextTapped()
    }
}
