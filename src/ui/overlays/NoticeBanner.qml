pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The notice itself: a glass capsule at the top centre that drops in with a slight overshoot and
// leaves the same way. It ignores the pointer, except for its action button when it has one.
Item {
    id: root

    property string text
    property string icon: "check_mark"
    // The title of the notice's one action (none: no button); Notice runs it.
    property string actionText
    readonly property real restY: OverlayGeometry.floatTop(root.parent ? root.parent.width : 0)
    readonly property real maxTextWidth: Math.min(420, (root.parent ? root.parent.width : 400) - 110
                                                  - (root.actionText !== "" ? action.width + 10 : 0))

    // The exit has begun; holding the banner no longer keeps it.
    property bool leaving: false
    // The pointer rests on the banner or the keyboard is on its button: it does not time out.
    readonly property bool held: hover.hovered || action.activeFocus

    function leave() {
        root.leaving = true
        drop.stop()
        lift.start()
    }

    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    width: capsule.width
    height: capsule.height
    y: -root.height - 20
    z: 1000
    enabled: root.actionText !== ""
    // Shown on its own, away from the focus: an alert is what screen readers announce as it appears.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.text
    onHeldChanged: Notice.hold(root, root.held)

    HoverHandler {
        id: hover
    }

    Glass {
        id: capsule

        width: row.implicitWidth + 40
        height: Math.max(48, label.height + 24)
        shape: GlassShape.Capsule
        strong: true
        shadow: true

        Row {
            id: row

            anchors.centerIn: parent
            spacing: 10

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: root.icon
                size: 18
            }

            KText {
                id: label

                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(label.implicitWidth, root.maxTextWidth)
                text: root.text
                textStyle: TextStyle.LabelLarge
                wrapMode: Text.Wrap
                maximumLineCount: 2
            }

            Pressable {
                id: action

                objectName: "noticeAction"
                visible: root.actionText !== ""
                anchors.verticalCenter: parent.verticalCenter
                width: actionLabel.implicitWidth + 24
                height: 32
                accessibleName: root.actionText
                focusRadius: 16
                onTapped: Notice.act(root)

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Theme.selection
                }

                KText {
                    id: actionLabel

                    anchors.centerIn: parent
                    text: root.actionText
                    textStyle: TextStyle.TitleSmall
                }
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
        // Notice made this banner from C++, so QML may not destroy() it: Notice takes it away.
        ScriptAction {
            script: Notice.remove(root)
        }
    }

    Component.onCompleted: drop.start()
}
