pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The video's picture at its own shape, kept within a share of the window's height (portrait
// items stay narrow and tall), with the source, a large play button and the length over it. Once
// playing, the picture gives way to the embedded player, on black, at the same size.
Item {
    id: root

    property var video: ({})
    property bool playing: false
    // Whole seconds the player starts from.
    property int startAt: 0
    property PlayerController controller
    // Where the user stopped watching (-1: nothing kept) and the pill's text for it.
    property int resumeAt: -1
    property string resumeText
    readonly property bool canResume: root.resumeAt > 0 && root.resumeText !== ""
    readonly property real aspect: root.video.aspectRatio || 16 / 9
    readonly property bool landscape: root.aspect >= 0.95
    readonly property real shape: Math.max(0.5, Math.min(16 / 9, root.aspect))
    readonly property real windowHeight: root.Window.height > 0 ? root.Window.height : 800
    readonly property real maxHeight: root.windowHeight * (root.landscape ? 0.5 : 0.62)
    readonly property real boxWidth: Math.min(root.width, root.maxHeight * root.shape)
    // The picture's own box, where a card's picture flies to.
    readonly property Item picture: box

    signal play()
    // Plays on from `resumeAt`.
    signal resume()

    implicitHeight: Math.round(root.boxWidth / root.shape)
    height: root.implicitHeight

    Item {
        id: box

        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.round(root.boxWidth)
        height: root.height

        Item {
            id: poster

            anchors.fill: parent
            opacity: root.playing ? 0 : 1
            visible: poster.opacity > 0

            Behavior on opacity {
                NumberAnimation {
                    duration: Theme.normal
                }
            }

            Thumbnail {
                anchors.fill: parent
                link: root.video.thumbnail || ""
                letterboxed: !!root.video.letterboxed
                metadataState: root.video.metadataState || "ready"
                sourceIcon: root.video.sourceIcon || "globe"
            }

            CornerMask {
                anchors.fill: parent
                radius: Theme.radiusCard
                color: Theme.paper
            }

            // The source, top left.
            Rectangle {
                x: Theme.gap
                y: Theme.gap
                width: sourceRow.implicitWidth + 20
                height: 28
                radius: height / 2
                color: Qt.rgba(0, 0, 0, 0.5)

                Row {
                    id: sourceRow

                    anchors.centerIn: parent
                    spacing: 6

                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: root.video.sourceIcon || "globe"
                        size: 14
                        color: "#FFFFFF"
                    }

                    KText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.video.sourceName || ""
                        textStyle: TextStyle.LabelMedium
                        color: "#FFFFFF"
                    }
                }
            }

            Pressable {
                id: playButton

                objectName: "detailPlay"
                anchors.centerIn: parent
                // Room below for the pill that plays on.
                anchors.verticalCenterOffset: root.canResume ? -Math.round(resumePill.height / 2 + 4) : 0
                width: 72
                height: 72
                tooltip: L10n.tr("Смотреть")
                focusRadius: 36
                onTapped: root.play()

                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: Qt.rgba(0, 0, 0, 0.55)
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.35)

                    Icon {
                        anchors.centerIn: parent
                        anchors.horizontalCenterOffset: 3
                        name: "play_fill"
                        size: 32
                        color: "#FFFFFF"
                    }
                }
            }

            // Under "Смотреть": play on from where the user stopped.
            Pressable {
                id: resumePill

                objectName: "detailResume"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: playButton.bottom
                anchors.topMargin: Theme.gapSmall
                visible: root.canResume
                width: resumeRow.implicitWidth + 28
                height: 32
                tooltip: root.resumeText
                accessibleName: root.resumeText
                focusRadius: height / 2
                onTapped: root.resume()

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Qt.rgba(0, 0, 0, 0.55)
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.35)

                    Row {
                        id: resumeRow

                        anchors.centerIn: parent
                        spacing: 6

                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "gobackward"
                            size: 15
                            color: "#FFFFFF"
                        }

                        KText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.resumeText
                            textStyle: TextStyle.LabelMedium
                            color: "#FFFFFF"
                        }
                    }
                }
            }

            DurationBadge {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: Theme.gap
                visible: (root.video.durationText || "") !== ""
                text: root.video.durationText || ""
            }
        }

        Rectangle {
            anchors.fill: parent
            visible: root.playing
            color: "black"
        }

        // The player, made when playing starts and gone with the page.
        Repeater {
            model: root.playing ? 1 : 0

            delegate: InlinePlayer {
                id: inlinePlayer

                width: box.width
                height: box.height
                uri: root.video.url || ""
                startAt: root.startAt
                controller: root.controller
                opacity: 0
                // Straight to the player, so Space and Shift with an arrow work at once.
                Component.onCompleted: {
                    inlinePlayer.opacity = 1
                    inlinePlayer.forceActiveFocus()
                }

                Behavior on opacity {
                    NumberAnimation {
                        duration: Theme.normal
                    }
                }
            }
        }

        CornerMask {
            anchors.fill: parent
            visible: root.playing
            radius: Theme.radiusCard
            color: Theme.paper
        }
    }
}
