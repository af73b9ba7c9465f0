pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The embedded player on this platform: a web view of the program's own player page for one embed
// link, made when the player appears and gone with it (a page costs a renderer process and
// 100-200 MB). Black until the page is ready; black with an error sign when the web view could not
// start. The controller is attached while the page can take its commands.
Item {
    id: root

    // The embed link, as the page's frame loads it.
    property string uri
    property PlayerController controller
    // The web origin the page is said to come from (what the embed link tells a YouTube frame).
    property string origin: PlayerPages.defaultOrigin
    property bool ready: false
    property bool failed: false
    // The web view, once made.
    property Item view: null

    // The one report, then the error sign. Commands stop reaching the page.
    function fail(error: string) {
        if (root.failed)
            return
        PlayerPages.failed(error)
        root.failed = true
        root.ready = false
        if (root.controller)
            root.controller.attached = false
    }

    function start() {
        const component = Qt.createComponent("PlayerWebView.qml")
        if (component.status !== Component.Ready) {
            root.fail(component.errorString().trim())
            return
        }
        const view = component.createObject(root, {
            "controller": root.controller,
            "html": PlayerPages.html(root.uri),
            "pageUrl": PlayerPages.pageUrl(root.origin)
        })
        if (!view) {
            root.fail(component.errorString().trim() || "the web view could not be made")
            return
        }
        view.anchors.fill = root
        view.loaded.connect(() => {
            root.ready = true
            if (root.controller)
                root.controller.attached = true
        })
        view.failed.connect(error => root.fail(error))
        root.view = view
    }

    Component.onCompleted: root.start()
    Component.onDestruction: {
        if (root.controller)
            root.controller.attached = false
    }

    Rectangle {
        anchors.fill: parent
        z: 1
        visible: !root.ready
        color: "black"

        Icon {
            anchors.centerIn: parent
            visible: root.failed
            name: "exclamationmark_circle"
            size: 36
            color: "#FFFFFF"
        }
    }
}
