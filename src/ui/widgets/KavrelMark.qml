pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The program's mark in the current ink and paper.
MarkPainter {
    id: root

    property real size: 48

    width: root.size
    height: root.size
    ink: Theme.ink
    paper: Theme.paper
}
