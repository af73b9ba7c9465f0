pragma ComponentBehavior: Bound
import QtQuick

// Keeps a list view's Tab order the order its rows are shown in. Tab walks an item's children in
// the order they were made, and a view only moves a row it reorders (or adds) on screen, so a
// reordered list would be walked out of turn. Each delegate calls `follow()` when it is made and
// whenever its index changes; once the view has settled, its rows are stacked in index order.
QtObject {
    id: root

    required property ListView view

    function follow() {
        Qt.callLater(root.restack)
    }

    function restack() {
        let previous = null
        for (let i = 0; i < root.view.count; ++i) {
            const item = root.view.itemAtIndex(i)
            if (!item)
                continue
            if (previous && item.parent === previous.parent)
                item.stackAfter(previous)
            previous = item
        }
    }
}
