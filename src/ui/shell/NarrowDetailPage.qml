import QtQuick
import Kavrel

// A video opened in a narrow window: the pager on a page over the content, with "Назад".
// (No ComponentBehavior pragma: Qt 6.4's Loader refuses a bound inline component.)
Rectangle {
    id: root

    required property AppServices services
    // Its page: the video and the ids it pages through, read together when the pager is built.
    required property ShellController controller
    readonly property string videoId: root.controller.pageId

    signal back()
    // Hidden again; the focus goes back where the page was opened from.
    signal closed()

    objectName: "narrowDetailPage"
    color: Theme.paper
    // It slides in from the right; it takes the keys and presses at once, whatever the slide.
    transform: Translate {
        id: slide
    }
    onVisibleChanged: {
        if (root.visible)
            slideIn.restart()
        else
            root.closed()
    }

    NumberAnimation {
        id: slideIn

        target: slide
        property: "x"
        from: root.width
        to: 0
        duration: Theme.normal
        easing.type: Easing.OutCubic
    }

    // The page takes every press, so nothing beneath it answers.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: function(wheel) { wheel.accepted = true }
    }

    Loader {
        anchors.fill: parent
        active: root.videoId !== ""

        sourceComponent: Component {
            DetailPager {
                services: root.services
                videoId: root.videoId
                ids: root.controller.pageQueue
                inPane: false
                onCloseRequested: root.back()
                onCurrentIdChanged: root.controller.pageShows(currentId, queue.ids)
            }
        }
    }
}
