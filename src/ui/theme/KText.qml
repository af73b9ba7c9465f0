pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// Text in one of the program's text styles. `textSize` draws the style at another pixel size and
// keeps its weight and letter spacing; never set font.pixelSize on a styled text, which replaces
// the style's whole font.
Text {
    id: root

    property int textStyle: TextStyle.BodyMedium
    // 0: the style's own size.
    property int textSize: 0

    font: Theme.font(root.textStyle, root.textSize)
    color: root.textStyle === TextStyle.BodySmall ? Theme.secondaryText : Theme.ink
    lineHeightMode: Text.FixedHeight
    lineHeight: Math.ceil(root.font.pixelSize * Theme.lineHeight(root.textStyle))
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    textFormat: Text.PlainText
}
