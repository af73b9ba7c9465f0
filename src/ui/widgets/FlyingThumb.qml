pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The copy of a card's picture that ThumbFlight moves from the card (`from`, in its parent's
// coordinates) onto the hero's picture, following the hero while its pane or page slides in; then
// it fades and is gone. It takes no input.
Item {
    id: root

    property string link
    property bool letterboxed: false
    property rect from
    property Item hero
    property real progress: 0
    readonly property rect to: goal.rect

    function mix(a: real, b: real): real {
        return a + (b - a) * root.progress
    }

    enabled: false
    x: root.mix(root.from.x, root.to.x)
    y: root.mix(root.from.y, root.to.y)
    width: root.mix(root.from.width, root.to.width)
    height: root.mix(root.from.height, root.to.height)

    MappedRect {
        id: goal

        item: root.hero
        target: root.parent
        // The hero went before the flight ended (the page closed): so does the flight.
        onRectChanged: if (goal.rect.width <= 0) root.destroy()
    }

    Thumbnail {
        anchors.fill: parent
        link: root.link
        letterboxed: root.letterboxed
        decodeWidth: Math.max(root.from.width, root.to.width)
    }

    CornerMask {
        anchors.fill: parent
        radius: Theme.radiusCard
        color: Theme.paper
    }

    SequentialAnimation {
        running: true

        NumberAnimation {
            target: root
            property: "progress"
            from: 0
            to: 1
            duration: Theme.normal
            easing.type: Easing.OutCubic
        }
        NumberAnimation {
            target: root
            property: "opacity"
            to: 0
            duration: Theme.fast
        }
        ScriptAction {
            script: root.destroy()
        }
    }
}
