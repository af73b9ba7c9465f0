pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The title row of a sheet: a leading pill, the centred title and a trailing pill. A title too long
// to stay centred between the pills takes the room beside them, and a second line if it must.
Item {
    id: root

    property string title
    property string leadingLabel
    property string trailingLabel
    property bool trailingEnabled: true

    signal leading()
    signal trailing()

    // The title's room when centred, and beside the pills.
    readonly property real centredWidth: root.width - 2 * Math.max(lead.visible ? lead.width : 0, trail.visible ? trail.width : 0) - 16
    readonly property real leftEdge: lead.visible ? lead.width + 8 : 0
    readonly property real rightEdge: trail.visible ? root.width - trail.width - 8 : root.width
    readonly property bool centred: titleText.implicitWidth <= root.centredWidth

    implicitHeight: Math.max(52, titleText.height + 16)
    implicitWidth: 320

    GlassPill {
        id: lead

        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        visible: root.leadingLabel !== ""
        label: root.leadingLabel
        pillHeight: 36
        onTapped: root.leading()
    }

    KText {
        id: titleText

        objectName: "sheetTitle"
        anchors.verticalCenter: parent.verticalCenter
        x: root.centred ? (root.width - titleText.width) / 2 : root.leftEdge
        width: root.centred ? Math.max(0, root.centredWidth) : Math.max(0, root.rightEdge - root.leftEdge)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        text: root.title
        textStyle: TextStyle.TitleMedium
        Accessible.role: Accessible.Heading
        Accessible.name: root.title
    }

    GlassPill {
        id: trail

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: root.trailingLabel !== ""
        label: root.trailingLabel
        pillHeight: 36
        enabled: root.trailingEnabled
        opacity: root.trailingEnabled ? 1 : 0.4
        onTapped: root.trailing()
    }
}
