pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// One device of the send sheet: its kind of device, its name, how its send goes, and at the right
// the mark of that, which cross-fades as the send moves on.
Pressable {
    id: root

    required property int index
    required property string deviceId
    required property string name
    required property string icon
    required property string status
    required property int mark
    required property real progress

    // One mark of the row, shown while `current` is the one it `shows`.
    component Fading: Item {
        id: fading

        required property int shows
        required property int current

        anchors.fill: parent
        opacity: fading.current === fading.shows ? 1 : 0
        visible: fading.opacity > 0

        Behavior on opacity {
            NumberAnimation { duration: Theme.normal }
        }
    }

    objectName: "sendDevice"
    implicitHeight: 64
    pressedScale: 0.98
    hoverScale: 1
    accessibleName: root.name
    accessibleDescription: root.status

    Rectangle {
        id: circle

        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        height: 44
        radius: 22
        color: Theme.fill

        Icon {
            anchors.centerIn: parent
            name: root.icon
            size: 22
        }
    }

    Column {
        anchors.left: circle.right
        anchors.leftMargin: Theme.gap
        anchors.right: markBox.left
        anchors.rightMargin: Theme.gap
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        KText {
            objectName: "sendDeviceName"
            width: parent.width
            text: root.name
            textStyle: TextStyle.LabelLarge
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        KText {
            objectName: "sendDeviceStatus"
            width: parent.width
            text: root.status
            textStyle: TextStyle.BodySmall
            color: Theme.secondaryText
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Item {
        id: markBox

        objectName: "sendDeviceMark"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32

        Fading {
            current: root.mark
            shows: NearbySendModel.Plane

            Icon {
                anchors.centerIn: parent
                name: "paperplane"
                size: 24
            }
        }

        Fading {
            id: spinnerMark

            current: root.mark
            shows: NearbySendModel.Spinner

            ProgressRing {
                anchors.centerIn: parent
                value: 0.28
                size: 24
                lineWidth: 2.5

                RotationAnimator on rotation {
                    from: 0
                    to: 360
                    duration: 900
                    loops: Animation.Infinite
                    running: spinnerMark.visible
                }
            }
        }

        Fading {
            current: root.mark
            shows: NearbySendModel.Ring

            ProgressRing {
                anchors.centerIn: parent
                value: root.progress
                size: 26
                lineWidth: 3
            }
        }

        Fading {
            current: root.mark
            shows: NearbySendModel.Check

            Rectangle {
                anchors.centerIn: parent
                width: 28
                height: 28
                radius: 14
                color: Theme.ink

                Icon {
                    anchors.centerIn: parent
                    name: "check_mark"
                    size: 16
                    color: Theme.paper
                }
            }
        }

        Fading {
            current: root.mark
            shows: NearbySendModel.Exclamation

            Icon {
                anchors.centerIn: parent
                name: "exclamationmark_circle"
                size: 28
            }
        }
    }
}
