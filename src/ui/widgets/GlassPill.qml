pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A glass capsule with an optional glyph, a one-line label and an optional trailing glyph. As wide
// as its content unless `expand`.
Pressable {
    id: root

    property string label
    property string icon
    property string trailingIcon
    property real pillHeight: Theme.controlHeight
    property bool blur: false
    property bool expand: false
    property int textStyle: -1
    property Item backdrop: null

    readonly property real labelSize: Math.max(12, Math.min(16, root.pillHeight * 0.38))

    height: root.pillHeight
    implicitWidth: row.implicitWidth + root.pillHeight * 0.8
    width: root.expand && root.parent ? root.parent.width : root.implicitWidth
    pressedScale: 0.94
    accessibleName: root.label !== "" ? root.label : root.tooltip
    focusRadius: root.pillHeight / 2

    // Light glass on the light paper is white on white: a faint ring draws the control's edge.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -1
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: Theme.hairline
        visible: !Theme.isDark
    }

    Glass {
        anchors.fill: parent
        shape: GlassShape.Capsule
        blur: root.blur
        backdrop: root.backdrop

        Row {
            id: row

            anchors.centerIn: parent
            spacing: 6

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.icon !== ""
                name: root.icon
                size: root.labelSize + 3
            }

            KText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.label
                visible: root.label !== ""
                textStyle: root.textStyle >= 0 ? root.textStyle : TextStyle.LabelLarge
                textSize: root.textStyle >= 0 ? 0 : Math.round(root.labelSize)
            }

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.trailingIcon !== ""
                name: root.trailingIcon
                size: root.labelSize
            }
        }
    }
}
