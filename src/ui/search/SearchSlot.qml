import QtQuick
import Kavrel

// Where the shell keeps the search view: loaded while `active`, so it is built afresh on each visit
// to the tab and gone (with its query and index) when the user leaves. (No ComponentBehavior
// pragma: Qt 6.4 refuses to load a bound inline component.)
Loader {
    id: root

    required property AppServices services
    property bool wide: true

    sourceComponent: Component {
        SearchScreen {
            services: root.services
            wide: root.wide
        }
    }
}
