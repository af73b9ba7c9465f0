import QtQuick
import QtQuick.Controls
import Kavrel

// The music queue playing: the header, the player, the title, the transport controls, the moment
// and sleep pills, and the whole order under "Далее". Space plays and pauses, the arrows seek five
// seconds, Escape closes. Closing takes the player away, and with it the sound.
// (No ComponentBehavior pragma: Qt 6.4's list view refuses to make a bound header component.)
FocusScope {
    id: root

    required property AppServices services
    readonly property NowPlayingModel model: playing
    readonly property PlayerController controller: playing.controller
    // False once the screen is closing: the player goes at once, before the screen has slid away.
    property bool playerShown: true
    readonly property real columnWidth: Math.min(760, root.width - 2 * Theme.margin)

    // The screen asks to go (the sleep timer, the desktop's stop, nothing left to play, or the user).
    signal closeRequested()

    function open(ids: var, startId: string, shuffle: bool) {
        root.playerShown = true
        playing.open(ids, startId, shuffle)
    }

    // The player and the timer stop now; the screen itself may still slide away.
    function stop() {
        root.playerShown = false
        playing.close()
    }

    function holds(item: Item): bool {
        for (let p = item; p; p = p.parent) {
            if (p === root)
                return true
        }
        return false
    }

    // Tab goes round the screen's own controls and never into the window beneath it.
    function tab(forward: bool) {
        const from = root.Window.activeFocusItem
        let next = from && from !== root ? from.nextItemInFocusChain(forward) : null
        if (!root.holds(next) || next === root) {
            next = collapse
            if (!forward) {
                for (let item = collapse, n = 0; n < 1000; ++n) {
                    const after = item.nextItemInFocusChain(true)
                    if (!root.holds(after) || after === collapse || after === root)
                        break
                    next = item = after
                }
            }
        }
        next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    objectName: "nowPlaying"
    Accessible.role: Accessible.Pane
    Accessible.name: L10n.tr("Сейчас играет")
    Keys.onPressed: function(event) {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
            return
        if (event.key === Qt.Key_Space) {
            if (playing.canPlay)
                root.controller.toggle()
        } else if (event.key === Qt.Key_Left) {
            root.controller.seekBy(-5)
        } else if (event.key === Qt.Key_Right) {
            root.controller.seekBy(5)
        } else if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
            root.tab(event.key === Qt.Key_Tab)
        } else if (event.key === Qt.Key_Escape) {
            root.closeRequested()
        } else {
            return
        }
        event.accepted = true
    }

    NowPlayingModel {
        id: playing

        services: root.services
        onCloseRequested: root.closeRequested()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.paper
    }

    // The screen takes every press, so nothing beneath it answers.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: root.forceActiveFocus()
        onWheel: function(wheel) { wheel.accepted = true }
    }

    Item {
        id: header

        width: parent.width
        height: Theme.controlHeight + 2 * Theme.gap

        GlassIconButton {
            id: collapse

            objectName: "nowPlayingCollapse"
            x: Theme.gap + 4
            anchors.verticalCenter: parent.verticalCenter
            icon: "chevron_down"
            tooltip: L10n.tr("Свернуть")
            onTapped: root.closeRequested()
        }

        Column {
            anchors.centerIn: parent
            width: parent.width - 2 * (Theme.controlHeight + 2 * Theme.gap)

            KText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: L10n.tr("Сейчас играет")
                textStyle: TextStyle.TitleSmall
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            KText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: playing.positionText
                textStyle: TextStyle.BodySmall
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        GlassIconButton {
            id: more

            objectName: "nowPlayingMore"
            anchors.right: parent.right
            anchors.rightMargin: Theme.gap + 4
            anchors.verticalCenter: parent.verticalCenter
            enabled: playing.currentId !== ""
            icon: "ellipsis"
            tooltip: L10n.tr("Ещё")
            onTapped: playing.moreMenu(more)
        }
    }

    ListView {
        id: list

        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        keyNavigationEnabled: false
        model: playing
        bottomMargin: Theme.gapLarge
        ScrollBar.vertical: KScrollBar {}

        header: topPart

        delegate: NowPlayingRow {
            id: row

            x: Math.round((list.width - root.columnWidth) / 2)
            width: root.columnWidth
            onTapped: playing.goTo(row.index)
        }
    }

    // Everything above "Далее"'s rows; the list's header, so the whole screen scrolls as one.
    Component {
        id: topPart

        Item {
            width: list.width
            height: top.height + Theme.gap

            Column {
                id: top

                x: Math.round((parent.width - width) / 2)
                width: root.columnWidth
                spacing: Theme.gapLarge

                // The player, a fresh one for each video; the picture where none can play here.
                Item {
                    id: stage

                    width: parent.width
                    height: Math.round(width * 9 / 16)

                    Rectangle {
                        anchors.fill: parent
                        color: "black"
                        visible: playing.canPlay
                    }

                    Repeater {
                        model: root.playerShown && playing.canPlay ? [playing.currentId] : []

                        delegate: InlinePlayer {
                            required property string modelData

                            anchors.fill: parent
                            uri: playing.current.url || ""
                            controller: playing.controller
                        }
                    }

                    Thumbnail {
                        anchors.fill: parent
                        visible: !playing.canPlay
                        link: playing.current.thumbnail || ""
                        letterboxed: !!playing.current.letterboxed
                        metadataState: playing.current.metadataState || "ready"
                        sourceIcon: playing.current.sourceIcon || "globe"
                        music: true
                    }

                    CornerMask {
                        anchors.fill: parent
                        radius: Theme.radiusCard
                        color: Theme.paper
                    }
                }

                Column {
                    width: parent.width
                    spacing: 4

                    KText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: playing.current.title || ""
                        textStyle: TextStyle.TitleLarge
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                    }

                    KText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: playing.current.byline || ""
                        textStyle: TextStyle.BodySmall
                    }
                }

                // Shuffle, previous, play or pause, next, repeat: spread across the width.
                Row {
                    id: transport

                    readonly property real used: shuffleButton.width + previous.width + play.width + next.width
                                                 + repeatButton.width

                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: Math.min(Theme.margin * 2, Math.max(Theme.gapSmall, (parent.width - transport.used) / 4))

                    GlassIconButton {
                        id: shuffleButton

                        objectName: "nowPlayingShuffle"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "shuffle"
                        selected: playing.shuffled
                        checkable: true
                        checked: playing.shuffled
                        tooltip: L10n.tr("Перемешать")
                        onTapped: playing.toggleShuffle()
                    }

                    Round {
                        id: previous

                        objectName: "nowPlayingPrevious"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "backward_fill"
                        size: 52
                        enabled: playing.canGoPrevious
                        tooltip: L10n.tr("Предыдущее")
                        onTapped: playing.go(-1)
                    }

                    Pressable {
                        id: play

                        objectName: "nowPlayingPlay"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 64
                        height: 64
                        enabled: playing.canPlay
                        opacity: play.enabled ? 1 : 0.35
                        focusRadius: play.width / 2
                        tooltip: root.controller.playing ? L10n.tr("Пауза") : L10n.tr("Играть")
                        onTapped: root.controller.toggle()

                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: Theme.ink

                            Icon {
                                anchors.centerIn: parent
                                // The play glyph sits a touch right, where the eye finds its centre.
                                anchors.horizontalCenterOffset: root.controller.playing ? 0 : 2
                                name: root.controller.playing ? "pause_fill" : "play_fill"
                                size: 28
                                color: Theme.paper
                            }
                        }
                    }

                    Round {
                        id: next

                        objectName: "nowPlayingNext"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "forward_fill"
                        size: 52
                        enabled: playing.canGoNext
                        tooltip: L10n.tr("Следующее")
                        onTapped: playing.go(1)
                    }

                    GlassIconButton {
                        id: repeatButton

                        objectName: "nowPlayingRepeat"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "repeat"
                        selected: playing.repeat
                        checkable: true
                        checked: playing.repeat
                        tooltip: L10n.tr("Повтор")
                        onTapped: playing.toggleRepeat()
                    }
                }

                Flow {
                    width: parent.width
                    spacing: Theme.gapSmall

                    GlassPill {
                        objectName: "nowPlayingMark"
                        enabled: playing.currentId !== ""
                        label: L10n.tr("Отметить момент")
                        icon: "bookmark"
                        onTapped: playing.markMoment(root)
                    }

                    GlassPill {
                        objectName: "nowPlayingMomentLink"
                        enabled: playing.currentId !== ""
                        label: L10n.tr("Ссылка на момент")
                        icon: "link"
                        onTapped: playing.momentLink(root)
                    }

                    GlassPill {
                        id: sleepPill

                        objectName: "nowPlayingSleep"
                        label: playing.sleepText
                        icon: "timer"
                        onTapped: playing.sleepMenu(sleepPill)
                    }
                }

                SectionTitle {
                    width: parent.width
                    text: L10n.tr("Далее")
                }
            }
        }
    }
}
