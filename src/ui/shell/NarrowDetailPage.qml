pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A video opened in a narrow window: the pager on a page over the content, with "Назад".
Rectangle {
    id: root

    required property AppServices services
    property string videoId
    property var ids: []

    signal back()
    // Hidden again; the focus goes back where the page was opened from.
    signal closed()

    objectName: "narrowDetailPage"
    color: Theme.paper
    onVisibleChanged: {
        if (!root.visible)
            root.closed()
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

        sourceComponent: DetailPager {
            services: root.services
            videoId: root.videoId
            ids: root.ids
            inPane: false
            onCloseRequested: root.back()
        }
    }
}
