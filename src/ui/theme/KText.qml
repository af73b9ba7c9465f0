pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// Text in one of the program's text styles.
Text {
    id: root

    property int textStyle: TextStyle.BodyMedium

    font: Theme.font(root.textStyle)
    color: Theme.textColor(root.textStyle)
    lineHeightMode: Text.FixedHeight
    lineHeight: Math.ceil(root.font.pixelSize * Theme.lineHeight(root.textStyle))
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    textFormat: Text.PlainText
}
