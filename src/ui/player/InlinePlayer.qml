pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The embedded player of one video link, from `startAt` seconds. A link that cannot play inside the
// program shows nothing. The item takes the keyboard: Space plays and pauses, the arrows step five
// seconds (and so do not page the screen behind it).
Item {
    id: root

    // The video's link (as saved).
    property string uri
    // Whole seconds to start from; below 1 starts at the beginning.
    property int startAt: 0
    property PlayerController controller
    // The origin the page comes from: the setting's, or the program's own host where there are no
    // settings (a view shown alone).
    readonly property string origin: VideoActions.services ? VideoActions.services.prefs.playerOrigin
                                                           : PlayerPages.defaultOrigin
    readonly property string embed: PlayerPages.embed(root.uri, root.startAt, root.origin)

    activeFocusOnTab: true
    Accessible.role: Accessible.Pane
    Accessible.name: L10n.tr("Плеер")
    Accessible.focusable: true
    Keys.onSpacePressed: event => {
        if (root.controller)
            root.controller.toggle()
        event.accepted = true
    }
    Keys.onLeftPressed: event => {
        if (root.controller)
            root.controller.seekBy(-5)
        event.accepted = true
    }
    Keys.onRightPressed: event => {
        if (root.controller)
            root.controller.seekBy(5)
        event.accepted = true
    }

    // One player per embed link: another link is another page in a new web view.
    Repeater {
        model: root.embed !== "" && PlayerPages.webViews() ? [root.embed] : []

        delegate: PlatformPlayer {
            required property string modelData

            width: root.width
            height: root.height
            uri: modelData
            origin: root.origin
            controller: root.controller
        }
    }

    FocusRing {
        control: root
    }
}
