pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The embedded player of one video link, from `startAt` seconds. A link that cannot play inside the
// program shows nothing. The item takes the keyboard: Space plays and pauses, Shift with an arrow
// steps five seconds.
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
    // Shift with an arrow seeks; a plain arrow goes on to the screen behind (the detail pages with it).
    Keys.onPressed: event => {
        const arrow = event.key === Qt.Key_Left || event.key === Qt.Key_Right
        if (!arrow || (event.modifiers & ~Qt.KeypadModifier) !== Qt.ShiftModifier)
            return
        if (root.controller)
            root.controller.seekBy(event.key === Qt.Key_Left ? -5 : 5)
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
