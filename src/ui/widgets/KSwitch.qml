pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// A switch in the program's look: paper thumb, ink track when on, hairline track when off.
Switch {
    id: root

    indicator: Rectangle {
        x: root.width - width - root.rightPadding
        y: (root.height - height) / 2
        implicitWidth: 50
        implicitHeight: 30
        radius: 15
        color: root.checked ? Theme.ink : Theme.hairline

        Behavior on color {
            ColorAnimation { duration: Theme.fast }
        }

        Rectangle {
            x: root.checked ? parent.width - width - 2 : 2
            y: 2
            width: 26
            height: 26
            radius: 13
            color: Theme.paper

            Behavior on x {
                SpringAnimation { spring: 5; damping: 0.4; epsilon: 0.25 }
            }
        }
    }

    Accessible.name: root.text

    FocusRing {
        control: root.indicator
        controlRadius: root.indicator.height / 2
        x: root.indicator.x - Theme.focusRingGap
        y: root.indicator.y - Theme.focusRingGap
        visible: FocusIndicator.keyboard && root.visualFocus
    }

    contentItem: KText {
        text: root.text
        textStyle: TextStyle.BodyLarge
        rightPadding: root.indicator.width + 12
    }
}
