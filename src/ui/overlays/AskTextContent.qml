pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The text prompt's content: a header with "Отмена" and "Готово" over one field.
Column {
    id: root

    required property Answer answer
    property string title
    property string hint
    property string initial

    function finish() {
        root.answer.resolve(field.text.trim())
    }

    spacing: 16

    SheetHeader {
        width: parent.width
        title: root.title
        leadingLabel: L10n.tr("Отмена")
        trailingLabel: L10n.tr("Готово")
        onLeading: root.answer.resolve(undefined)
        onTrailing: root.finish()
    }

    KTextField {
        id: field

        objectName: "askTextField"
        width: parent.width
        text: root.initial
        placeholderText: root.hint
        focus: true
        onAccepted: root.finish()
        Component.onCompleted: field.forceActiveFocus()
    }

    Item {
        width: 1
        height: 6
    }
}
