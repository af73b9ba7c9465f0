pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// A text field in the program's look: a quiet fill, a hairline outline while focused.
TextField {
    id: root

    implicitHeight: 46
    leftPadding: 14
    rightPadding: 14
    font: Theme.font(TextStyle.BodyLarge)
    color: Theme.ink
    placeholderTextColor: Theme.tertiaryText
    selectionColor: Theme.alpha(Theme.ink, 0.18)
    selectedTextColor: Theme.ink
    // A field says what it asks for, like its placeholder does on screen.
    Accessible.name: root.placeholderText
    // Ctrl+Shift+V pastes the clipboard's plain text here too: in a sheet the window's own paste
    // shortcut waits, and the field by itself knows only Ctrl+V.
    Keys.onPressed: event => {
        if (event.key === Qt.Key_V && (event.modifiers & Qt.ShiftModifier) && (event.modifiers & (Qt.ControlModifier | Qt.MetaModifier))) {
            root.paste()
            event.accepted = true
        }
    }
    // Reached by Tab, a field with text has the caret after it, ready to go on typing.
    onActiveFocusChanged: {
        if (root.activeFocus && (root.focusReason === Qt.TabFocusReason || root.focusReason === Qt.BacktabFocusReason)) {
            root.deselect()
            root.cursorPosition = root.length
        }
    }
    cursorDelegate: Rectangle {
        width: 2
        color: Theme.ink
        visible: root.activeFocus && root.cursorVisible
    }

    background: Rectangle {
        radius: 12
        color: Theme.fill
        border.width: root.activeFocus ? 1 : 0
        border.color: Theme.hairline
    }
}
