pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// Floats over the pages: the way out on the left ("Закрыть" in the pane, "Назад" on a page) and
// the shown video's menu on the right.
Item {
    id: root

    required property AppServices services
    property string videoId
    property bool inPane: false
    // What the buttons' frosted glass blurs.
    property Item backdrop: null
    // The page under the bar is scrolled: what passes under the buttons is hidden by a band of paper.
    property bool scrolled: false

    signal close()

    // The keyboard starts on the way out, inside the pager, so the arrows page at once.
    function takeFocus() {
        leading.forceActiveFocus()
    }

    implicitHeight: Theme.controlHeight + 2 * Theme.gap
    height: root.implicitHeight

    // Without it the title scrolls up under the close button and reads through its glass.
    Rectangle {
        objectName: "topBarBacking"
        anchors.fill: parent
        color: Theme.paper
        opacity: root.scrolled ? 1 : 0

        Behavior on opacity {
            NumberAnimation { duration: Theme.fast }
        }

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.hairline
        }
    }

    GlassIconButton {
        id: leading

        objectName: root.inPane ? "paneClose" : "pageBack"
        x: Theme.gap + 4
        anchors.verticalCenter: parent.verticalCenter
        icon: root.inPane ? "xmark" : "chevron_left"
        blur: true
        backdrop: root.backdrop
        tooltip: root.inPane ? L10n.tr("Закрыть") : L10n.tr("Назад")
        onTapped: root.close()
    }

    GlassIconButton {
        id: more

        objectName: "detailMore"
        anchors.right: parent.right
        anchors.rightMargin: Theme.gap + 4
        anchors.verticalCenter: parent.verticalCenter
        visible: root.videoId !== ""
        icon: "ellipsis"
        blur: true
        backdrop: root.backdrop
        tooltip: L10n.tr("Ещё")
        onTapped: VideoActions.menu(more, root.videoId, undefined, false, false)
    }
}
