pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Kavrel

// A circular progress mark: a faint full ring with the done part drawn over it in ink, from the
// top, clockwise.
Item {
    id: root

    property real value: 0
    property real size: 22
    property real lineWidth: 2.5
    readonly property real clamped: Math.max(0, Math.min(1, root.value))
    readonly property real ringRadius: (root.size - root.lineWidth) / 2

    width: root.size
    height: root.size

    Shape {
        anchors.fill: parent
        // Shapes are drawn without antialiasing unless multisampled.
        layer.enabled: true
        layer.samples: 4
        layer.smooth: true

        ShapePath {
            strokeColor: Theme.hairline
            strokeWidth: root.lineWidth
            fillColor: "transparent"

            PathAngleArc {
                centerX: root.size / 2
                centerY: root.size / 2
                radiusX: root.ringRadius
                radiusY: root.ringRadius
                startAngle: 0
                sweepAngle: 360
            }
        }

        ShapePath {
            strokeColor: Theme.ink
            strokeWidth: root.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                centerX: root.size / 2
                centerY: root.size / 2
                radiusX: root.ringRadius
                radiusY: root.ringRadius
                startAngle: -90
                sweepAngle: 360 * root.clamped

                Behavior on sweepAngle {
                    NumberAnimation { duration: Theme.fast }
                }
            }
        }
    }
}
