pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The title row of a sheet: a leading pill, the centred title and a trailing pill.
Item {
    id: root

    property string title
    property string leadingLabel
    property string trailingLabel
    property bool trailingEnabled: true

    signal leading()
    signal trailing()

    implicitHeight: 52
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
        anchors.centerIn: parent
        width: parent.width - 2 * Math.max(lead.width, trail.width) - 16
        horizontalAlignment: Text.AlignHCenter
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
