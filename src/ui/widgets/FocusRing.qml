pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// Where the keyboard focus is: an ink outline just outside its control (or, with `inset`, just
// inside it, for rows that fill a clipped list edge to edge). Shown only while the user moves with
// the keyboard; a control tapped with the pointer needs no ring.
Rectangle {
    id: root

    required property Item control
    // The control's own corner radius; the ring follows it at its distance.
    property real controlRadius: Theme.focusRingRadius
    property bool inset: false
    readonly property real gap: root.inset ? -1 : Theme.focusRingGap

    x: -root.gap
    y: -root.gap
    width: root.control.width + 2 * root.gap
    height: root.control.height + 2 * root.gap
    radius: Math.max(0, root.controlRadius + root.gap)
    color: "transparent"
    border.width: Theme.focusRingWidth
    border.color: Theme.focusRing
    // The indicator is read first: that makes the engine create it (and start watching the input)
    // with the first ring, before any control has the focus.
    visible: FocusIndicator.keyboard && root.control.activeFocus
}
