pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The page of one open collection (a smart collection, the music, a folder or a category): its
// header with the way back, then its videos. `back` asks the folders tab to return to its overview.
Item {
    id: root

    required property AppServices services
    // A collectionRef.
    required property var ref
    property bool wide: true

    signal back()

    objectName: "collectionView"

    GlassIconButton {
        x: root.wide ? 28 : 16
        y: 16
        icon: "chevron_left"
        tooltip: L10n.tr("Назад")
        onTapped: root.back()
    }
}
