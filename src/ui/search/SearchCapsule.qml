pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// The search field in a glass capsule: the search glyph, the field and, while it holds a query, a
// button that empties it. Escape empties a filled field; on an empty one it asks to leave (`leave`),
// and Down goes to the results (`down`).
Glass {
    id: root

    property alias text: field.text
    readonly property alias field: field
    property bool hasQuery: false

    signal submitted()
    signal leave()
    signal down()

    function clear() {
        field.clear()
        field.forceActiveFocus(Qt.OtherFocusReason)
    }

    height: Theme.controlHeight + 8
    shape: GlassShape.Capsule
    strong: true
    shadow: true

    Icon {
        id: glyph

        x: 16
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        size: 18
        color: Theme.secondaryText
    }

    TextField {
        id: field

        objectName: "searchField"
        anchors.left: glyph.right
        anchors.leftMargin: 6
        anchors.right: clearButton.visible ? clearButton.left : parent.right
        anchors.rightMargin: clearButton.visible ? 2 : 16
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height
        leftPadding: 4
        rightPadding: 4
        font: Theme.font(TextStyle.BodyLarge)
        color: Theme.ink
        placeholderText: L10n.tr("Название, автор, заметка, #тег")
        placeholderTextColor: Theme.tertiaryText
        selectionColor: Theme.alpha(Theme.ink, 0.18)
        selectedTextColor: Theme.ink
        inputMethodHints: Qt.ImhNoPredictiveText
        background: null
        Accessible.role: Accessible.EditableText
        Accessible.name: field.placeholderText
        cursorDelegate: Rectangle {
            width: 2
            color: Theme.ink
            visible: field.activeFocus && field.cursorVisible
        }
        onAccepted: root.submitted()
        Keys.onEscapePressed: function(event) {
            event.accepted = true
            if (field.text !== "")
                field.clear()
            else
                root.leave()
        }
        Keys.onDownPressed: root.down()
    }

    Pressable {
        id: clearButton

        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        visible: root.hasQuery
        tooltip: L10n.tr("Очистить")
        focusRadius: 16
        onTapped: root.clear()

        Icon {
            anchors.centerIn: parent
            name: "clear"
            size: 18
            color: Theme.tertiaryText
        }
    }
}
