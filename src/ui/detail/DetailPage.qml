pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// One video of the pager: its picture (or the music cover), the neighbours, the title, the
// actions, the note, tags, folders, the description and the facts, in one column that scrolls.
Item {
    id: root

    required property AppServices services
    // The queue's row: the video's id and its position.
    required property string videoId
    required property int index
    // The DetailPager this page belongs to.
    required property Item pager
    property bool current: false
    readonly property string pageId: root.videoId
    readonly property DetailPageModel model: pageModel
    readonly property var video: pageModel.video
    // Scrolled down from its top (the top bar then backs its buttons).
    readonly property bool scrolled: scroller.contentY > scroller.originY + 0.5
    // The hero has turned into the player (it stays one while the page lives), from `startAt`.
    property bool playing: false
    property int startAt: 0

    // The picture of a card tapped to open this video flies onto the hero of the page a narrow
    // window pushes (the side pane slides in beside the card, which stays in sight).
    function meetFlight() {
        if (root.current && !root.pager.inPane && !root.video.music)
            ThumbFlight.land(hero.picture, root.pageId)
    }

    onCurrentChanged: root.meetFlight()
    Component.onCompleted: Qt.callLater(root.meetFlight)

    // Plays the video from `at` seconds (below 0: no time given, from the start) in the hero; a
    // link that cannot play inside the program opens outside. While playing, a time given seeks.
    function play(at: int) {
        if (!PlayerPages.canPlay(root.video.url || "")) {
            VideoActions.openExternal(root, root.pageId, Math.max(0, at))
            return
        }
        if (root.playing) {
            if (at >= 0)
                player.seek(at)
            return
        }
        root.startAt = Math.max(0, at)
        root.playing = true
        pageModel.markPlayed()
    }

    function listen(shuffle: bool) {
        const music = pageModel.musicQueue()
        root.pager.listen(music, root.pageId, shuffle)
    }

    // Made with the page and gone with it: paging away stops the video.
    PlayerController {
        id: player
    }

    // Where the user stops is kept, to play on from there next time.
    PlaybackKeeper {
        services: root.services
        videoId: root.pageId
        controller: player
    }

    DetailPageModel {
        id: pageModel

        services: root.services
        videoId: root.pageId
        queue: root.pager.queue.ids
    }

    // The neighbours' titles and pictures.
    DetailPageModel {
        id: previousModel

        services: root.services
        videoId: {
            root.pager.queue.count
            return root.pager.queue.idAt(root.index - 1)
        }
    }

    DetailPageModel {
        id: nextModel

        services: root.services
        videoId: {
            root.pager.queue.count
            return root.pager.queue.idAt(root.index + 1)
        }
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        visible: pageModel.exists
        contentWidth: width
        contentHeight: column.height + column.y + 2 * Theme.gapLarge
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        clip: true
        // The floating top bar covers the top.
        FocusReveal.topInset: column.y
        ScrollBar.vertical: KScrollBar {}

        Column {
            id: column

            // Clear of the floating top bar.
            y: Theme.controlHeight + 2 * Theme.gap + Theme.gapSmall
            x: Math.round((scroller.width - column.width) / 2)
            width: Math.min(760, scroller.width - 2 * Theme.margin)
            spacing: Theme.gapLarge

            DetailHero {
                id: hero

                visible: !root.video.music
                width: parent.width
                video: root.video
                playing: root.playing
                startAt: root.startAt
                controller: player
                resumeAt: pageModel.resumeAt
                resumeText: pageModel.resumeText
                onPlay: root.play(-1)
                onResume: root.play(pageModel.resumeAt)
            }

            DetailMusicHero {
                visible: !!root.video.music
                width: parent.width
                video: root.video
                onListen: shuffle => root.listen(shuffle)
            }

            DetailNeighbours {
                visible: previousModel.exists || nextModel.exists
                width: parent.width
                previous: previousModel.video
                next: nextModel.video
                onPreviousTapped: root.pager.go(-1)
                onNextTapped: root.pager.go(1)
            }

            DetailTitleBlock {
                width: parent.width
                videoId: root.pageId
                video: root.video
                current: root.current
            }

            DetailActionRow {
                width: parent.width
                videoId: root.pageId
                video: root.video
            }

            DetailNoteSection {
                width: parent.width
                model: pageModel
                pager: root.pager
                onSeek: seconds => root.play(seconds)
            }

            DetailTagsSection {
                width: parent.width
                services: root.services
                model: pageModel
                inPane: root.pager.inPane
                onSearched: {
                    if (!root.pager.inPane)
                        root.pager.close()
                }
            }

            DetailFoldersSection {
                width: parent.width
                model: pageModel
            }

            DetailDescription {
                visible: (root.video.summary || "") !== ""
                width: parent.width
                video: root.video
                onSeek: seconds => root.play(seconds)
            }

            DetailInfoSection {
                width: parent.width
                videoId: root.pageId
                video: root.video
            }
        }
    }

}
