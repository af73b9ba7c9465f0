import QtQuick
import Kavrel

// The detail pane's place beside the list in a wide window: the pager over the pane's queue,
// built when a video opens there and gone when the pane closes.
// (No ComponentBehavior pragma: Qt 6.4's Loader refuses a bound inline component.)
Rectangle {
    id: root

    required property AppServices services
    property string videoId
    // The pager keeps this width while the pane slides open or shut.
    property real contentWidth: 400

    color: Theme.paper
    clip: true

    Loader {
        width: root.contentWidth
        height: root.height
        active: root.videoId !== ""

        sourceComponent: Component {
            DetailPager {
                services: root.services
                videoId: root.videoId
                ids: root.services.nav.paneQueue
                inPane: true
            }
        }
    }

    Rectangle {
        width: 1
        height: parent.height
        color: Theme.hairline
    }
}
