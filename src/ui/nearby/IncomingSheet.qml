pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// Who wants to send what: the sender's device, the title, the size of the files, the first records
// and how many more. "Принять" answers "accept", "Не нужно" answers "decline"; Escape closes the
// sheet without an answer. An offer comes from outside, unasked, so no key accepts it: Enter takes
// it only on "Принять", where the user moved the keyboard. The record list scrolls under the
// buttons, which stay in view however small the window.
Item {
    id: root

    required property Answer answer
    // IncomingOffer::describe of the offer shown
    required property var offer
    // Where the offer came from; its description follows the interface language while the sheet
    // is open.
    property IncomingOffers source: null
    // The room the sheet gives above the buttons.
    readonly property real room: root.parent ? root.parent.height - buttons.height : column.implicitHeight

    objectName: "incomingSheet"
    implicitHeight: column.implicitHeight + buttons.height
    // Announced as it appears, whether or not it has the keyboard (it leaves the keyboard where it
    // was when it opens over another sheet).
    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.offer.title
    // The sheet holds the keyboard itself, not on a button, so that a stray Enter does nothing.
    focus: true
    Keys.onReturnPressed: event => event.accepted = true
    Keys.onEnterPressed: event => event.accepted = true

    Connections {
        target: root.source

        function onChanged() {
            // After the answer the source moves on to the next offer, which this sheet does not show.
            if (!root.answer.done && root.source.current.title !== undefined)
                root.offer = root.source.current
        }
    }

    Flickable {
        id: body

        objectName: "incomingBody"
        width: root.width
        height: Math.min(column.implicitHeight, Math.max(0, root.room))
        contentHeight: column.implicitHeight
        interactive: body.contentHeight > body.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ScrollBar.vertical: KScrollBar {}

        Column {
            id: column

            width: body.width
            spacing: 12
            bottomPadding: 20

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
        }
    }

    Column {
        id: buttons

        anchors.top: body.bottom
        width: root.width
        spacing: 12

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
}
