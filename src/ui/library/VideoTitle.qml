pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A video's title in two lines at most; an unwatched video's title starts with a small ink dot.
// The grid measures the same text (the list's `markedTitle`) to know the lines a card's title takes.
KText {
    id: root

    property string title
    property bool watched: true

    textStyle: TextStyle.TitleSmall
    wrapMode: Text.Wrap
    maximumLineCount: 2
    elide: Text.ElideRight
    text: root.watched ? root.title : "•\u2005" + root.title
}
