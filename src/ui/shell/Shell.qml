pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The main window once the first start is behind us. (A first frame; the real shell comes next.)
Item {
    id: root

    required property AppServices services

    objectName: "shell"

    Text {
        anchors.centerIn: parent
        text: L10n.tr("Библиотека")
        font.pixelSize: 28
        font.weight: Font.Bold
    }
}
