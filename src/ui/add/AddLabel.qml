pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The title over a part of the add sheet.
KText {
    id: root

    textStyle: TextStyle.TitleSmall
    Accessible.role: Accessible.Heading
    Accessible.name: root.text
}
