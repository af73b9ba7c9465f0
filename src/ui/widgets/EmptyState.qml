pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A page with nothing to show yet: the mark floating gently, a title, a text and actions.
Item {
    id: root

    property string title
    property string text
    default property alias actions: actionsFlow.data

    implicitHeight: column.implicitHeight
    implicitWidth: 360

    Column {
        id: column

        anchors.centerIn: parent
        width: Math.min(root.width - 48, 380)
        spacing: 10

        Item {
            width: parent.width
            height: 84

            KavrelMark {
                id: mark

                anchors.horizontalCenter: parent.horizontalCenter
                size: 64
                y: 10

                SequentialAnimation on y {
                    running: root.visible
                    loops: Animation.Infinite
                    NumberAnimation { from: 10; to: 6; duration: 2400; easing.type: Easing.InOutSine }
                    NumberAnimation { from: 6; to: 14; duration: 2400; easing.type: Easing.InOutSine }
                    NumberAnimation { from: 14; to: 10; duration: 2400; easing.type: Easing.InOutSine }
                }
            }
        }

        KText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            textStyle: TextStyle.TitleLarge
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: root.title
        }

        KText {
            width: parent.width
            visible: root.text !== ""
            horizontalAlignment: Text.AlignHCenter
            text: root.text
            textStyle: TextStyle.BodyMedium
            color: Theme.secondaryText
            wrapMode: Text.Wrap
            maximumLineCount: 4
            Accessible.role: Accessible.StaticText
            Accessible.name: root.text
        }

        Item {
            width: parent.width
            height: 8
        }

        Flow {
            id: actionsFlow

            width: Math.min(parent.width, childrenRect.width)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
        }
    }
}
