pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A circular progress mark: a faint full ring with the done part drawn over it in ink, from the
// top, clockwise. Painted, so that it is smooth on every renderer.
Canvas {
    id: root

    property real value: 0
    property real size: 22
    property real lineWidth: 2.5
    readonly property real clamped: Math.max(0, Math.min(1, root.value))
    readonly property color trackColor: Theme.hairline
    readonly property color doneColor: Theme.ink

    width: root.size
    height: root.size
    antialiasing: true
    onClampedChanged: root.requestPaint()
    onTrackColorChanged: root.requestPaint()
    onDoneColorChanged: root.requestPaint()
    onPaint: {
        const context = root.getContext("2d")
        const centre = root.width / 2
        const radius = (Math.min(root.width, root.height) - root.lineWidth) / 2
        context.reset()
        context.lineWidth = root.lineWidth
        context.lineCap = "round"
        context.strokeStyle = root.trackColor
        context.beginPath()
        context.arc(centre, centre, radius, 0, 2 * Math.PI)
        context.stroke()
        if (root.clamped <= 0)
            return
        context.strokeStyle = root.doneColor
        context.beginPath()
        context.arc(centre, centre, radius, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * root.clamped)
        context.stroke()
    }
}
