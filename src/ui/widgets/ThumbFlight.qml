pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// A card's picture flying to the detail's hero as the card opens. The card leaves its picture and
// place here when it is tapped; the hero that shows the same video right after asks for the flight,
// and a copy of the picture moves from the card's place to the hero's, then fades out over the
// hero's own. The copy takes no press and is gone in a moment: nothing waits for it.
QtObject {
    id: root

    // { videoId, link, letterboxed, rect (in the overlay layer), at (ms) } of the last tap.
    property var pending: null
    property Component flyer: null

    function takeOff(picture: Item, videoId: string, link: string, letterboxed: bool) {
        const layer = Overlays.layer
        if (!layer || !picture || link === "") {
            root.pending = null
            return
        }
        root.pending = {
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
        if (Date.now() - flight.at > 1000 || !Overlays.layer || !hero)
            return
        if (!root.flyer)
            root.flyer = Qt.createComponent("FlyingThumb.qml")
        if (root.flyer.status !== Component.Ready)
            return
        root.flyer.createObject(Overlays.layer, {
            link: flight.link,
            letterboxed: flight.letterboxed,
            from: flight.rect,
            hero: hero
        })
    }
}
