pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// One row of a statistics section, the delegate of its bars: the glyph when there is one, the
// label, a bar as long as the row's share of the section's largest count, and the count.
Item {
    id: root

    required property string label
    required property string icon
    required property int count
    // From 0 to 1: the count beside the section's largest.
    required property real share
    // Rows of a section that has glyphs keep room for one, so their labels line up.
    property bool iconRoom: false

    implicitWidth: 320
    implicitHeight: 34
    Accessible.role: Accessible.StaticText
    Accessible.name: root.label
    Accessible.description: String(root.count)

    Icon {
        id: glyph

        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        visible: root.iconRoom
        name: root.icon
        size: Theme.iconSize - 2
    }

    KText {
        id: caption

        anchors.left: root.iconRoom ? glyph.right : parent.left
        anchors.leftMargin: root.iconRoom ? Theme.gapSmall : 0
        anchors.verticalCenter: parent.verticalCenter
        // The glyph takes its room from the label's, so the bars of every section start together.
        width: Math.round(Math.min(170, root.width * 0.34)) - (root.iconRoom ? glyph.width + Theme.gapSmall : 0)
        maximumLineCount: 1
        text: root.label
        textStyle: TextStyle.BodyMedium
    }

    Item {
        id: track

        anchors.left: caption.right
        anchors.leftMargin: Theme.gapSmall
        anchors.right: figure.left
        anchors.rightMargin: Theme.gapSmall
        anchors.verticalCenter: parent.verticalCenter
        height: 10

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Theme.fill
        }

        Rectangle {
            width: Math.round(track.width * Math.max(0, Math.min(1, root.share)))
            height: parent.height
            radius: height / 2
            color: Theme.ink
            visible: width > 0
        }
    }

    KText {
        id: figure

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(32, figure.implicitWidth)
        horizontalAlignment: Text.AlignRight
        text: String(root.count)
        textStyle: TextStyle.LabelLarge
    }
}
