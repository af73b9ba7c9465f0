pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The transfer being received, floating at the top centre above every screen and sheet: its
// progress and "Отменить" while it runs, then where the files are, or that some did not arrive.
Item {
    id: root

    required property ReceiveProgress progress
    readonly property bool shown: root.progress.phase !== ReceiveProgress.None
    // What the bar shows; kept as it was while the bar leaves.
    property int phase: ReceiveProgress.None
    property string text
    property string receivedText
    property real fraction
    // Below the notice while one is shown (accepting links and files brings both at once).
    readonly property Item notice: Notice.shown
    readonly property real restY: OverlayGeometry.floatTop(root.parent ? root.parent.width : 0)
                                  + (root.notice ? root.notice.height + 10 : 0)
    readonly property real maxWidth: Math.min(560, (root.parent ? root.parent.width : 400) - 24)

    function follow() {
        if (root.progress.phase === ReceiveProgress.None)
            return
        root.phase = root.progress.phase
        root.text = root.progress.text
        root.receivedText = root.progress.receivedText
        root.fraction = root.progress.fraction
    }

    objectName: "receiveBanner"
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    width: Math.min(root.maxWidth, row.implicitWidth + 2 * row.x)
    height: 52
    y: root.shown ? root.restY : -root.height - 24
    z: 900
    visible: root.shown || root.y > -root.height - 24

    Behavior on y {
        NumberAnimation {
            duration: Theme.slow
            easing.type: root.shown ? Easing.OutBack : Easing.InBack
            easing.overshoot: 1.2
        }
    }

    Connections {
        target: root.progress

        function onChanged() {
            root.follow()
        }
    }

    Component.onCompleted: root.follow()

    Glass {
        anchors.fill: parent
        shape: GlassShape.Capsule
        strong: true
        shadow: true

        Row {
            id: row

            // What sits beside the text, so that the text alone gives way in a narrow window.
            readonly property real controlsWidth: (received.visible ? received.width + row.spacing : 0)
                                                  + (cancel.visible ? cancel.width + row.spacing : 0)
                                                  + (show.visible ? show.width + row.spacing : 0)
                                                  + (done.visible ? done.width + row.spacing : 0)

            x: 10
            height: parent.height
            spacing: 10

            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32

                ProgressRing {
                    anchors.centerIn: parent
                    visible: root.phase === ReceiveProgress.Receiving
                    value: root.fraction
                    size: 28
                    lineWidth: 3
                }

                Rectangle {
                    anchors.fill: parent
                    visible: root.phase === ReceiveProgress.Done
                    radius: width / 2
                    color: Theme.ink

                    Icon {
                        anchors.centerIn: parent
                        name: "check_mark"
                        size: 17
                        color: Theme.paper
                    }
                }

                Icon {
                    anchors.centerIn: parent
                    visible: root.phase === ReceiveProgress.Failed
                    name: "exclamationmark_circle"
                    size: 28
                }
            }

            KText {
                id: label

                objectName: "receiveText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(label.implicitWidth,
                                root.maxWidth - 2 * row.x - 32 - row.spacing - row.controlsWidth)
                text: root.text
                textStyle: TextStyle.LabelLarge
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: root.text
                maximumLineCount: 1
            }

            KText {
                id: received

                objectName: "receiveBytes"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.phase === ReceiveProgress.Receiving
                text: root.receivedText
                textStyle: TextStyle.BodySmall
                Accessible.role: Accessible.StaticText
                Accessible.name: root.receivedText
            }

            GlassPill {
                id: cancel

                objectName: "receiveCancel"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.phase === ReceiveProgress.Receiving
                pillHeight: 34
                textStyle: TextStyle.LabelLarge
                label: L10n.tr("Отменить")
                onTapped: root.progress.cancel()
            }

            GlassPill {
                id: show

                objectName: "receiveShow"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.phase === ReceiveProgress.Done
                pillHeight: 34
                textStyle: TextStyle.LabelLarge
                label: L10n.tr("Показать")
                onTapped: root.progress.showFolder()
            }

            InkButton {
                id: done

                objectName: "receiveDone"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.phase === ReceiveProgress.Done || root.phase === ReceiveProgress.Failed
                buttonHeight: 34
                label: L10n.tr("Готово")
                onTapped: root.progress.finish()
            }
        }
    }
}
