pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// A settings row that is one switch: the whole row toggles it and is what assistive technology
// sees as the check box; the switch only shows the state.
SettingsRow {
    id: root

    property bool on: false

    signal toggle()

    accessibleRole: Accessible.CheckBox
    checkable: true
    checked: root.on
    onTapped: root.toggle()

    KSwitch {
        checked: root.on
        focusPolicy: Qt.NoFocus
        padding: 0
        Accessible.ignored: true
    }
}
