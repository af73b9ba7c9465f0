pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A capsule of options of which one is chosen, drawn filled. Tab reaches each option; Enter or
// Space chooses the focused one, and the arrow keys choose the one beside it.
Rectangle {
    id: root

    // [{ value, label, name }] in order; `name`, when given, is what a screen reader says.
    property var options: []
    property string value
    property string accessibleName

    signal chosen(string value)

    function choose(index: int) {
        if (index < 0 || index >= root.options.length)
            return
        root.chosen(root.options[index].value)
        const option = repeater.itemAt(index)
        if (option)
            option.forceActiveFocus(Qt.TabFocusReason)
    }

    implicitWidth: row.implicitWidth + 6
    implicitHeight: 34
    radius: root.height / 2
    color: Theme.alpha(Theme.ink, 0.06)
    Accessible.role: Accessible.Grouping
    Accessible.name: root.accessibleName

    Row {
        id: row

        x: 3
        y: 3
        spacing: 2

        Repeater {
            id: repeater

            // By count, so a relabelling (a new language) keeps the options and their focus.
            model: root.options.length

            Pressable {
                id: option

                required property int index
                readonly property var modelData: root.options[option.index]
                readonly property bool current: option.modelData.value === root.value

                width: Math.max(44, label.implicitWidth + 24)
                height: root.height - 6
                pressedScale: 0.96
                focusRadius: option.height / 2
                accessibleRole: Accessible.RadioButton
                accessibleName: option.modelData.name || option.modelData.label
                checkable: true
                checked: option.current
                onTapped: root.choose(option.index)
                Keys.onLeftPressed: root.choose(option.index - 1)
                Keys.onRightPressed: root.choose(option.index + 1)
                Keys.onUpPressed: root.choose(option.index - 1)
                Keys.onDownPressed: root.choose(option.index + 1)

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: option.current ? Theme.ink : "transparent"

                    Behavior on color {
                        ColorAnimation { duration: Theme.fast }
                    }
                }

                KText {
                    id: label

                    anchors.centerIn: parent
                    text: option.modelData.label
                    textStyle: TextStyle.LabelMedium
                    color: option.current ? Theme.paper : Theme.ink
                }
            }
        }
    }
}
