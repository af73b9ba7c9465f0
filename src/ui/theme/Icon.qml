pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// One glyph by its name in the program's icon vocabulary.
Text {
    id: root

    property string name
    property real size: Theme.iconSize

    width: root.size
    height: root.size
    text: KavrelIcons.ligature(root.name)
    font.family: KavrelIcons.family(root.name)
    font.pixelSize: root.size
    color: Theme.ink
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
    renderType: Text.QtRendering
}
