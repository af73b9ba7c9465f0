pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A group of settings: its title in capitals, the rows in one rounded box, a note below.
Column {
    id: root

    property string title
    property string footer
    default property alias rows: box.data

    spacing: 6

    KText {
        width: root.width
        leftPadding: 14
        visible: root.title !== ""
        text: root.title.toLocaleUpperCase()
        textStyle: TextStyle.LabelSmall
        color: Theme.secondaryText
        Accessible.role: Accessible.Heading
        Accessible.name: root.title
    }

    Rectangle {
        width: root.width
        height: box.height
        radius: Theme.radiusCard
        color: Theme.fill

        Column {
            id: box

            width: parent.width
        }
    }

    KText {
        width: root.width
        leftPadding: 14
        rightPadding: 14
        visible: root.footer !== ""
        text: root.footer
        textStyle: TextStyle.BodySmall
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: root.footer
    }
}
