pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The notice itself: a glass capsule at the top centre that drops in with a slight overshoot and
// leaves the same way. It ignores the pointer.
Item {
    id: root

    property string text
    property string icon: "check_mark"
    readonly property real restY: 18

    function leave() {
        drop.stop()
        lift.start()
    }

    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    width: Math.min(capsule.implicitWidth, (parent ? parent.width : 400) - 32)
    height: capsule.height
    y: -root.height - 20
    z: 1000
    enabled: false

    Glass {
        id: capsule

        implicitWidth: row.implicitWidth + 40
        width: root.width
        height: Math.max(48, label.implicitHeight + 24)
        shape: GlassShape.Capsule
        strong: true
        shadow: true

        Row {
            id: row

            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 40)
            spacing: 10

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: root.icon
                size: 18
            }

            KText {
                id: label

                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, capsule.width - 80)
                text: root.text
                textStyle: TextStyle.LabelLarge
                wrapMode: Text.Wrap
                maximumLineCount: 2
            }
        }
    }

    NumberAnimation {
        id: drop

        target: root
        property: "y"
        to: root.restY
        duration: Theme.slow
        easing.type: Easing.OutBack
        easing.overshoot: 1.2
    }

    SequentialAnimation {
        id: lift

        NumberAnimation {
            target: root
            property: "y"
            to: -root.height - 20
            duration: Theme.slow
            easing.type: Easing.InBack
            easing.overshoot: 1.2
        }
        ScriptAction {
            script: root.destroy()
        }
    }

    Component.onCompleted: drop.start()
}
