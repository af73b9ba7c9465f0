import QtQuick
import Kavrel

// The embedded player of one video link: black until its page is ready. Placeholder until the web
// view lands: shows black and never attaches, so the controller's commands do nothing.
Rectangle {
    id: root

    // The video's link (as saved).
    property string uri
    // Whole seconds to start from; below 1 starts at the beginning.
    property int startAt: 0
    property PlayerController controller

    color: "black"
}
