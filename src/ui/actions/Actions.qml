pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// Every command on one saved video or on several, so the cards, the detail screen, the selection
// header and the folder menus offer the same commands with the same words. Each takes the item it
// is called from (for its window) and video ids, never records. The shell sets `services` and the
// sheets' components once.
QtObject {
    id: root

    property AppServices services: null
    // Sheet contents (root: `required property Answer answer`). The category picker gets
    // `services` and `current` and answers a category key; the folder picker gets `services` and
    // `videoIds` and applies the changes itself; the send sheet gets `services` and `videoIds`.
    property Component categoryPicker: null
    property Component folderPicker: null
    property Component sendSheet: null

    // The width from which a video opens in the side pane rather than on a page of its own.
    function isWide(context: Item): bool {
        const window = context ? context.Window.window : null
        return !!window && OverlayGeometry.isWide(window.width)
    }

    // The context menu of a video, at `at` (window coordinates) or under `context`.
    function menu(context: Item, id: string, at: var, includeOpen: bool, includeSelect: bool): Answer {
        return Overlays.menu(context, [], at)
    }

    // Opens the video in the detail screen, paging through `queue` (ids; all videos when empty).
    function open(context: Item, id: string, queue: var) {
    }

    // Hands the link to the browser or the service's app, at `at` seconds when above 0.
    function openExternal(context: Item, id: string, at: int) {
    }

    function toggleFavorite(context: Item, id: string) {
    }

    function toggleWatched(context: Item, id: string) {
    }

    // The category picker for the video; the chosen key is stored.
    function chooseCategory(context: Item, id: string): Answer {
        return root.pickCategory(context, "")
    }

    // The category picker; answers the chosen key (built-in name or "custom:" + name) or undefined.
    function pickCategory(context: Item, current: string): Answer {
        return Overlays.sheet(context, root.categoryPicker, false, { services: root.services, current: current })
    }

    // The folder picker for one video or several.
    function chooseFolders(context: Item, ids: var): Answer {
        return Overlays.sheet(context, root.folderPicker, false, { services: root.services, videoIds: ids })
    }

    function copyLink(context: Item, id: string) {
    }

    // On the desktop, sharing copies the link.
    function share(context: Item, id: string) {
        root.copyLink(context, id)
    }

    // The send sheet for these videos (none: files only).
    function sendToDevice(context: Item, ids: var): Answer {
        return Overlays.sheet(context, root.sendSheet, true, { services: root.services, videoIds: ids })
    }

    // Saves the videos as a file of the program's own format, through the save dialog.
    function sendToKavrel(context: Item, ids: var) {
    }

    function rename(context: Item, id: string) {
    }

    // Deletes after a confirmation; the notice offers to bring them back.
    function remove(context: Item, ids: var) {
    }

    // Brings back what the last delete of this run removed.
    function undoDelete(context: Item) {
    }
}
