pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The question's content: title, message, the action in ink and "Отмена".
Column {
    id: root

    required property Answer answer
    property string title
    property string message
    property string action

    spacing: 12

    Item {
        width: 1
        height: 6
    }

    KText {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.title
        textStyle: TextStyle.TitleLarge
        Accessible.role: Accessible.Heading
        Accessible.name: root.title
    }

    KText {
        width: parent.width
        visible: root.message !== ""
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.message
        textStyle: TextStyle.BodyMedium
        Accessible.role: Accessible.StaticText
        Accessible.name: root.message
        color: Theme.secondaryText
    }

    Item {
        width: 1
        height: 8
    }

    InkButton {
        objectName: "confirmAction"
        expand: true
        label: root.action
        onTapped: root.answer.resolve(true)
    }

    // The keyboard starts on "Отмена": Enter or Space pressed out of habit keeps what the
    // question is about.
    GlassPill {
        objectName: "confirmCancel"
        focus: true
        expand: true
        pillHeight: Theme.buttonHeight
        label: L10n.tr("Отмена")
        onTapped: root.answer.resolve(false)
    }
}
