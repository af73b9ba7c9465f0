import QtQuick
import Kavrel

// Where the folders tab keeps the page of an open collection: built while `active`.
// (No ComponentBehavior pragma: Qt 6.4's Loader refuses a bound inline component.)
Loader {
    id: root

    required property AppServices services
    // A collectionRef, or undefined while none has been opened.
    property var ref
    property bool wide: true

    signal back()

    sourceComponent: Component {
        CollectionView {
            services: root.services
            ref: root.ref
            wide: root.wide
            onBack: root.back()
        }
    }
}
