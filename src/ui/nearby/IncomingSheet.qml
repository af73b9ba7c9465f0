pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// Who wants to send what: the sender's device, the title, the size of the files, the first records
// and how many more. "Принять" answers "accept", "Не нужно" answers "decline"; Enter accepts and
// Escape closes the sheet without an answer.
Column {
    id: root

    required property Answer answer
    // IncomingOffer::describe
    required property var offer

    objectName: "incomingSheet"
    spacing: 12
    focus: true
    Keys.onReturnPressed: root.answer.resolve("accept")
    Keys.onEnterPressed: root.answer.resolve("accept")
    Component.onCompleted: root.forceActiveFocus()

    Item {
        width: 1
        height: 6
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 64
        height: 64
        radius: 32
        color: Theme.fill

        Icon {
            anchors.centerIn: parent
            name: root.offer.deviceIcon
            size: 30
        }
    }

    KText {
        objectName: "incomingTitle"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 3
        text: root.offer.title
        textStyle: TextStyle.TitleLarge
        Accessible.role: Accessible.Heading
        Accessible.name: root.offer.title
    }

    KText {
        objectName: "incomingSize"
        width: parent.width
        visible: root.offer.sizeText !== ""
        horizontalAlignment: Text.AlignHCenter
        text: root.offer.sizeText
        textStyle: TextStyle.BodySmall
        Accessible.role: Accessible.StaticText
        Accessible.name: root.offer.sizeText
    }

    Column {
        id: rows

        width: parent.width
        topPadding: 4

        Repeater {
            model: root.offer.rows

            IncomingRow {
                width: rows.width
            }
        }
    }

    KText {
        objectName: "incomingMore"
        width: parent.width
        // Under the rows' texts (past a row's picture and its gap), as the list's last line.
        leftPadding: 84
        visible: root.offer.moreText !== ""
        text: root.offer.moreText
        textStyle: TextStyle.BodySmall
        Accessible.role: Accessible.StaticText
        Accessible.name: root.offer.moreText
    }

    Item {
        width: 1
        height: 8
    }

    InkButton {
        objectName: "incomingAccept"
        expand: true
        label: L10n.tr("Принять")
        onTapped: root.answer.resolve("accept")
    }

    GlassPill {
        objectName: "incomingDecline"
        expand: true
        pillHeight: Theme.buttonHeight
        label: L10n.tr("Не нужно")
        onTapped: root.answer.resolve("decline")
    }
}
