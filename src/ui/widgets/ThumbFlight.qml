pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick

// A card's picture flying to the detail's hero as the card opens. The card leaves its picture and
// place here when it is tapped; the hero that shows the same video right after asks for the flight,
// and a copy of the picture moves from the card's place to the hero's, then fades out over the
// hero's own. The copy takes no press and is gone in a moment: nothing waits for it.
QtObject {
    id: root

    // { layer, videoId, link, letterboxed, rect (in the layer), at (ms) } of the last tap.
    property var pending: null
    property Component flyer: null

    // The card's `picture` of `videoId` was tapped; the flight goes in `layer` (the window's top
    // layer, above every screen).
    function takeOff(layer: Item, picture: Item, videoId: string, link: string, letterboxed: bool) {
        if (!layer || !picture || link === "") {
            root.pending = null
            return
        }
        root.pending = {
            layer: layer,
            videoId: videoId,
            link: link,
            letterboxed: letterboxed,
            rect: picture.mapToItem(layer, 0, 0, picture.width, picture.height),
            at: Date.now()
        }
    }

    // The hero's picture of `videoId` is shown: the flight of a card tapped just before lands on it.
    function land(hero: Item, videoId: string) {
        const flight = root.pending
        if (!flight || flight.videoId !== videoId)
            return
        root.pending = null
        // A tap long ago (the hero was built for another reason) flies nowhere.
        if (Date.now() - flight.at > 1000 || !hero)
            return
        if (!root.flyer)
            root.flyer = Qt.createComponent("FlyingThumb.qml")
        if (root.flyer.status !== Component.Ready)
            return
        root.flyer.createObject(flight.layer, {
            link: flight.link,
            letterboxed: flight.letterboxed,
            from: flight.rect,
            hero: hero
        })
    }
}
