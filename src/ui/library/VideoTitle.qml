pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A video's title in two lines at most; an unwatched video's title starts with a small ink dot.
KText {
    id: root

    property string title
    property bool watched: true

    textStyle: TextStyle.TitleSmall
    wrapMode: Text.Wrap
    maximumLineCount: 2
    elide: Text.ElideRight
    textFormat: root.watched ? Text.PlainText : Text.StyledText
    text: root.watched ? root.title
                       : "<font size=\"1\">●</font>\u2005" + root.title.replace(/&/g, "&amp;").replace(/</g, "&lt;")
}
